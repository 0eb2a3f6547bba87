// Puts an ID3v2.4 tag in front of an MP3, replacing any ID3 tags it had.
//   id3tag --title T --artist A [--album A] [--year Y] [--genre G] [--frame TXXX=...] IN OUT
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "id3/id3v2_tag.h"

namespace {

// Returns the exit status for wrong arguments, so main can end with `return Usage()`; failures
// while working give 1.
int Usage() {
    std::cerr << "usage: id3tag --title TEXT --artist TEXT [--album TEXT] [--year YYYY]\n"
                 "              [--genre TEXT] [--frame ID=TEXT]... IN.mp3 OUT.mp3\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Short names for common frames: `--title X` has the same effect as `--frame TIT2=X`.
    static const std::map<std::string, std::string> kOptions = {
        {"--title", "TIT2"}, {"--artist", "TPE1"}, {"--album", "TALB"},
        {"--year", "TDRC"},  {"--genre", "TCON"},
    };
    std::vector<showgen::TextFrame> frames;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last has no value, so it falls through to the "--" test below and
        // prints the usage.
        if (auto option = kOptions.find(arg); option != kOptions.end() && i + 1 < argc) {
            frames.push_back({option->second, argv[++i]});
        } else if (arg == "--frame" && i + 1 < argc) {
            std::string value = argv[++i];
            // Only the first '=' splits, so the text may hold more of them: TXXX=a=b gives the id
            // TXXX and the text a=b.
            size_t equals = value.find('=');
            if (equals == std::string::npos) return Usage();
            frames.push_back({value.substr(0, equals), value.substr(equals + 1)});
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2 || frames.empty()) return Usage();

    std::ifstream in(paths[0], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // A file that cannot be opened sets failbit without eofbit, which is what this catches; an
    // empty file passes.
    if (!in.eof() && !in) {
        std::cerr << "id3tag: cannot read " << paths[0] << "\n";
        return 1;
    }
    try {
        // Built before the output is opened, so a bad frame id throws while OUT is still
        // untouched.
        std::vector<uint8_t> tag = showgen::BuildId3v24Tag(frames);
        // A view into `file`, not a copy, so `file` must stay unchanged until the audio is
        // written.
        std::span<const uint8_t> audio = showgen::AudioWithoutTags(file);
        std::ofstream out(paths[1], std::ios::binary);
        out.write(reinterpret_cast<const char*>(tag.data()),
                  static_cast<std::streamsize>(tag.size()));
        out.write(reinterpret_cast<const char*>(audio.data()),
                  static_cast<std::streamsize>(audio.size()));
        if (!out) {
            std::cerr << "id3tag: cannot write " << paths[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "id3tag: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
