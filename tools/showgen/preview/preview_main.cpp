// Pictures of the show for the README, encoded by ffmpeg from our rasterised frames: a still
// of one frame as PNG and a few seconds as an animated GIF at the show's pace.
//   showgen_preview_render frames.txt [--png OUT.png FRAME] [--gif OUT.gif FIRST COUNT]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "preview/raster.h"
#include "show_format.h"

namespace {

using show_format::kFrameBytes;

int Usage() {
    std::cerr << "usage: showgen_preview_render frames.txt [--png OUT.png FRAME] "
                 "[--gif OUT.gif FIRST COUNT]\n";
    return 2;
}

// Sends frames [first, first + count) of `text` to ffmpeg as grey pictures, encoded to `path`.
bool Encode(const std::string& text, size_t first, size_t count, const std::string& path) {
    using namespace show_format;
    const std::string command =
        "ffmpeg -loglevel error -y -f rawvideo -pix_fmt gray -s " + std::to_string(kCanvasWidth) +
        "x" + std::to_string(kCanvasHeight) + " -framerate " + std::to_string(kPeriodFrames) + "/" +
        std::to_string(kPeriodSeconds) + " -i - -pix_fmt gray -bitexact '" + path + "'";
    FILE* ffmpeg = popen(command.c_str(), "w");
    if (ffmpeg == nullptr) return false;
    bool ok = true;
    for (size_t i = first; i < first + count && ok; ++i) {
        const textrender::GreyImage raster =
            showgen::RasteriseFrame(std::string_view(text).substr(i * kFrameBytes, kFrameBytes));
        ok = std::fwrite(raster.pixels.data(), 1, raster.pixels.size(), ffmpeg) ==
             raster.pixels.size();
    }
    return pclose(ffmpeg) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frame_count = text.size() / kFrameBytes;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        size_t first = 0;
        size_t count = 1;
        if (option == "--png" && i + 2 < argc) {
            first = std::stoul(argv[i + 2]);
        } else if (option == "--gif" && i + 3 < argc) {
            first = std::stoul(argv[i + 2]);
            count = std::stoul(argv[i + 3]);
        } else {
            return Usage();
        }
        if (first + count > frame_count) return Usage();
        if (!Encode(text, first, count, argv[i + 1])) {
            std::cerr << "showgen_preview_render: ffmpeg could not write " << argv[i + 1] << "\n";
            return 1;
        }
        i += option == "--png" ? 2 : 3;
    }
    return 0;
}
