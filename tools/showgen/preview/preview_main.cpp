// Pictures of the show for the README: a still of one frame as PNG and a few
// seconds as an animated GIF.
//   showgen_preview frames.txt --png OUT.png FRAME --gif OUT.gif FIRST COUNT
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "preview/gif_writer.h"
#include "preview/png_writer.h"
#include "preview/raster.h"
#include "timeline/show_clock.h"

namespace {

constexpr size_t kFrameBytes = 30 * 82;

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Usage() {
    std::cerr
        << "usage: showgen_preview frames.txt [--png OUT.png FRAME] [--gif OUT.gif FIRST COUNT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frame_count = text.size() / kFrameBytes;
    auto frame = [&](size_t i) {
        return std::string_view(text).substr(i * kFrameBytes, kFrameBytes);
    };
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--png" && i + 2 < argc) {
            std::string path = argv[i + 1];
            size_t index = std::stoul(argv[i + 2]);
            i += 2;
            if (index >= frame_count) return Usage();
            if (!Write(path, showgen::EncodePng(showgen::RasteriseFrame(frame(index))))) return 1;
        } else if (option == "--gif" && i + 3 < argc) {
            std::string path = argv[i + 1];
            size_t first = std::stoul(argv[i + 2]), count = std::stoul(argv[i + 3]);
            i += 3;
            if (first + count > frame_count) return Usage();
            std::vector<showgen::Raster> rasters;
            for (size_t k = first; k < first + count; ++k)
                rasters.push_back(showgen::RasteriseFrame(frame(k)));
            // GIF delays are whole hundredths: 6 is the nearest to the show's pace.
            int delay = static_cast<int>(std::lround(showgen::kFrameSeconds * 100));
            if (!Write(path, showgen::EncodeGif(rasters, delay))) return 1;
        } else {
            return Usage();
        }
    }
    return 0;
}
