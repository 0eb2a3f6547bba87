/*
 * Checks the input with ffprobe, then turns the chosen part into music, frame text and, when
 * asked, colours. The music is written first, because its sample count decides how many frames are
 * drawn. Frames then take one of two paths: shapes are streamed one at a time, while the lit and
 * dark styles load all frames before rendering. Both paths end in the same write step, which keeps
 * text and colours in the same order.
 */
#include "draw_show.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "cell_colours.h"
#include "fault.h"
#include "music_track.h"
#include "picture_fit.h"
#include "progress_bar.h"
#include "shape_frame.h"
#include "show_format.h"
#include "show_length.h"
#include "subprocess.h"
#include "tool_name.h"
#include "video_frames.h"

namespace makeshow {

namespace fs = std::filesystem;
using namespace show_format;

MediaInfo Probe(const std::string& input) {
    struct stat info;
    // Checked before ffprobe runs, so that a missing file or a folder gets its own plain message.
    if (stat(input.c_str(), &info) != 0) throw Fault(input + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw Fault(input + ": a folder, not a video");
    std::string flat, error;
    const int status = RunAndCapture(
        {"ffprobe", "-v", "error", "-show_entries", ProbeEntries(), "-of", "flat", InputUrl(input)},
        flat, error);
    if (status != 0) {
        throw Fault(input + ": ffmpeg cannot read it" + (error.empty() ? "" : " (" + error + ")"));
    }
    MediaInfo media = ParseProbe(flat);
    if (!media.has_video) throw Fault(input + ": ffmpeg finds no video in it");
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(media.duration > 0)) throw Fault(input + ": ffmpeg cannot tell its length");
    return media;
}

namespace {

// The part to convert, checked against the input's length and the show's limit.
Segment ChooseSegment(const Options& o, const MediaInfo& media, double& length) {
    Segment segment;
    segment.start = o.start.value_or(0);
    if (segment.start >= media.duration) {
        throw Fault(o.input + ": --start " + FormatTime(segment.start) + " is past its end (" +
                    FormatTime(media.duration) + ")");
    }
    // An end past the video is cut to its length: 90 s of video with a start of 60 and an end of
    // 120 gives 30 s.
    const double end = std::min(o.end.value_or(media.duration), media.duration);
    length = end - segment.start;
    // Set only when an end was asked for. Otherwise ffmpeg gets no -t and reads to the input's
    // real end, which may differ a little from the probed length.
    if (o.end) segment.length = length;
    if (length > kLongestShow) {
        throw Fault(o.input + ": longer than one hour (" + FormatTime(length) +
                    "); choose at most an hour of it with --start and --end");
    }
    return segment;
}

}  // namespace

MadeShow DrawShow(const Options& o, const MediaInfo& media, PendingFile& frames_file,
                  PendingFile& music, PendingFile* colours_file) {
    double length = 0;
    const Segment segment = ChooseSegment(o, media, length);
    ProgressBar progress;

    MusicRequest request;
    request.input = o.input;
    request.segment = segment;
    request.has_sound = media.has_audio;
    request.silence_length = length;
    request.expected_length = length;
    // An untitled video takes its file name without the extension: clips/intro.mp4 becomes intro.
    request.title = media.title.empty() ? fs::path(o.input).stem().string() : media.title;
    request.artist = media.artist;
    if (!media.has_audio) {
        std::cerr << tool_name << ": " << o.input << " has no sound: the music is "
                  << FormatTime(length) << " of silence, the video's length\n";
    }
    // The frame count comes from the samples written, not from the probed length, so the pictures
    // match the music as it really is. This must therefore run before any frame is decoded.
    const int64_t samples = WriteMusic(request, music.fd(), progress);
    const int64_t count = FrameCountForSamples(samples);
    if (count == 0) throw Fault(o.input + ": too short for a single frame");

    const PictureBox box =
        FitPicture(media.width, media.height, media.sample_aspect, media.rotation);
    // The one place where frames are written: each text is followed by its own colours, so the nth
    // block of both files belongs to the same frame.
    auto write = [&](const std::string& text, const ColourCells& cells) {
        frames_file.Write(text);
        if (colours_file != nullptr) colours_file->Write(FrameColours(cells, box, text));
    };
    if (o.shading == Shading::kShapes) {
        // Each frame is drawn and written as it comes: memory stays flat however long the video.
        ShapeFrames shapes(box, o.invert, o.charset);
        // The picture is decoded at several pixels a cell, since a character is chosen by the
        // shape inside its cell. Without a colours file the null box asks for no colours.
        StreamVideoFrames(
            o.input, segment, box.columns * kShapeCellWidth, box.rows * kShapeCellHeight,
            static_cast<long>(count), progress,
            [&](const GrayFrame& picture, const ColourCells& cells) {
                write(shapes.Next(picture), cells);
            },
            colours_file != nullptr ? &box : nullptr);
    } else {
        // Thresholds are chosen per scene, so these styles need every frame first.
        std::vector<ColourCells> colours;
        const std::vector<GrayFrame> frames =
            ReadVideoFrames(o.input, segment, box, static_cast<long>(count), progress,
                            colours_file != nullptr ? &colours : nullptr);
        const CellStyle style{o.lit, o.dark, o.invert};
        // RenderFrames emits once for each frame, in order, so this counter pairs every text with
        // the colours read for the same frame.
        size_t next = 0;
        RenderFrames(frames, box, o.shading, style, [&](const std::string& text) {
            // Without a colours file the vector stays empty, and write ignores the empty cells
            // passed instead.
            write(text, colours.empty() ? ColourCells{} : colours[next++]);
        });
    }
    progress.Finish();
    MadeShow show;
    show.frame_count = count;
    show.music_seconds = double(samples) / kSampleRate;
    show.title = request.title;
    return show;
}

}  // namespace makeshow
