#include "show_files.h"

#include <algorithm>
#include <filesystem>

namespace maketest {

namespace {

constexpr size_t kFrameBytes = 2460;

}  // namespace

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
    for (size_t line = 0; line < 30; ++line) {
        const std::string text = frame.substr(line * 82, 82);
        if (text.substr(80) != "\r\n") return "line " + std::to_string(line) + " has no CR LF";
        for (size_t x = 0; x < 80; ++x) {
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
