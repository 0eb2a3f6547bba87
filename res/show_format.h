// The show's fixed formats, in one place: the frame grid and its text, the frame period, the
// music's sample format and the picture canvas that a frame is drawn from. The program, its
// tools, tests and benchmark all take them from here.
#pragma once

#include <cstdint>

namespace show_format {

// A frame: 30 lines of 80 characters, each line followed by a 2-byte line end (CR LF).
inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;
inline constexpr int kLineEndBytes = 2;
inline constexpr int kLineBytes = kColumns + kLineEndBytes;  // 82
inline constexpr int kFrameCharacters = kRows * kColumns;    // 2,400
inline constexpr int kFrameBytes = kRows * kLineBytes;       // 2,460

// A show in colour has a foreground colour for every cell of every frame: red, green and blue
// bytes, the cells row by row as the frame's characters (no line ends), a frame after another.
inline constexpr int kColourBytes = 3;
inline constexpr int kFrameColourBytes = kFrameCharacters * kColourBytes;  // 7,200

// Whether `colour_bytes` of colours fit a frames text of `frame_bytes`: one colour a cell of
// each whole frame, no more and no less.
inline constexpr bool ColoursFitFrames(uint64_t colour_bytes, uint64_t frame_bytes) {
    return colour_bytes == frame_bytes / kFrameBytes * kFrameColourBytes;
}

// The period: 219 s of music over 3553 frames, a frame every 61.64 ms.
inline constexpr int64_t kPeriodSeconds = 219;
inline constexpr int64_t kPeriodFrames = 3553;
inline constexpr double kFrameSeconds = double(kPeriodSeconds) / double(kPeriodFrames);

// After each frame the player pauses 32 or 33 ms at random, 32.5 ms on average; the console's
// clear makes up the rest of the period.
inline constexpr int kShortestPauseMs = 32;
inline constexpr double kMeanPauseSeconds = (kShortestPauseMs + 0.5) / 1000.0;

// The music: 16-bit stereo at 44.1 kHz.
inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// The picture a frame is drawn from: one cell of 8x16 pixels per character, 640x480 in all.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kCanvasWidth = kColumns * kCellWidth;  // 640
inline constexpr int kCanvasHeight = kRows * kCellHeight;   // 480

}  // namespace show_format
