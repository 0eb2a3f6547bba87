#pragma once
// The unit tests' sound: no server, and ALSA's default device writing raw samples to a file.

#include <string>

namespace test {

// Where ALSA's default device writes; each open starts it afresh.
const std::string& AlsaOutputFile();

}  // namespace test
