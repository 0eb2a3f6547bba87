// The music's position on Windows, from the multimedia service that plays it: the open device's
// position in milliseconds while it plays; the music brought to the pictures, by playing it from
// their moment; and paused and played on from where it stands.

#include "platform/api.h"
#include "platform_half.h"

namespace platform {
namespace {

MCIDEVICEID followed = 0;

// The device's answer to one status item; false when it has none.
bool Status(DWORD item, DWORD_PTR& answer) {
    MCI_STATUS_PARMS status = {};
    status.dwItem = item;
    if (mciSendCommandA(followed, MCI_STATUS, MCI_STATUS_ITEM,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0) {
        return false;
    }
    answer = status.dwReturn;
    return true;
}

}  // namespace

void KeepTimeWith(MCIDEVICEID device) {
    MCI_SET_PARMS set = {};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    followed = mciSendCommandA(device, MCI_SET, MCI_SET_TIME_FORMAT,
                               reinterpret_cast<DWORD_PTR>(&set)) == 0
                   ? device
                   : 0;
}

FrameTimeline::Music half::MusicNow() {
    DWORD_PTR mode = 0;
    DWORD_PTR position = 0;
    if (followed == 0 || !Status(MCI_STATUS_MODE, mode) || mode != MCI_MODE_PLAY ||
        !Status(MCI_STATUS_POSITION, position)) {
        return {};  // not playing (any more): the clock keeps the time
    }
    return {FrameTimeline::Music::State::kPlaying,
            std::chrono::milliseconds(static_cast<std::int64_t>(position))};
}

void half::BringMusicTo(FrameTimeline::Ticks position) {
    if (followed == 0) return;
    MCI_PLAY_PARMS play = {};
    play.dwFrom =
        static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(position).count());
    // A track that cannot go on from there (past its end) no longer keeps the show's time.
    if (mciSendCommandA(followed, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
        followed = 0;
    }
}

void half::PauseMusic() {
    if (followed != 0) mciSendCommandA(followed, MCI_PAUSE, 0, 0);
}

void half::ResumeMusic() {
    if (followed == 0) return;
    // On from where the device stands, said as a position: under Wine a play with none after a
    // pause counts the position from naught again, and the pictures would wait for it.
    MCI_PLAY_PARMS play = {};
    DWORD_PTR position = 0;
    DWORD flags = 0;
    if (Status(MCI_STATUS_POSITION, position)) {
        play.dwFrom = static_cast<DWORD>(position);
        flags = MCI_FROM;
    }
    if (mciSendCommandA(followed, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
        followed = 0;
    }
}

}  // namespace platform
