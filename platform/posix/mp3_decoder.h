#pragma once
// MPEG audio decoding with libmpg123, from an open file descriptor: the file may be removed
// from its folder while it is being played.

#include <chrono>
#include <cstddef>
#include <memory>

#include "audio_output.h"

struct mpg123_handle_struct;

namespace platform::audio {

class Mp3Decoder {
  public:
    // Null when the file holds no MPEG audio that decodes. The descriptor stays the caller's.
    static std::unique_ptr<Mp3Decoder> Open(int fd);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    const PcmFormat& format() const { return format_; }

    // Decodes into `buffer` up to `bytes` (a whole number of frames). Fewer only when the
    // stream ends or is damaged beyond repair; then 0 from there on. Damaged parts are skipped.
    std::size_t Read(void* buffer, std::size_t bytes);
    // On from `position` into the track (its start: zero). False past its end, or where the
    // stream cannot be sought.
    bool SeekTo(std::chrono::nanoseconds position);

  private:
    explicit Mp3Decoder(mpg123_handle_struct* handle) : handle_(handle) {}

    mpg123_handle_struct* handle_;
    PcmFormat format_;
    bool ended_ = false;
    bool foreign_format_ = false;
    int failures_ = 0;  // decoding errors since the last audio
    static constexpr int kMaxFailures = 64;
};

}  // namespace platform::audio
