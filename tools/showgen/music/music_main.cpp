// Renders the show's music to raw PCM (s16le, 44.1 kHz, stereo) for the MP3
// encoder, a timeline of the sections and the band levels that the equaliser scene draws.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "music/band_levels.h"
#include "music/render.h"
#include "timeline/show_clock.h"

namespace {

// A failed open needs no test of its own: it sets the stream's fail state, which turns the write
// into a no-op and the returned value into false.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::string Timeline() {
    using namespace showgen;
    std::string text;
    char line[200];
    std::snprintf(line, sizeof line,
                  "# Starshow music: 4/4, %.4f BPM, beat %.5f s, bar %.5f s, %d frames a beat\n",
                  60.0 / kBeatSeconds, kBeatSeconds, kBarSeconds, kFramesPerBeat);
    text += line;
    text += "# section            first_bar  bars  start_s  first_frame\n";
    for (const SectionSpan& span : kSections) {
        // The temporary string lives until the end of this statement, so snprintf can still read
        // its null-terminated text.
        std::snprintf(line, sizeof line, "%-20s %9d %5d %8.3f %12d\n",
                      std::string(span.name).c_str(), span.first_bar, span.bar_count,
                      BarSeconds(span.first_bar), BarFrame(span.first_bar));
        text += line;
    }
    // The closing row keeps the column widths of the rows above; %5s with an empty text pads the
    // place of the bar count.
    std::snprintf(line, sizeof line, "%-20s %9d %5s %8.3f %12d\n", "end", kBarCount, "",
                  kMusicSeconds, kFrameCount);
    text += line;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Four arguments are the program name and three output paths. Status 2 marks wrong usage,
    // status 1 a failed write.
    if (argc != 4) {
        std::cerr << "usage: showgen_music_render OUT.pcm OUT_timeline.txt OUT_bands.txt\n";
        return 2;
    }
    const showgen::Master master = showgen::RenderMaster();
    const std::vector<uint8_t> pcm = showgen::PcmBytes(master.samples);
    const std::string timeline = Timeline();
    // The bands are measured on the same 16-bit samples that go into the PCM file, so picture and
    // sound agree.
    const std::string bands = showgen::BandsText(showgen::MeasureBands(master.samples));
    // The || chain stops at the first failure: later files are then not attempted, while those
    // already written stay on disk.
    if (!WriteFile(argv[1], pcm.data(), pcm.size()) ||
        !WriteFile(argv[2], timeline.data(), timeline.size()) ||
        !WriteFile(argv[3], bands.data(), bands.size())) {
        std::cerr << "showgen_music: cannot write output\n";
        return 1;
    }
    std::printf("music: %zu frames, loudness %.2f LUFS, sample peak %.2f dBFS\n",
                master.samples.size() / 2, master.loudness, master.peak_db);
    return 0;
}
