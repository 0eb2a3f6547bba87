// Reading what make-show wrote: the frames text and the tagged MP3.
#pragma once

#include <string>
#include <vector>

namespace maketest {

// The frames of a frames text; empty when its size is not a whole number of frames.
std::vector<std::string> SplitFrames(const std::string& text);

// Why a frame is not 30 lines of 80 characters from `allowed`, each followed by CR LF;
// empty when it is.
std::string FrameFault(const std::string& frame, const std::string& allowed);

// The names in a folder, dot files included.
std::vector<std::string> FolderEntries(const std::string& folder);

// The show inside a web page that make-show wrote: its frames text (unpacked) and its music;
// both empty when the page does not hold them as make-show puts them in.
struct PageShow {
    std::string frames;
    std::string music;
};
PageShow ReadPageShow(const std::string& page);

}  // namespace maketest
