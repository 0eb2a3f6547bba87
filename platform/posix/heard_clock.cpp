#include "heard_clock.h"

#include <algorithm>

namespace platform::audio {

void HeardClock::Begin(Ticks now) {
    std::lock_guard lock(mutex_);
    state_ = State::kOpening;
    begun_ = now;
    from_ = written_ = position_ = at_ = Ticks::zero();
    stale_ = false;
    playing_ = false;
}

void HeardClock::Seek(Ticks position, Ticks now) {
    std::lock_guard lock(mutex_);
    if (state_ == State::kNone) return;
    if (state_ == State::kHeard) state_ = State::kQueued;
    begun_ = now - position;
    from_ = written_ = position_ = position;
    at_ = now;
    stale_ = true;
    playing_ = false;
}

void HeardClock::Rejoined() {
    std::lock_guard lock(mutex_);
    stale_ = false;
}

void HeardClock::Opened() {
    std::lock_guard lock(mutex_);
    if (state_ == State::kOpening) state_ = State::kQueued;
}

void HeardClock::Wrote(Ticks end) {
    std::lock_guard lock(mutex_);
    if (!stale_) written_ = end;
}

void HeardClock::Heard(Ticks position, Ticks at, bool playing) {
    std::lock_guard lock(mutex_);
    if (state_ == State::kNone || stale_) return;
    // Heard once it plays on from a position past where it started.
    if (state_ != State::kHeard && !(playing && position > from_)) return;
    state_ = State::kHeard;
    position_ = position;
    at_ = at;
    playing_ = playing;
}

void HeardClock::End() {
    std::lock_guard lock(mutex_);
    state_ = State::kNone;
}

FrameTimeline::Music HeardClock::At(Ticks now) const {
    using State = FrameTimeline::Music::State;
    std::lock_guard lock(mutex_);
    switch (state_) {
        case HeardClock::State::kNone:
        case HeardClock::State::kOpening:  // a slow sound server holds up nothing but the music
            return {State::kNone};
        case HeardClock::State::kQueued:
            return {State::kStarting};
        case HeardClock::State::kHeard:
            break;
    }
    Ticks position = position_;
    if (playing_) position += std::min(now - at_, kMaxRunOn);
    // Nothing is heard before it is written, nor faster than it plays: an output that takes
    // audio without playing it in time (a file) counts time as the clock does.
    position = std::min({position, written_, now - begun_});
    return {State::kPlaying, std::max(position, Ticks::zero())};
}

FrameTimeline::Ticks HeardClock::Where(Ticks now) const {
    const FrameTimeline::Music music = At(now);
    if (music.state == FrameTimeline::Music::State::kPlaying) return music.position;
    std::lock_guard lock(mutex_);
    return from_;
}

}  // namespace platform::audio
