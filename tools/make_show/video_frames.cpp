#include "video_frames.h"

#include <algorithm>
#include <utility>

#include "fault.h"
#include "subprocess.h"

namespace makeshow {

void StreamVideoFrames(const std::string& input, const Segment& segment, int width, int height,
                       long count, ProgressBar& progress,
                       const std::function<void(const GrayFrame&)>& take) {
    if (count <= 0) return;
    Subprocess decoder(DecodeFramesArgs(input, segment, width, height, count));
    const size_t frame_size = static_cast<size_t>(width) * height;
    // Read into `next`; `last` is the last whole frame, kept to stand in for missing ones.
    GrayFrame next{width, height, std::vector<uint8_t>(frame_size)};
    GrayFrame last = next;
    long taken = 0;
    size_t filled = 0;
    while (taken < count) {
        const ssize_t got = ReadSome(decoder.out(), next.luma.data() + filled, frame_size - filled);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
        if (filled < frame_size) continue;
        std::swap(next, last);
        take(last);
        ++taken;
        filled = 0;
        progress.Show("frames", double(taken) / double(count));
    }
    if (decoder.Wait() != 0) {
        throw Fault(input + ": cannot decode the video: " + decoder.FirstErrorLine());
    }
    if (taken == 0) throw Fault(input + ": the video has no frames to show");
    for (; taken < count; ++taken) take(last);
}

std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress) {
    std::vector<GrayFrame> frames;
    frames.reserve(static_cast<size_t>(std::max(count, 0L)));
    StreamVideoFrames(input, segment, box.columns, box.rows, count, progress,
                      [&](const GrayFrame& frame) { frames.push_back(frame); });
    return frames;
}

}  // namespace makeshow
