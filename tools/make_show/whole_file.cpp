/*
 * Reads files in binary mode, whole or a piece at a time, or asks only for their size, and turns a
 * failure to open, read or measure one into a Fault that begins with its path.
 */
#include "whole_file.h"

#include <errno.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fault.h"

namespace makeshow {

namespace {

std::ifstream OpenToRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Fault(path + ": " + std::strerror(errno));
    return in;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in = OpenToRead(path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Fault(path + ": cannot read it");
    return bytes;
}

void CopyWholeFile(const std::string& path, PendingFile& out) {
    std::ifstream in = OpenToRead(path);
    std::string chunk(1 << 20, '\0');
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        // The last read usually comes up short and fails the stream, yet gcount() still holds its
        // bytes, so they are written before the loop tests the stream again.
        out.Write(std::string_view(chunk).substr(0, std::size_t(in.gcount())));
    }
    if (in.bad()) throw Fault(path + ": cannot read it");
}

std::uint64_t WholeFileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw Fault(path + ": " + ec.message());
    return size;
}

}  // namespace makeshow
