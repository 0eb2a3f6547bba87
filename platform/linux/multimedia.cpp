// The multimedia command interface: MCI_OPEN of an MP3 file by name, MCI_PLAY, MCI_CLOSE.
// A device is chosen by the file's extension; playing happens on a thread of the device's own.

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "audio_output.h"
#include "mp3_decoder.h"
#include "platform/api.h"
#include "playback.h"

namespace {

using platform::audio::Playback;

// Compares the last four characters without regard to case: "A.MP3" passes, "mp3" is too short.
bool HasMp3Extension(std::string_view name) {
    constexpr std::string_view kExtension = ".mp3";
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // The cast keeps bytes above 127 from reaching tolower as negative values, which is
        // undefined.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
    }
    return true;
}

// Maps device ids to their playbacks. The mutex covers the map and the id counter only; opening,
// waiting and stopping run outside it, so a long track does not hold up other commands.
class Devices {
  public:
    // Playing threads are stopped before the process's static objects go, however it exits.
    ~Devices() { CloseAll(); }

    MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* params) {
        if (params == nullptr || !(flags & MCI_OPEN_ELEMENT) ||
            params->lpstrElementName == nullptr) {
            return MCIERR_MISSING_PARAMETER;
        }
        // A caller may not name a device type; the extension alone decides.
        if (flags & MCI_OPEN_TYPE) return MCIERR_CANNOT_LOAD_DRIVER;
        if (!HasMp3Extension(params->lpstrElementName)) return MCIERR_CANNOT_LOAD_DRIVER;

        const int fd = open(params->lpstrElementName, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return MCIERR_FILE_NOT_FOUND;
        std::unique_ptr<platform::audio::Mp3Decoder> decoder =
            platform::audio::Mp3Decoder::Open(fd);
        // Until a Playback takes over the descriptor it belongs to this function, so both failures
        // below close it.
        if (decoder == nullptr) {
            close(fd);
            return MCIERR_INVALID_FILE;
        }
        std::unique_ptr<platform::audio::Output> output =
            platform::audio::OpenOutput(decoder->format());
        if (output == nullptr) {
            close(fd);
            return MCIERR_HARDWARE;
        }

        // Locked only now, when nothing slow or likely to fail is left to do.
        std::lock_guard lock(mutex_);
        const MCIDEVICEID id = next_id_++;
        devices_[id] = std::make_unique<Playback>(fd, std::move(decoder), std::move(output));
        params->wDeviceID = id;
        return 0;
    }

    MCIERROR Play(MCIDEVICEID id, DWORD_PTR flags) {
        // Tracks play whole, so a request for a range is refused rather than ignored.
        if (flags & (MCI_FROM | MCI_TO)) return MCIERR_UNRECOGNIZED_COMMAND;
        Playback* playback = Find(id);
        if (playback == nullptr) return MCIERR_INVALID_DEVICE_ID;
        // On a device already playing, this stops it and begins again from the start.
        playback->Start();
        if (flags & MCI_WAIT) playback->Wait();
        return 0;
    }

    MCIERROR Close(MCIDEVICEID id) {
        if (id == MCI_ALL_DEVICE_ID) {
            CloseAll();
            return 0;
        }
        // Declared outside the locked block so that the Playback is destroyed after the mutex is
        // released: its destructor joins the playing thread.
        std::unique_ptr<Playback> closing;
        {
            std::lock_guard lock(mutex_);
            auto it = devices_.find(id);
            if (it == devices_.end()) return MCIERR_INVALID_DEVICE_ID;
            closing = std::move(it->second);
            devices_.erase(it);
        }
        return 0;  // `closing` stops its thread as it goes
    }

  private:
    Playback* Find(MCIDEVICEID id) {
        std::lock_guard lock(mutex_);
        auto it = devices_.find(id);
        return it == devices_.end() ? nullptr : it->second.get();
    }

    void CloseAll() {
        // The swap empties the shared map under the lock, and the threads are joined when this
        // local map goes. With nothing open it does nothing, so closing all devices still
        // succeeds.
        std::map<MCIDEVICEID, std::unique_ptr<Playback>> closing;
        {
            std::lock_guard lock(mutex_);
            closing.swap(devices_);
        }
    }

    std::mutex mutex_;
    std::map<MCIDEVICEID, std::unique_ptr<Playback>> devices_;
    // Counts up at each successful open, so closing device 1 does not make the next one 1 again.
    MCIDEVICEID next_id_ = 1;
};

// Built at the first command; its destructor runs at normal process exit.
Devices& TheDevices() {
    static Devices devices;
    return devices;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
    switch (message) {
        case MCI_OPEN:
            // Only opening reads `params`, as a pointer through which the new id is returned.
            return TheDevices().Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
        case MCI_PLAY:
            return TheDevices().Play(device, flags);
        case MCI_CLOSE:
            return TheDevices().Close(device);
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
}
