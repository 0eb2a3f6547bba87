// The show as a video: decoded back with ffmpeg and read into cells, the frame on screen at each
// moment, where the pictures and the sound end, the format players need, and the faults.
#include "video_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cell_font.h"
#include "fault.h"
#include "leftovers.h"
#include "show_format.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace maketest {
namespace {

namespace fs = std::filesystem;
using namespace show_format;

constexpr double kFrame = kFrameSeconds;
constexpr int kCodeBits = 12;
constexpr char kLit = '#';

// Frame `index`: its number in binary across the top row's first cells, a lit cell a one, and
// a lit diagonal that moves with it, so that every frame looks different.
std::string FrameText(int index) {
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        std::string line(kColumns, ' ');
        if (row == 0) {
            for (int bit = 0; bit < kCodeBits; ++bit) line[bit] = (index >> bit) & 1 ? kLit : ' ';
        } else {
            line[(row + index) % kColumns] = kLit;
        }
        text += line + "\r\n";
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string WriteShow(const std::string& folder, int frames) {
    std::string text;
    for (int i = 0; i < frames; ++i) text += FrameText(i);
    const std::string path = folder + "/frames.txt";
    WriteText(path, text);
    return path;
}

// An MP3 tone of `seconds`, as a show's music is.
std::string WriteTone(const std::string& folder, double seconds) {
    const std::string path = folder + "/music.mp3";
    Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=880:duration=" + std::to_string(seconds), "-ac",
            "2", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "192k", path});
    return path;
}

std::string Probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffprobe", "-v", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult r = RunTool(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// What ffprobe tells of the video's streams, by kind: "video.width", "audio.codec_name"...
std::map<std::string, std::string> Streams(const std::string& video) {
    std::istringstream lines(
        Probe({"-show_entries",
               "stream=codec_type,codec_name,profile,pix_fmt,width,height,r_frame_rate,duration",
               "-of", "flat", video}));
    // Lines as streams.stream.0.codec_name="h264"; the kind may come after other entries.
    std::map<std::string, std::map<std::string, std::string>> by_index;
    for (std::string line; std::getline(lines, line);) {
        const size_t dot = line.find('.', 15), equals = line.find('=');
        if (!line.starts_with("streams.stream.") || dot > equals || equals == std::string::npos) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        std::erase(value, '"');
        by_index[line.substr(15, dot - 15)][line.substr(dot + 1, equals - dot - 1)] = value;
    }
    std::map<std::string, std::string> streams;
    for (auto& [index, entries] : by_index) {
        for (const auto& [key, value] : entries) streams[entries["codec_type"] + "." + key] = value;
    }
    return streams;
}

// Every picture of the video with the moment it comes on screen.
struct Picture {
    double time;
    std::string luma;  // one byte a pixel, 0 black .. 255 white
};

std::vector<Picture> DecodePictures(const std::string& video, int width, int height) {
    std::istringstream times(Probe(
        {"-select_streams", "v:0", "-show_entries", "frame=pts_time", "-of", "csv=p=0", video}));
    const RunResult pictures =
        RunTool({"ffmpeg", "-nostdin", "-v", "error", "-i", video, "-vsync", "passthrough", "-vf",
                 "scale=in_range=tv:out_range=pc", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    EXPECT_EQ(pictures.status, 0) << pictures.err;
    const size_t size = static_cast<size_t>(width) * height;
    // A line a picture, "0.000000,", and blank lines between them where side data comes.
    std::vector<Picture> all;
    size_t at = 0;
    for (std::string line; std::getline(times, line) && at + size <= pictures.out.size();) {
        if (line.empty()) continue;
        all.push_back({std::stod(line), pictures.out.substr(at, size)});
        at += size;
    }
    EXPECT_EQ(at, pictures.out.size()) << "as many pictures as moments";
    return all;
}

// The picture read back into cells: each the font's lit or blank cell it is closer to. Fails
// the test when a cell is like neither: the grid or the font would be wrong.
std::string ReadCells(const std::string& luma, int scale) {
    static const celldraw::CellFont font1(celldraw::kFontPath, kCellWidth, kCellHeight);
    static const celldraw::CellFont font2(celldraw::kFontPath, 2 * kCellWidth, 2 * kCellHeight);
    const celldraw::CellFont& font = scale == 1 ? font1 : font2;
    const int cw = font.cell_width(), ch = font.cell_height(), width = kColumns * cw;
    std::string cells;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            double to_lit = 0, to_blank = 0;
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    const int seen =
                        static_cast<uint8_t>(luma[(row * ch + y) * width + column * cw + x]);
                    to_lit += std::abs(seen - font.Glyph(kLit)[y * cw + x]);
                    to_blank += seen;
                }
            }
            const double nearest = std::min(to_lit, to_blank) / (cw * ch);
            EXPECT_LT(nearest, 16) << "cell " << column << "," << row << " is no glyph";
            cells += to_lit < to_blank ? kLit : ' ';
        }
    }
    return cells;
}

