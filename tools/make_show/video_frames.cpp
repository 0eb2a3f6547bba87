/*
 * Streams raw frames from a grey decoder, and from a colour one in step with it when colours are
 * wanted, to a callback. Buffers are swapped rather than copied, so a frame is the callback's only
 * during the call; ReadVideoFrames copies what it keeps. Once reading stops, the decoders' exit
 * statuses are checked before the last frame is repeated to make up the count.
 */
#include "video_frames.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "fault.h"
#include "subprocess.h"

namespace makeshow {
namespace {

// A decoder's raw frames, one at a time; the last whole one stays once it ends.
class RawFrames {
  public:
    RawFrames(const std::vector<std::string>& args, size_t frame_size)
        : decoder_(args), next_(frame_size), last_(frame_size) {}

    // Reads the next frame into last(); false when the decoder has ended.
    bool Next() {
        // A pipe delivers a frame in pieces, so reading goes on until next_ is full. A frame cut
        // short by the end is dropped, and last() keeps the whole one before it.
        size_t filled = 0;
        while (!ended_ && filled < next_.size()) {
            const ssize_t got =
                ReadSome(decoder_.out(), next_.data() + filled, next_.size() - filled);
            if (got <= 0) ended_ = true;
            if (got > 0) filled += static_cast<size_t>(got);
        }
        if (ended_) return false;
        std::swap(next_, last_);
        return true;
    }
    std::vector<uint8_t>& last() { return last_; }

    // Throws Fault naming `input` when the decoder failed.
    void Finish(const std::string& input) {
        if (decoder_.Wait() != 0) {
            throw Fault(input + ": cannot decode the video: " + decoder_.FirstErrorLine());
        }
    }

  private:
    Subprocess decoder_;
    std::vector<uint8_t> next_, last_;
    bool ended_ = false;
};

}  // namespace

void StreamVideoFrames(const std::string& input, const Segment& segment, int width, int height,
                       long count, ProgressBar& progress,
                       const std::function<void(const GrayFrame&, const ColourCells&)>& take,
                       const PictureBox* colours) {
    if (count <= 0) return;
    RawFrames grey(DecodeFramesArgs(input, segment, width, height, count),
                   static_cast<size_t>(width) * height);
    std::optional<RawFrames> colour;
    ColourCells cells;
    if (colours != nullptr) {
        // Colour takes three bytes a cell, so a box of 80 by 30 cells reads 7,200 bytes a frame.
        cells = {colours->columns, colours->rows, {}};
        colour.emplace(
            DecodeFramesArgs(input, segment, cells.columns, cells.rows, count, Pixels::kColour),
            static_cast<size_t>(cells.columns) * cells.rows * 3);
    }
    GrayFrame frame{width, height, {}};
    long taken = 0;
    // Lends the buffers to the callback and takes them back. Without the second swap last_ would
    // be left empty, and after the next exchange next_ would have no size to read into.
    auto hand = [&] {
        frame.luma.swap(grey.last());
        if (colour) cells.rgb.swap(colour->last());
        take(frame, cells);
        frame.luma.swap(grey.last());
        if (colour) cells.rgb.swap(colour->last());
    };
    while (taken < count && grey.Next()) {
        if (colour) colour->Next();  // the same frames; should it end first, its last stays
        hand();
        ++taken;
        progress.Show("frames", double(taken) / double(count));
    }
    // Checked before the count of frames, so that a decoder that failed is reported with its own
    // error rather than as a video without frames.
    grey.Finish(input);
    if (colour) colour->Finish(input);
    if (taken == 0) throw Fault(input + ": the video has no frames to show");
    // With a count of 100 and 97 frames decoded, the 97th is handed over three more times.
    for (; taken < count; ++taken) hand();
}

std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress,
                                       std::vector<ColourCells>* colours) {
    std::vector<GrayFrame> frames;
    frames.reserve(static_cast<size_t>(std::max(count, 0L)));
    StreamVideoFrames(
        input, segment, box.columns, box.rows, count, progress,
        [&](const GrayFrame& frame, const ColourCells& cells) {
            frames.push_back(frame);
            if (colours != nullptr) colours->push_back(cells);
        },
        colours != nullptr ? &box : nullptr);
    return frames;
}

}  // namespace makeshow
