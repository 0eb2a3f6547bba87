// Files read whole: the players, a show's files, the scratch files the outputs are written from.
#pragma once

#include <cstdint>
#include <string>

#include "pending_file.h"

namespace makeshow {

// A whole file's bytes. Throws Fault naming the file.
std::string ReadWholeFile(const std::string& path);

// Writes a whole file's bytes to `out`, a piece at a time. Throws Fault naming the file.
void CopyWholeFile(const std::string& path, PendingFile& out);

// A file's size in bytes. Throws Fault naming the file.
std::uint64_t WholeFileSize(const std::string& path);

}  // namespace makeshow
