// Fuzzing the music's way in: any bytes as the show's temporary "2.mp3", opened through the
// multimedia commands and played to the end, then decoded once more on their own. There is no
// sound server; ALSA's default device is a null device that takes audio as fast as it comes,
// so a whole track plays in the time it takes to decode.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mp3_decoder.h"
#include "platform/api.h"
#include "temp_folder.h"

namespace {

std::string& TrackPath() {
    static std::string path;
    return path;
}

bool WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done <= 0) break;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    close(fd);
    return size == 0;
}

// Plays the file the way the show does: open, play to the end, close.
void PlayThroughTheCommands(const std::string& path) {
    MCI_OPEN_PARMSA open = {};
    open.lpstrElementName = path.c_str();
    const MCIERROR opened =
        mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
    if (opened != 0) return;
    MCI_PLAY_PARMS play = {};
    mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&play));
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
}

// The decoder alone, in pieces of odd sizes, to the end; then again from half a second in, as
// when the music is brought to the pictures.
void DecodeToTheEnd(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (auto decoder = platform::audio::Mp3Decoder::Open(fd)) {
        const std::size_t frame = platform::audio::FrameBytes(decoder->format());
        std::vector<unsigned char> buffer(frame * 1153);
        for (int pass = 0; pass < 2; ++pass) {
            std::size_t piece = 1;
            while (decoder->Read(buffer.data(), frame * piece) > 0) piece = piece * 7 % 1153 + 1;
            if (!decoder->SeekTo(std::chrono::milliseconds(500))) break;
        }
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const test::TempFolder folder;
    const std::string& dir = folder.path();
    std::ofstream(dir + "/alsa.conf") << "pcm.!default { type null }\n";
    setenv("ALSA_CONFIG_PATH", (dir + "/alsa.conf").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + dir + "/no-server").c_str(), 1);
    TrackPath() = dir + "/2.mp3";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = TrackPath();
    if (!WriteAll(path, data, size)) return 0;
    PlayThroughTheCommands(path);
    DecodeToTheEnd(path);
    unlink(path.c_str());
    return 0;
}
