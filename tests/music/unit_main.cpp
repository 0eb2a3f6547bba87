// Runs the unit tests with sound that needs neither a server nor a sound card. The environment
// is set before anything reads it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "run.h"
#include "temp_folder.h"
#include "unit_environment.h"

namespace test {
namespace {
std::string alsa_output;
}

const std::string& AlsaOutputFile() {
    return alsa_output;
}

}  // namespace test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::alsa_output = dir + "/alsa.raw";
    std::ofstream(dir + "/alsa.conf") << "pcm.!default { type file slave.pcm { type null } file \""
                                      << test::alsa_output << "\" format \"raw\" }\n";
    setenv("PULSE_SERVER", ("unix:" + dir + "/no-server").c_str(), 1);
    setenv("ALSA_CONFIG_PATH", (dir + "/alsa.conf").c_str(), 1);
    return RUN_ALL_TESTS();
}
