#include "frame_player.h"

#include <cstdio>
#include <cstdlib>

#include "afx.h"
#include "background_music.h"
#include "media.h"
#include "platform/api.h"

void RunShow() {
    EmbeddedResource frames = LoadEmbeddedResource(kFramesType, kFramesId);
    StartBackgroundMusic();
    PlayFrames(frames);
}

void PlayFrames(EmbeddedResource frames) {
    CString frame;
    CString line;
    std::uint32_t position = 0;
    // Whole frames only: a frame that would run past the end is never read.
    while (frames.size - position >= kFrameBytes) {
        frame.Empty();
        for (unsigned row = 0; row < kFrameRows; ++row) {
            for (unsigned column = 0; column < kFrameColumns; ++column) {
                line += static_cast<char>(frames.data[position++]);
            }
            position += 2;  // the line terminator, whatever its bytes
            frame += line;
            line.Empty();
        }
        int r = std::rand();
        std::printf("%s", static_cast<LPCSTR>(frame));
        Sleep(32 + static_cast<DWORD>(r % 2));
        platform::system("cls");
    }
}
