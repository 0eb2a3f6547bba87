#include "video_frames.h"

#include "fault.h"
#include "subprocess.h"

namespace makeshow {

std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress) {
    std::vector<GrayFrame> frames;
    frames.reserve(static_cast<size_t>(count));
    if (count <= 0) return frames;

    Subprocess decoder(DecodeFramesArgs(input, segment, box, count));
    const size_t frame_size = static_cast<size_t>(box.columns) * box.rows;
    GrayFrame frame{box.columns, box.rows, std::vector<uint8_t>(frame_size)};
    size_t filled = 0;
    while (static_cast<long>(frames.size()) < count) {
        const ssize_t got =
            ReadSome(decoder.out(), frame.luma.data() + filled, frame_size - filled);
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
        if (filled < frame_size) continue;
        frames.push_back(frame);
        filled = 0;
        progress.Show("frames", double(frames.size()) / double(count));
    }
    if (decoder.Wait() != 0) {
        throw Fault(input + ": cannot decode the video: " + decoder.FirstErrorLine());
    }
    if (frames.empty()) throw Fault(input + ": the video has no frames to show");
    while (static_cast<long>(frames.size()) < count) frames.push_back(frames.back());
    return frames;
}

}  // namespace makeshow
