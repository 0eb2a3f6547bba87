/*
 * Loads the frames and colours, starts the music, then shows one frame at a time until the text
 * runs out or the platform layer ends the show. A single byte position in the frames text drives
 * the loop: it gives the frame's number, which finds the colours, and is set afresh after each
 * frame from the platform's answer.
 */
#include "frame_player.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "afx.h"
#include "background_music.h"
#include "media_table.h"
#include "platform/api.h"
#include "show_format.h"

void RunShow() {
    EmbeddedResource frames =
        LoadEmbeddedResource(media_table::kFrames.asked, media_table::kFrames.id);
    EmbeddedResource colours =
        LoadEmbeddedResource(media_table::kColours.asked, media_table::kColours.id);
    StartBackgroundMusic();
    PlayFrames(frames, colours);
}

void PlayFrames(EmbeddedResource frames, EmbeddedResource colours) {
    CString frame;
    CString line;
    std::uint32_t position = 0;
    const bool coloured =
        colours.data != nullptr && show_format::ColoursFitFrames(colours.size, frames.size);
    // Whole frames only: a frame that would run past the end is never read.
    while (frames.size - position >= show_format::kFrameBytes) {
        // Taken before the inner loops move the position on by a whole frame of 2,460 bytes.
        const std::uint32_t written = position / show_format::kFrameBytes;
        frame.Empty();
        for (int row = 0; row < show_format::kRows; ++row) {
            for (int column = 0; column < show_format::kColumns; ++column) {
                line += static_cast<char>(frames.data[position++]);
            }
            position += show_format::kLineEndBytes;  // whatever its bytes
            frame += line;
            line.Empty();
        }
        int r = std::rand();
        if (coloured) {
            // Frame 2 has its colours at byte 14,400; widening first keeps the product from
            // wrapping at 32 bits.
            platform::ColourCells(
                colours.data + std::size_t{written} * show_format::kFrameColourBytes,
                show_format::kColumns, show_format::kRows);
        }
        std::printf("%s", static_cast<LPCSTR>(frame));
        platform::Sleep(static_cast<DWORD>(show_format::kShortestPauseMs + r % 2));
        platform::system("cls");
        // The viewer's keys may have moved the show to another frame, or ended it.
        const std::int64_t next = platform::FrameAfter(written);
        if (next < 0) break;
        // Clamping a frame number beyond the end to the text's size ends the loop, and keeps its
        // unsigned subtraction from wrapping round.
        position = static_cast<std::uint32_t>(
            std::min<std::int64_t>(next * show_format::kFrameBytes, frames.size));
    }
}
