/*
 * Writes an ID3 tag, then runs sound through an MP3 encoder that prints straight to the same
 * descriptor. The raw samples come from a decoder process or are made here as zeros; either way
 * they go through one buffer and one lambda, which also counts them and moves the progress bar.
 */
#include "music_track.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fault.h"
#include "id3/id3v2_tag.h"
#include "show_format.h"
#include "subprocess.h"

namespace makeshow {

using namespace show_format;

namespace {

// Bytes of one sample across all channels, at two bytes a channel.
constexpr int kBytesPerSample = 2 * kChannels;

// The title frame is there even when the title is empty; the artist's is left out.
std::vector<uint8_t> Tag(const MusicRequest& request) {
    std::vector<showgen::TextFrame> frames = {{"TIT2", request.title}};
    if (!request.artist.empty()) frames.push_back({"TPE1", request.artist});
    frames.push_back({"TSSE", "make-show"});
    return showgen::BuildId3v24Tag(frames);
}

}  // namespace

int64_t WriteMusic(const MusicRequest& request, int out_fd, ProgressBar& progress) {
    const std::vector<uint8_t> tag = Tag(request);
    // The tag must be out before the encoder starts, since both write to out_fd and the tag comes
    // first.
    if (!WriteAll(out_fd, tag.data(), tag.size())) throw Fault("cannot write the music");

    ChildStreams encoder_streams;
    encoder_streams.pipe_stdin = true;
    encoder_streams.stdout_fd = out_fd;
    Subprocess encoder(EncodeMp3Args(), encoder_streams);

    const double expected_bytes = request.expected_length * kSampleRate * kBytesPerSample;
    int64_t bytes = 0;
    std::vector<char> buffer(1 << 16);
    // Sends the buffer's first `size` bytes to the encoder. Only bytes passed on are counted, so
    // the total is also the length returned.
    auto pass_on = [&](size_t size) {
        if (!WriteAll(encoder.in(), buffer.data(), size)) {
            encoder.CloseIn();
            throw Fault(request.input + ": cannot encode the sound: " + encoder.FirstErrorLine());
        }
        bytes += static_cast<int64_t>(size);
        progress.Show("music", expected_bytes > 0 ? bytes / expected_bytes : 0);
    };

    if (request.has_sound) {
        Subprocess decoder(DecodeSoundArgs(request.input, request.segment));
        ssize_t got;
        while ((got = ReadSome(decoder.out(), buffer.data(), buffer.size())) > 0) {
            pass_on(static_cast<size_t>(got));
        }
        if (decoder.Wait() != 0) {
            throw Fault(request.input + ": cannot decode the sound: " + decoder.FirstErrorLine());
        }
    } else {
        // Rounds to whole samples before turning them into bytes, so that silence never ends
        // inside a sample.
        const int64_t samples = std::llround(request.silence_length * kSampleRate);
        int64_t left = samples * kBytesPerSample;
        std::fill(buffer.begin(), buffer.end(), 0);
        while (left > 0) {
            // With 150000 bytes left, the 65536-byte buffer goes out as 65536, 65536 and 18928.
            const size_t size = static_cast<size_t>(std::min<int64_t>(left, buffer.size()));
            pass_on(size);
            left -= static_cast<int64_t>(size);
        }
    }
    // The encoder learns from the closed pipe that the sound is over; waiting with it open could
    // last forever.
    encoder.CloseIn();
    if (encoder.Wait() != 0) {
        throw Fault(request.input + ": cannot encode the sound: " + encoder.FirstErrorLine());
    }
    return bytes / kBytesPerSample;
}

}  // namespace makeshow
