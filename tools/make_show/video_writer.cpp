#include "video_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cell_character.h"
#include "cell_font.h"
#include "cell_grid.h"
#include "fault.h"
#include "ffmpeg_args.h"
#include "progress_bar.h"
#include "show_format.h"
#include "subprocess.h"
#include "whole_file.h"

namespace makeshow {

using namespace show_format;

namespace {

// The music's length in samples, decoded to its end: an MP3's headers only estimate it.
int64_t MusicSamples(const std::string& music_path) {
    Subprocess decoder(DecodeSoundArgs(music_path, {}));
    std::vector<char> buffer(1 << 16);
    int64_t bytes = 0;
    ssize_t got;
    while ((got = ReadSome(decoder.out(), buffer.data(), buffer.size())) > 0) bytes += got;
    if (decoder.Wait() != 0) {
        throw Fault(music_path + ": cannot decode the music: " + decoder.FirstErrorLine());
    }
    return bytes / (2 * kChannels);
}

// The frames the video shows: the show's, then its last one again until the music ends.
int64_t FramesToEnd(int64_t show_frames, int64_t music_samples) {
    const int64_t per_period = int64_t{kSampleRate} * kPeriodSeconds;
    const int64_t music_frames = (music_samples * kPeriodFrames + per_period - 1) / per_period;
    return std::max(show_frames, music_frames);
}

// A picture in the encoder's format, yuv420p: the grid drawn on the luma plane, the colour
// planes grey throughout, or with a show's colours each cell's ink in its colour. Luma in the
// video range, 16 black to 235 white.
class Canvas {
  public:
    explicit Canvas(int scale)
        : font_(celldraw::kFontPath, kCellWidth * scale, kCellHeight * scale),
          width_(kCanvasWidth * scale),
          height_(kCanvasHeight * scale),
          pixels_(static_cast<size_t>(width_) * height_ * 3 / 2, 128),
          cells_(kFrameCharacters, U' ') {
        for (int a = 0; a < 256; ++a) luma_[a] = static_cast<uint8_t>(16 + (a * 219 + 127) / 255);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Draws a frame's 2,460 bytes, cell by cell, each by the show's rule for a cell; with
    // `colours` (the frame's 7,200 bytes) each cell's ink in its colour.
    void Draw(const char* frame, const unsigned char* colours = nullptr) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                cells_[static_cast<size_t>(row * kColumns + column)] = static_cast<unsigned char>(
                    CellCharacter(static_cast<unsigned char>(frame[row * kLineBytes + column])));
            }
        }
        celldraw::DrawCoverage(font_, kColumns, kRows, cells_, pixels_.data(), width_);
        const size_t luma_size = static_cast<size_t>(width_) * height_;
        for (size_t i = 0; i < luma_size; ++i) pixels_[i] = luma_[pixels_[i]];
        if (colours == nullptr) return;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                Colour(row, column, colours + (row * kColumns + column) * kColourBytes);
            }
        }
    }

  private:
    // The cell at `row`, `column` drawn in `rgb`: its ink, as much of the colour's light as it
    // covers (BT.601 in the video range); the colour planes, a 2x2 block at a time, the colour of
    // the block's fullest ink, so that thin strokes keep their colour.
    void Colour(int row, int column, const unsigned char* rgb) {
        const double r = rgb[0], g = rgb[1], b = rgb[2];
        const double y = (65.481 * r + 128.553 * g + 24.966 * b) / 255;
        const double u = (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
        const double v = (112.0 * r - 93.786 * g - 18.214 * b) / 255;
        const int cw = font_.cell_width();
        const int ch = font_.cell_height();
        uint8_t* luma = &pixels_[static_cast<size_t>(row) * ch * width_ + column * cw];
        uint8_t* u_plane = &pixels_[static_cast<size_t>(width_) * height_];
        uint8_t* v_plane = u_plane + static_cast<size_t>(width_) * height_ / 4;
        for (int py = 0; py < ch; py += 2) {
            for (int px = 0; px < cw; px += 2) {
                double fullest = 0;
                for (int k = 0; k < 4; ++k) {
                    uint8_t& pixel = luma[(py + k / 2) * width_ + px + k % 2];
                    const double ink = (pixel - 16) / 219.0;
                    pixel = static_cast<uint8_t>(std::lround(16 + ink * y));
                    fullest = std::max(fullest, ink);
                }
                const size_t at = static_cast<size_t>((row * ch + py) / 2) * (width_ / 2) +
                                  static_cast<size_t>((column * cw + px) / 2);
                u_plane[at] = static_cast<uint8_t>(std::lround(128 + fullest * u));
                v_plane[at] = static_cast<uint8_t>(std::lround(128 + fullest * v));
            }
        }
    }

    celldraw::CellFont font_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    std::u32string cells_;  // the frame's characters
    uint8_t luma_[256];     // a glyph's coverage in video luma
};

}  // namespace

void WriteVideo(const std::string& frames_path, const std::string& music_path, int scale,
                const std::string& out_path, const std::string& colours_path) {
    if (scale < 1) throw Fault("the video's scale must be 1 or more");
    std::ifstream frames(frames_path, std::ios::binary);
    if (!frames) throw Fault(frames_path + ": " + std::strerror(errno));
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(frames_path, error);
    if (error || size == 0 || size % kFrameBytes != 0) {
        throw Fault(frames_path + ": not a frames text (a whole number of " +
                    std::to_string(kFrameBytes) + "-byte frames)");
    }
    const auto show_frames = static_cast<int64_t>(size / kFrameBytes);
    if (!std::ifstream(music_path, std::ios::binary)) {
        throw Fault(music_path + ": " + std::strerror(errno));
    }

    std::string colours;
    if (!colours_path.empty()) {
        colours = ReadWholeFile(colours_path);
        if (!ColoursFitFrames(colours.size(), size)) {
            throw Fault(colours_path + ": not the colours of " + frames_path);
        }
    }
    Canvas canvas(scale);
    const int64_t video_frames = FramesToEnd(show_frames, MusicSamples(music_path));
    const double show_seconds = double(show_frames * kPeriodSeconds) / double(kPeriodFrames);

    ChildStreams streams;
    streams.pipe_stdin = true;
    Subprocess encoder(
        EncodeVideoArgs(canvas.width(), canvas.height(), music_path, show_seconds, out_path),
        streams);
    const auto failed = [&] {
        encoder.CloseIn();
        encoder.Wait();
        return Fault(out_path + ": cannot make the video: " + encoder.FirstErrorLine());
    };

    ProgressBar progress;
    std::vector<char> frame(kFrameBytes);
    for (int64_t k = 0; k < video_frames; ++k) {
        if (k < show_frames) {
            if (!frames.read(frame.data(), kFrameBytes)) {
                encoder.CloseIn();
                throw Fault(frames_path + ": cannot read frame " + std::to_string(k + 1));
            }
            canvas.Draw(frame.data(), colours.empty()
                                          ? nullptr
                                          : reinterpret_cast<const unsigned char*>(
                                                colours.data() + k * kFrameColourBytes));
        }
        if (!WriteAll(encoder.in(), canvas.pixels().data(), canvas.pixels().size())) {
            throw failed();
        }
        progress.Show("video", double(k + 1) / double(video_frames));
    }
    encoder.CloseIn();
    if (encoder.Wait() != 0) throw failed();
}

}  // namespace makeshow
