// Reading the show's files from res/ in tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Joins a file name to the folder in STARSHOW_RES_DIR and reads that file whole, as text or as
// bytes.
inline std::string ResPath(const std::string& name) {
    return std::string(STARSHOW_RES_DIR) + "/" + name;
}

// A file that cannot be opened reads as empty; binary mode keeps line ends as stored.
inline std::string ReadResText(const std::string& name) {
    std::ifstream in(ResPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> ReadResBytes(const std::string& name) {
    std::string text = ReadResText(name);
    return {text.begin(), text.end()};
}
