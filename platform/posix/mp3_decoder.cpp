#include "mp3_decoder.h"

#include <mpg123.h>

namespace platform::audio {

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(int fd) {
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle));
    // A damaged stream is the file's business, not the terminal's.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Always 16-bit samples, at whatever rate and channel count the track has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    int encoding = 0;
    if (mpg123_open_fd(handle, fd) != MPG123_OK ||
        mpg123_getformat(handle, &decoder->format_.rate, &decoder->format_.channels, &encoding) !=
            MPG123_OK ||
        encoding != MPG123_ENC_SIGNED_16) {
        return nullptr;
    }
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    mpg123_close(handle_);
    mpg123_delete(handle_);
}

std::size_t Mp3Decoder::Read(void* buffer, std::size_t bytes) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (!ended_ && filled < bytes) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_, out + filled, bytes - filled, &done);
        // Noise in a damaged file can pass for frames of another format; those are dropped.
        if (!foreign_format_) filled += done;
        failures_ = done > 0 ? 0 : failures_;
        switch (result) {
            case MPG123_OK:
                break;
            case MPG123_NEW_FORMAT: {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                foreign_format_ = rate != format_.rate || channels != format_.channels;
                break;
            }
            case MPG123_DONE:
                ended_ = true;
                break;
            default:
                // Damage the decoder could not resync past: it skips on, for a while.
                ended_ = ++failures_ > kMaxFailures;
                break;
        }
    }
    return filled - filled % FrameBytes(format_);
}

bool Mp3Decoder::SeekTo(std::chrono::nanoseconds position) {
    foreign_format_ = false;
    failures_ = 0;
    // In samples, as the decoder counts them (the encoder's delay left out).
    const off_t sample = static_cast<off_t>(position.count() * format_.rate / 1'000'000'000);
    ended_ = mpg123_seek(handle_, sample, SEEK_SET) < 0;
    return !ended_;
}

}  // namespace platform::audio
