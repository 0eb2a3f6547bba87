#pragma once
// The pictures against the music as heard: a show of the fixture frames (each says its number)
// run with its output piped, every frame timed as it arrives, beside a recording of the sound
// server's sink, timed sample by sample. The fixture's track clicks at every few frames'
// moments, so each click heard tells which frame should be on the screen.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "run.h"
#include "sound_server.h"

namespace test {

using SteadyTime = std::chrono::steady_clock::time_point;

// A click heard, and which of the fixture's pitches it has.
struct HeardClick {
    SteadyTime at;
    int pitch;
};

// Records the sink through a pipe; each sample's moment comes from when it was read.
class TimedSinkRecording {
  public:
    explicit TimedSinkRecording(const SoundServer& server);
    ~TimedSinkRecording();
    TimedSinkRecording(const TimedSinkRecording&) = delete;
    TimedSinkRecording& operator=(const TimedSinkRecording&) = delete;

    // Ends the recording; the clicks heard, each from the moment it began.
    std::vector<HeardClick> StopAndFindClicks();

  private:
    void Read();
    // Which of the fixture's pitches the click at sample `at` has.
    int Pitch(std::size_t at) const;

    pid_t pid_ = -1;
    int fd_ = -1;
    std::vector<std::int16_t> left_;
    std::chrono::steady_clock::duration earliest_start_ = std::chrono::hours(1);
    SteadyTime origin_ = std::chrono::steady_clock::now();
    std::thread reader_;
};

struct TimedFrame {
    SteadyTime at;
    int frame;
};

// The program (argv[0]) with its output into a pipe read here, standard input at its end.
class TimedShow {
  public:
    TimedShow(const std::vector<std::string>& argv, const Options& options);
    ~TimedShow();
    TimedShow(const TimedShow&) = delete;
    TimedShow& operator=(const TimedShow&) = delete;

    // Reads and times the frames for `duration` after the first one has arrived (waiting up to
    // half a minute for that: Wine can take long to start).
    void Read(std::chrono::milliseconds duration);
    // Reads nothing for `duration`: the output is held.
    void Hold(std::chrono::milliseconds duration);
    // Stops the program's process group for `duration`, then lets it go on.
    void Stop(std::chrono::milliseconds duration);
    // Reads until what came after the last clear holds `text`, for `timeout` at most; whether it
    // came.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout);
    // Sends `signal_number` to the program's process group.
    void Signal(int signal_number);
    // Reads to the end; the wait status.
    int Finish(std::chrono::milliseconds timeout);

    const std::vector<TimedFrame>& frames() const { return frames_; }
    // How many times two frames came without a clear between them.
    int frames_run_together() const { return run_together_; }
    // What came after the last clear (the closing message, once the show has ended).
    const std::string& rest() const { return pending_; }

  private:
    bool ReadUntil(SteadyTime until);

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    std::vector<TimedFrame> frames_;
    int run_together_ = 0;
};

// For each click heard from `from` until `until`, how far the pictures were from the music then, in
// milliseconds (positive: ahead): click i marks frame i * `every`, and is compared with when that
// frame came, or where the frames shown around it put it when it was skipped. Clicks that were
// not heard (a player may drop some) are told by the pitches of those that were.
std::vector<double> ClickOffsets(const std::vector<TimedFrame>& frames,
                                 const std::vector<HeardClick>& clicks, int every, SteadyTime from,
                                 SteadyTime until = SteadyTime::max());

// The same for a show that the viewer moved (paused, back, ahead): `frames` are those shown since
// the last move, in order. Each click is told by its pitch and by the frame on the screen when it
// was heard, so clicks of any part of the track can come in any order.
std::vector<double> ClickOffsetsSinceMove(const std::vector<TimedFrame>& frames,
                                          const std::vector<HeardClick>& clicks, int every,
                                          SteadyTime from, SteadyTime until);

}  // namespace test
