#pragma once
// What the program says, as a user reads it.

#include <string>

namespace test {

inline const std::string kClosingMessage = "That was Starshow. Thanks for watching!\n";
inline const std::string kPausePrompt = "Press any key to continue . . . ";
inline const std::string kFatalError = "Fatal Error: MFC initialization failed\n";

}  // namespace test
