// SHA-256, to fingerprint generated audio without keeping it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace showgen {

// Lower-case hex digest.
std::string Sha256Hex(std::span<const uint8_t> data);

}  // namespace showgen
