#pragma once
// What the program says, as a user reads it.

#include <string>

#include "fixture_frames.h"

namespace test {

inline const std::string kClosingMessage = "That was Starshow. Thanks for watching!\n";
inline const std::string kPausePrompt = "Press any key to continue . . . ";
inline const std::string kFatalError = "Fatal Error: MFC initialization failed\n";

// The whole output of a fixture show of `frames` pictures through a pipe: each picture and a
// form feed, the closing message, the prompt.
inline std::string PipedShowOutput(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) out += fixture::FrameCharacters(i) + "\f";
    return out + kClosingMessage + kPausePrompt + "\n";
}

}  // namespace test
