// The program's entry point: console set-up, the show, and the wind-down after it.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "afx.h"
#include "background_music.h"
#include "closing_message.h"
#include "frame_player.h"
#include "platform/api.h"
#include "show_format.h"

int main([[maybe_unused]] int argc, [[maybe_unused]] char* argv[], [[maybe_unused]] char* envp[]) {
    int nRetCode = 0;

    char mode[32];
    std::snprintf(mode, sizeof mode, "mode con cols=%d lines=%d", show_format::kColumns,
                  show_format::kRows);
    platform::system(mode);
    platform::system("color 0F");
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (!AfxWinInit(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), 0)) {
        std::fprintf(stderr, "Fatal Error: MFC initialization failed\n");
        std::fflush(stderr);
        nRetCode = 1;
    } else {
        RunShow();
    }

    // The wind-down. Only a show writes a temporary file, and only that file is ever removed. The
    // music may play on through the prompt; the device may still hold the file then (it does on
    // Windows), so closing it removes the file once more.
    if (nRetCode == 0) {
        RemoveBackgroundMusicFile();
        ShowClosingMessage();
    }
    platform::system("pause");
    if (nRetCode == 0) CloseBackgroundMusic();
    return nRetCode;
}
