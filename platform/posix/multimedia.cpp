// The multimedia command interface: MCI_OPEN of an MP3 file by name, MCI_PLAY, MCI_CLOSE.
// The show opens one device, once, so there is one playback slot: a new open closes what the
// slot held. A device is chosen by the file's extension; playing happens on a thread of its own.

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "mp3_decoder.h"
#include "platform/api.h"
#include "platform_half.h"
#include "playback.h"

namespace {

using platform::audio::Playback;

bool HasMp3Extension(std::string_view name) {
    constexpr std::string_view kExtension = ".mp3";
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
    }
    return true;
}

// The open device. Its thread is stopped (or, stuck in a sound server, left behind with what it
// uses) before the process's static objects go, however the process exits. All requests come
// from the show's one thread.
struct Slot {
    MCIDEVICEID id = 0;
    std::unique_ptr<Playback> playback;
    MCIDEVICEID followed = 0;  // the device the show's pictures keep time with
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* params) {
    if (params == nullptr || !(flags & MCI_OPEN_ELEMENT) || params->lpstrElementName == nullptr) {
        return MCIERR_MISSING_PARAMETER;
    }
    if (!HasMp3Extension(params->lpstrElementName)) return MCIERR_CANNOT_LOAD_DRIVER;

    const int fd = open(params->lpstrElementName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MCIERR_FILE_NOT_FOUND;
    std::unique_ptr<platform::audio::Mp3Decoder> decoder = platform::audio::Mp3Decoder::Open(fd);
    if (decoder == nullptr) {
        close(fd);
        return MCIERR_INVALID_FILE;
    }
    // The sound output is opened by the playing thread: the pictures never wait for it, and
    // with no sound the track simply plays to nobody.
    Slot& slot = TheSlot();
    slot.playback = std::make_unique<Playback>(fd, std::move(decoder));
    params->wDeviceID = ++slot.id;  // a new number, so an old one never reaches this device
    return 0;
}

Playback* Find(MCIDEVICEID id) {
    Slot& slot = TheSlot();
    return slot.playback != nullptr && id == slot.id ? slot.playback.get() : nullptr;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
    switch (message) {
        case MCI_OPEN:
            return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
        case MCI_PLAY: {
            Playback* playback = Find(device);
            if (playback == nullptr) return MCIERR_INVALID_DEVICE_ID;
            playback->Start();
            if (flags & MCI_WAIT) playback->Wait();
            return 0;
        }
        case MCI_CLOSE:
            if (device != MCI_ALL_DEVICE_ID && Find(device) == nullptr) {
                return MCIERR_INVALID_DEVICE_ID;
            }
            TheSlot().playback.reset();  // stops its thread as it goes
            return 0;
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

namespace platform {

void KeepTimeWith(MCIDEVICEID device) {
    TheSlot().followed = device;
}

FrameTimeline::Music half::MusicNow() {
    const Playback* playback = Find(TheSlot().followed);
    return playback != nullptr ? playback->Heard(Now()) : FrameTimeline::Music{};
}

void half::BringMusicTo(FrameTimeline::Ticks position) {
    if (Playback* playback = Find(TheSlot().followed)) playback->BringTo(position);
}

void half::PauseMusic() {
    if (Playback* playback = Find(TheSlot().followed)) playback->Pause();
}

void half::ResumeMusic() {
    if (Playback* playback = Find(TheSlot().followed)) playback->Resume();
}

}  // namespace platform
