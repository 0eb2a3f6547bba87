// Everything starshow-make writes, one entry an output: the flag that asks for it, the file it
// writes and its writer. The command line, its usage, the order of writing and the report all
// come from this table: adding an output is adding an entry.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "options.h"
#include "pending_file.h"
#include "program_writer.h"

namespace makeshow {

// The show every output is written from.
struct MadeShow {
    ShowFiles files;
    int64_t frame_count = 0;
    double music_seconds = 0;  // drawn from a video: its music's length and title
    std::string title;
};

struct Output {
    // Asks for it; empty: the default output, written when no flag asks for another.
    std::string_view flag = {};
    // Its words in the usage, after its name; entries of one flag share the first one's.
    std::string_view help = {};
    std::string_view what = {};  // "a web page", for the report and for faults
    bool Options::*asked = nullptr;
    std::string (*name)(const Options& o) = nullptr;  // the file it writes
    mode_t mode = 0666;
    bool colour = true;                // holds a show's colours
    bool alone = false;                // written with no output of another flag
    std::string_view video_only = {};  // why it needs a show drawn from a video; empty: any show
    // Before the show is made, so that a fault shows at once; may be null.
    void (*check)(const Options& o, const std::string& name) = nullptr;
    void (*write)(const MadeShow& show, const Options& o, PendingFile& out) = nullptr;
    // Its line in the report; null: "NAME, WHAT: N frames (length)".
    std::string (*report)(const MadeShow& show, const std::string& name) = nullptr;
};

// In the order they are written.
std::span<const Output> Outputs();

// The show's files, OUT/frames.txt and OUT/music.mp3.
std::string FramesName(const Options& o);
std::string MusicName(const Options& o);

// Its line in the report.
std::string ReportLine(const Output& output, const MadeShow& show, const std::string& name);

}  // namespace makeshow
