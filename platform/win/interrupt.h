#pragma once
// Ctrl-C, Ctrl-Break and closing the console window, caught from before the console is first
// changed until the program ends.

namespace platform {

void CatchInterrupts();

}  // namespace platform
