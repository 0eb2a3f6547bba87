#include "show_files.h"

#include <algorithm>
#include <filesystem>

#include "show_format.h"

namespace maketest {

using show_format::kColumns;
using show_format::kFrameBytes;
using show_format::kLineBytes;
using show_format::kRows;

std::vector<std::string> SplitFrames(const std::string& text) {
    std::vector<std::string> frames;
    if (text.size() % kFrameBytes != 0) return frames;
    for (size_t at = 0; at < text.size(); at += kFrameBytes) {
        frames.push_back(text.substr(at, kFrameBytes));
    }
    return frames;
}

std::string FrameFault(const std::string& frame, const std::string& allowed) {
    if (frame.size() != kFrameBytes) return "size " + std::to_string(frame.size());
    for (size_t line = 0; line < kRows; ++line) {
        const std::string text = frame.substr(line * kLineBytes, kLineBytes);
        if (text.substr(kColumns) != "\r\n") {
            return "line " + std::to_string(line) + " has no CR LF";
        }
        for (size_t x = 0; x < kColumns; ++x) {
            if (allowed.find(text[x]) == std::string::npos || text[x] == '\0') {
                return "line " + std::to_string(line) + " has byte " +
                       std::to_string(static_cast<unsigned char>(text[x]));
            }
        }
    }
    return "";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace maketest