// Which frame a picture shows: the one its top row numbers, when every cell is that frame's.
int FrameShown(const Picture& picture, int scale) {
    const std::string cells = ReadCells(picture.luma, scale);
    int index = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) index |= cells[bit] == kLit ? 1 << bit : 0;
    std::string expected = FrameText(index);
    std::erase(expected, '\r');
    std::erase(expected, '\n');
    return cells == expected ? index : -1;
}

// The picture on screen at `t`: the last one whose moment has come.
const Picture& OnScreen(const std::vector<Picture>& pictures, double t) {
    size_t i = 0;
    while (i + 1 < pictures.size() && pictures[i + 1].time <= t) ++i;
    return pictures[i];
}

class VideoWriter : public ::testing::Test {
  protected:
    // The tool's own handling: a child that dies is a write error, not the end of the test.
    static void SetUpTestSuite() { makeshow::CatchStopSignals(); }
    test::TempFolder folder_;
};

struct Timing {
    const char* name;
    int frames;
    double music_seconds;
    int scale;
};

class VideoTiming : public VideoWriter, public ::testing::WithParamInterface<Timing> {};

TEST_P(VideoTiming, EachFrameOnScreenAtItsMomentUntilTheSoundEnds) {
    const Timing& c = GetParam();
    const std::string video = folder_.path() + "/show.mp4";
    makeshow::WriteVideo(WriteShow(folder_.path(), c.frames),
                         WriteTone(folder_.path(), c.music_seconds), c.scale, video);

    const int width = kCanvasWidth * c.scale, height = kCanvasHeight * c.scale;
    std::map<std::string, std::string> streams = Streams(video);
    EXPECT_EQ(streams["video.width"], std::to_string(width));
    EXPECT_EQ(streams["video.height"], std::to_string(height));
    const std::vector<Picture> pictures = DecodePictures(video, width, height);
    ASSERT_FALSE(pictures.empty());
    EXPECT_NEAR(pictures.front().time, 0, 1e-3);

    // The pictures and the sound end together, within a frame, at the later of the two.
    const double video_end = std::stod(streams["video.duration"]);
    const double sound_end = std::stod(streams["audio.duration"]);
    const double show_end = std::max(c.frames * kFrame, c.music_seconds);
    EXPECT_NEAR(video_end, sound_end, kFrame);
    EXPECT_NEAR(video_end, show_end, kFrame);
    EXPECT_NEAR(sound_end, show_end, kFrame);

    // Just after each frame's moment and just before the next one's; the last frame stays.
    std::vector<double> moments;
    for (int k = 0; k < c.frames; ++k) {
        moments.insert(moments.end(), {k * kFrame + 0.002, (k + 1) * kFrame - 0.002});
    }
    moments.push_back(show_end - 0.01);
    for (const double t : moments) {
        const int due = std::min<int>(
            static_cast<int>(std::floor(t * kPeriodFrames / kPeriodSeconds)), c.frames - 1);
        EXPECT_EQ(FrameShown(OnScreen(pictures, t), c.scale), due) << "at " << t << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, VideoTiming,
                         ::testing::Values(Timing{"MusicOutlastsTheFrames", 12, 1.5, 1},
                                           Timing{"FramesOutlastTheMusic", 30, 1.0, 1},
                                           Timing{"ScaleTwo", 3, 0.5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A show in colour: each lit cell's ink in its colour (read back as the brightest pixels of the
// cell), its blank cells black.
TEST_F(VideoWriter, DrawsEachCellInItsColour) {
    const std::string frames = WriteShow(folder_.path(), 1);
    const std::string text = FrameText(0);  // lit: row 1 column 1, row 2 column 2 ..
    struct Lit {
        int row, column;
        unsigned char rgb[3];
    };
    const Lit lit[] = {{1, 1, {255, 0, 0}}, {2, 2, {0, 255, 0}}, {3, 3, {40, 40, 255}}};
    std::string colours(kFrameColourBytes, '\0');
    for (const Lit& l : lit) {
        ASSERT_EQ(text[size_t(l.row * kLineBytes + l.column)], kLit);
        for (int c = 0; c < 3; ++c) {
            colours[size_t(l.row * kColumns + l.column) * 3 + size_t(c)] = char(l.rgb[c]);
        }
    }
    const std::string colours_path = folder_.path() + "/colours";
    WriteText(colours_path, colours);
    const std::string video = folder_.path() + "/show.mp4";
    makeshow::WriteVideo(frames, WriteTone(folder_.path(), 0.1), 1, video, colours_path);
    const RunResult picture =
        RunTool({"ffmpeg", "-nostdin", "-v", "error", "-i", video, "-frames:v", "1", "-f",
                 "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(picture.status, 0) << picture.err;
    ASSERT_EQ(picture.out.size(), size_t(kCanvasWidth) * kCanvasHeight * 3);
    for (const Lit& l : lit) {
        // The cell's brightest pixel: its ink at its fullest.
        int best[3] = {0, 0, 0};
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(
                    &picture.out[(size_t(l.row * kCellHeight + y) * kCanvasWidth +
                                  size_t(l.column * kCellWidth + x)) *
                                 3]);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) {
                    best[0] = p[0], best[1] = p[1], best[2] = p[2];
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(best[c], l.rgb[c], 60) << "row " << l.row << " part " << c;
        }
    }
}

// What phones, browsers and chat services play: H.264 High in yuv420p, AAC, an exact frame
// rate, and the index before the media so that playing starts while it downloads.
TEST_F(VideoWriter, PlaysAnywhere) {
    const std::string video = folder_.path() + "/show.mp4";
    makeshow::WriteVideo(WriteShow(folder_.path(), 2), WriteTone(folder_.path(), 0.5), 1, video);

    std::map<std::string, std::string> streams = Streams(video);
    EXPECT_EQ(streams["video.codec_name"], "h264");
    EXPECT_EQ(streams["video.profile"], "High");
    EXPECT_EQ(streams["video.pix_fmt"], "yuv420p");
    EXPECT_EQ(streams["video.r_frame_rate"],
              std::to_string(kPeriodFrames) + "/" + std::to_string(kPeriodSeconds));
    EXPECT_EQ(streams["audio.codec_name"], "aac");
    const std::string bytes = ReadFile(video);
    const size_t moov = bytes.find("moov"), mdat = bytes.find("mdat");
    ASSERT_NE(moov, std::string::npos);
    EXPECT_LT(moov, mdat);
}

// Every byte that is not printable ASCII is a blank cell, one cell each, as on the programs'
// screens and on the page.
TEST_F(VideoWriter, BytesNotPrintableAsciiAreBlankCells) {
    const std::string odd = "\t\x01\x1b\x7f\x80\xa0\xe9\xff";
    std::string text = FrameText(0), expected = FrameText(0);
    for (size_t n = 0; n < odd.size(); ++n) {
        const size_t at = 5 * kLineBytes + 3 * n;
        text.replace(at, 3, std::string{kLit, odd[n], kLit});
        expected.replace(at, 3, std::string{kLit, ' ', kLit});
    }
    std::erase(expected, '\r');
    std::erase(expected, '\n');
    const std::string frames = folder_.path() + "/frames.txt", video = folder_.path() + "/show.mp4";
    WriteText(frames, text);
    makeshow::WriteVideo(frames, WriteTone(folder_.path(), 0.1), 1, video);
    const std::vector<Picture> pictures = DecodePictures(video, kCanvasWidth, kCanvasHeight);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(ReadCells(pictures.front().luma, 1), expected);
}

struct Bad {
    const char* name;
    std::string frames;  // the file's bytes; "-" for no file
    bool music;          // a music file, or none
    const char* out;     // under the test's folder
    const char* said;    // in the message
};

class VideoFaults : public VideoWriter, public ::testing::WithParamInterface<Bad> {};

TEST_P(VideoFaults, OneLineAndNoVideo) {
    const Bad& c = GetParam();
    const std::string frames = folder_.path() + "/frames.txt";
    if (c.frames != "-") WriteText(frames, c.frames);
    const std::string music =
        c.music ? WriteTone(folder_.path(), 0.5) : folder_.path() + "/no-music.mp3";
    const std::string out = folder_.path() + c.out;
    try {
        makeshow::WriteVideo(frames, music, 1, out);
        FAIL() << "no fault";
    } catch (const makeshow::Fault& fault) {
        const std::string message = fault.what();
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VideoFaults,
    ::testing::Values(Bad{"NoMusic", FrameText(0), false, "/show.mp4", "no-music.mp3"},
                      Bad{"NoFrames", "-", true, "/show.mp4", "frames.txt"},
                      Bad{"PartOfAFrame", FrameText(0) + "x", true, "/show.mp4", "frames.txt"},
                      Bad{"Empty", "", true, "/show.mp4", "frames.txt"},
                      Bad{"OutInNoFolder", FrameText(0), true, "/none/show.mp4", "show.mp4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace maketest
