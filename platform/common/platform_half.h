#pragma once
// Everything a platform half supplies, as a checklist for a new one:
//   - the calls of platform/api.h: system (the console commands, "cls" by way of
//     ShowTime::WaitForNextFrame), ColourCells, KeepTimeWith and RemoveOnInterrupt; Sleep is
//     shared (show_time.cpp);
//   - the Windows calls of its include/platform/system_api.h: the resources (FindResourceA,
//     LoadResource, SizeofResource, LockResource), the process facts (GetModuleHandleA,
//     GetCommandLineA, GetCurrentProcessId), the files (CreateFileA, WriteFile, CloseHandle,
//     DeleteFileA, GetTempPathA) and the multimedia commands (mciSendCommandA);
//   - for the show's time (show_time.h), the functions below: the clock, the wait, the keys, the
//     music's position, its bringing, pause and resume, and the pause line.
// A new key is one more Key, its meaning in ShowTime, and one line in the half's own function
// that turns its input into a Key.

#include "frame_timeline.h"

namespace platform {

// The show's keys, as the viewer presses them.
enum class Key {
    kNone,  // nothing, or a key the show does not answer
    kSpace,
    kLeft,
    kRight,
    kHome,
    kEscape,
    kQ,
};

namespace half {

using Ticks = FrameTimeline::Ticks;

// The monotonic clock.
Ticks Now();

// Holds the thread until `due`, accurate to about a millisecond; returns at once when it has
// passed.
void WaitUntil(Ticks due);

// As WaitUntil, but returns sooner with the first of the show's keys the viewer presses meanwhile.
// Keys are read only while the show plays in a console window or a terminal that is the
// process's own (in the foreground); otherwise nothing is read and this is WaitUntil.
Key WaitForKey(Ticks due);

// The music of the show as heard now: none, not heard yet, or how far into the track it is.
FrameTimeline::Music MusicNow();

// Makes the music go on from `position` in the track, as soon as the output allows: what is
// queued is dropped, and a paused music plays again. Until it is heard from there, MusicNow tells
// it is not heard yet; music that cannot go on from there is no longer the show's clock.
void BringMusicTo(Ticks position);

// Stops the music where it is heard, to go on from there at ResumeMusic; MusicNow meanwhile tells
// none.
void PauseMusic();
void ResumeMusic();

// Shows "Paused: space to go on" (or takes it away) below the picture where the screen has a row
// to spare there; nowhere when it has none. Called again now and then while paused, to put the
// screen right after the window changed size or the process was stopped and continued.
void ShowPaused(bool paused);

}  // namespace half
}  // namespace platform
