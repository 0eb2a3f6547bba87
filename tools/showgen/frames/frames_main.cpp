// Writes the show's frames text, in the layout of show_format.h, drawn with the music's band
// levels. With --order, prints the running order instead.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "frames/choreography.h"
#include "timeline/show_clock.h"

int main(int argc, char** argv) {
    // This has to come before the count check below, which would reject a lone --order as bad
    // usage.
    if (argc == 2 && std::string(argv[1]) == "--order") {
        for (const showgen::Cue& cue : showgen::RunningOrder()) {
            // A string_view need not end in a null, so it is copied into a string for %s; the
            // temporary lives until printf returns.
            std::printf("frame %4d  bar %3d  %7.3f s  %s\n", showgen::BarFrame(cue.bar), cue.bar,
                        showgen::BarSeconds(cue.bar), std::string(cue.what).c_str());
        }
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: showgen_frames IN_music_bands.txt OUT_frames.txt | --order\n";
        return 2;
    }
    std::ifstream bands_in(argv[1], std::ios::binary);
    std::string bands_text((std::istreambuf_iterator<char>(bands_in)),
                           std::istreambuf_iterator<char>());
    std::string text;
    // Parsing and drawing share the try, so a runtime_error from either is reported under the
    // input's name and exits with 1; bad usage exits with 2.
    try {
        text = showgen::RenderFramesText(showgen::ParseBands(bands_text));
    } catch (const std::runtime_error& error) {
        std::cerr << "showgen_frames: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    // Opened only once the text is complete, so bad band data leaves an earlier output file
    // untouched.
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open also lands here, since it sets the stream's fail state and the write then does
    // nothing.
    if (!out) {
        std::cerr << "showgen_frames: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::printf("frames: %d frames, %zu bytes\n", showgen::kFrameCount, text.size());
    return 0;
}
