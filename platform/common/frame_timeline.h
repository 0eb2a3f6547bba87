#pragma once
// The show's one timeline: frame k belongs to the moment k frame periods into the show (219 s
// over 3553 frames). While the music plays, the moment is the music's own position as the
// listener hears it, so the pictures stay with the sound whatever holds either up: a frame the
// music has already passed is skipped, and a frame the music has not reached yet waits for it,
// for a second at most. Music that stands still longer (a sound server that hangs), or that is not
// heard at all, hands the time to the wall clock, and when it is heard moving again it is brought
// to the pictures' moment rather than the pictures held back for it. The arithmetic is here, once;
// each platform half supplies its clocks, its wait and the bringing of its music.

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class FrameTimeline {
  public:
    // Time on the platform's monotonic clock, and positions in the show or in its music.
    using Ticks = std::chrono::nanoseconds;

    // What the music tells at one moment.
    struct Music {
        enum class State {
            kNone,      // no music (none at all, it has ended, or it failed)
            kStarting,  // queued in the output, not heard yet
            kPlaying,   // being heard, `position` into the track
        };
        State state = State::kNone;
        Ticks position{};
    };

    // What to do with the next frame.
    struct Next {
        enum class Action { kShow, kSkip, kWait };
        Action action = Action::kShow;
        Ticks until{};  // kWait: when to ask again
        // The music moves again, away from the pictures: it is to go on from this position, the
        // pictures' moment.
        std::optional<Ticks> bring_music_to;
    };

    // The longest the first frame waits for music that is queued but not heard yet, and how
    // often it looks meanwhile.
    static constexpr Ticks kMaxStartWait = std::chrono::milliseconds(500);
    static constexpr Ticks kStartPoll = std::chrono::milliseconds(2);
    // Without music, a picture held up longer than this means the process itself was held
    // (stopped with Ctrl-Z): the timeline starts again from there rather than rushing.
    static constexpr Ticks kMaxLag = std::chrono::seconds(2);
    // The longest the pictures wait for music that does not move.
    static constexpr Ticks kMaxStall = std::chrono::seconds(1);

    // The next frame at `now`: show it now (its moment has come), skip it (the music is past
    // it), or wait. Show and skip move on to the frame after; a wait leaves it pending. A music to
    // be brought counts as brought from here on.
    Next Decide(Ticks now, Music music);

    // Whether a frame has been shown or skipped yet since the show began, or began again.
    bool begun() const { return timed_; }
    // The next frame.
    std::int64_t frame() const { return frame_; }

    // The show begins again at `frame`, as at its start: that frame comes at once, or with the
    // first sound of music brought to its moment, and the frames after it keep time from there.
    void BeginAt(std::int64_t frame);

    // Frame `frame`'s moment in the show, and the frame whose period holds `moment`.
    static Ticks Due(std::int64_t frame);
    static std::int64_t FrameAt(Ticks moment);

  private:
    // What keeps the show's time once it has begun.
    enum class Keeper {
        kMusic,    // the music, while it moves
        kClock,    // the wall clock: no music, or music that stood still
        kBrought,  // the wall clock, until the music brought to the pictures is heard moving
    };

    // The show's moment by the wall clock, on from the last moment the music told.
    Ticks WallMoment(Ticks now) const { return wall_moment_ + (now - wall_at_); }
    // Looks at the music's position; whether it has moved since it was last seen.
    bool Moved(Ticks now, Music music);
    Next FollowMusic(Ticks now, Music music);
    Next FollowClock(Ticks now);

    std::int64_t frame_ = 0;  // the next frame
    bool asked_ = false;      // Decide has been called
    Ticks first_asked_{};
    bool timed_ = false;   // the show has begun, on the music or on the wall clock
    bool opened_ = false;  // a frame has been shown since the show began
    Keeper keeper_ = Keeper::kClock;
    // The music's position when last seen playing, and when it was first seen there.
    bool seen_ = false;
    Ticks seen_position_{};
    Ticks seen_at_{};
    // The wall clock's reading at the show's moment `wall_moment_`: the last one the music told,
    // or where the wall clock (re)started.
    Ticks wall_at_{};
    Ticks wall_moment_{};
};

}  // namespace platform
