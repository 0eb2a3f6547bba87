/*
 * Creates the test inputs on demand in one shared temporary folder and hands out their paths. Each
 * accessor keeps its path in a static string that is empty until the first call, so later calls in
 * the same process reuse the file. The real videos come from ffmpeg's generated sources, while the
 * two faulty inputs are written directly. Tests share these files and must not change them.
 */
#include "test_videos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"
#include "tool_run.h"

namespace maketest {

namespace {

// Makes the file once with ffmpeg's arguments before its name.
const std::string& Made(std::string& path, const std::string& name,
                        const std::vector<std::string>& args) {
    // `path` is the caller's static string, so filling it here is what marks the video as made.
    if (path.empty()) {
        path = VideoFolder() + "/" + name;
        std::vector<std::string> all = args;
        all.push_back(path);
        Ffmpeg(all);
    }
    return path;
}

}  // namespace

const std::string& VideoFolder() {
    // Constructed on the first call and destroyed at process exit, so the returned reference stays
    // valid throughout the tests.
    static const test::TempFolder folder;
    return folder.path();
}

const std::string& MovingVideo() {
    static std::string path;
    return Made(path, "moving pattern.mkv",
                {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi",
                 "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-metadata",
                 "title=Test Tone", "-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le"});
}

const std::string& SilentVideo() {
    static std::string path;
    return Made(path, "silent.mkv",
                {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-c:v", "mpeg4",
                 "-q:v", "5"});
}

const std::string& HourLongVideo() {
    static std::string path;
    // anullsrc has no end of its own; -t 3700 stops the sound with the picture, at 3600 + 100
    // seconds.
    return Made(path, "long.mkv",
                {"-f", "lavfi", "-i", "color=c=gray:size=16x16:rate=1:duration=3700", "-f", "lavfi",
                 "-i", "anullsrc=r=8000:cl=mono", "-t", "3700", "-c:v", "mpeg4", "-c:a", "pcm_u8"});
}

const std::string& TenMinuteVideo() {
    static std::string path;
    return Made(
        path, "ten-minutes.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=32x24:rate=5:duration=600", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=8000:duration=600", "-c:v", "mpeg4", "-c:a", "pcm_u8"});
}

const std::string& BrokenMp4() {
    static std::string path;
    if (path.empty()) {
        path = VideoFolder() + "/cut-off.mp4";
        // The length is given because the bytes contain NULs, at which a plain C string would end.
        // The literal is split after \x14 because the f of ftyp is a hex digit and would join the
        // escape. The box size 0x14 is 20, the whole file.
        std::ofstream(path, std::ios::binary) << std::string(
            "\0\0\0\x14"
            "ftypisom\0\0\0\0isom",
            20);
    }
    return path;
}

const std::string& NotAVideo() {
    static std::string path;
    if (path.empty()) {
        path = VideoFolder() + "/notes.txt";
        std::ofstream(path) << "These are notes, not a video.\n";
    }
    return path;
}

}  // namespace maketest
