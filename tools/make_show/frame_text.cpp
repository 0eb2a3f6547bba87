/*
 * Turns grey frames into lines of two characters, in two steps: decide which cells are lit, then
 * lay them out in the grid. RenderFrames drives both for each frame and hands the text to its
 * callback. The lit cells are plain 0 or 1 in the picture's own coordinates; inversion and the
 * bars are left to the layout.
 */
#include "frame_text.h"

#include "scene_threshold.h"
#include "show_format.h"

namespace makeshow {

namespace {

// The classic 4x4 ordered-dither matrix: each level once, neighbours far apart.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

std::string CheckCellCharacters(std::string_view chars, Shading shading) {
    if (shading == Shading::kShapes && chars.empty()) return "--chars needs at least one character";
    if (shading != Shading::kShapes && chars.size() != 2) {
        return "--chars takes two characters, lit then dark, e.g. \"* \"";
    }
    for (char c : chars) {
        if (c == '\0') return "--chars cannot hold a NUL character";
        if (c == '\r' || c == '\n') return "--chars cannot hold a line break (CR or LF)";
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second.
        if (c < 0x20 || c > 0x7e) return "--chars takes printable ASCII characters only";
    }
    return "";
}

std::vector<uint8_t> ThresholdCells(const GrayFrame& picture, int threshold) {
    std::vector<uint8_t> lit(picture.luma.size());
    // A cell equal to the threshold stays dark, so a threshold of 255 lights nothing.
    for (size_t i = 0; i < lit.size(); ++i) lit[i] = picture.luma[i] > threshold ? 1 : 0;
    return lit;
}

// The matrix is tied to the picture's cell positions, so the pattern stays still from frame to
// frame.
std::vector<uint8_t> DitherCells(const GrayFrame& picture) {
    std::vector<uint8_t> lit(picture.luma.size());
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.columns; ++x) {
            // Levels 8, 24, .. 248: black stays dark, white is all lit, mid-grey half.
            const int level = kBayer4[y % 4][x % 4] * 16 + 8;
            // A flat grey of 64 exceeds levels 8, 24, 40 and 56, which lights 4 cells of every 16.
            lit[static_cast<size_t>(y) * picture.columns + x] = picture.at(x, y) > level ? 1 : 0;
        }
    }
    return lit;
}

// The cells are indexed by the box's width, so the frame they came from must have the box's
// columns and rows.
std::string LayOutFrame(const std::vector<uint8_t>& lit, const PictureBox& box,
                        const CellStyle& style) {
    std::string text;
    text.reserve(kFrameBytes);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const int px = x - box.left;
            const int py = y - box.top;
            bool on = false;
            if (px >= 0 && px < box.columns && py >= 0 && py < box.rows) {
                on = lit[static_cast<size_t>(py) * box.columns + px] != 0;
                // Applied only inside the box, so the bars stay dark when the picture is inverted.
                on = on != style.invert;
            }
            text += on ? style.lit : style.dark;
        }
        text += "\r\n";
    }
    return text;
}

void RenderFrames(const std::vector<GrayFrame>& frames, const PictureBox& box, Shading shading,
                  const CellStyle& style, const std::function<void(const std::string&)>& emit) {
    std::vector<int> thresholds;
    // Needs all frames at once and gives a threshold for each index. Dithering leaves the vector
    // empty and never reads it.
    if (shading == Shading::kSceneThreshold) thresholds = SceneThresholds(frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::vector<uint8_t> lit = shading == Shading::kSceneThreshold
                                             ? ThresholdCells(frames[i], thresholds[i])
                                             : DitherCells(frames[i]);
        emit(LayOutFrame(lit, box, style));
    }
}

}  // namespace makeshow
