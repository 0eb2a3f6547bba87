// Videos made by ffmpeg's own sources when a test first needs them, kept until the tests end.
#pragma once

#include <string>

namespace maketest {

// The folder that holds them.
const std::string& VideoFolder();

// 3 s of a moving 320x240 test pattern and a 440 Hz tone, titled "Test Tone".
const std::string& MovingVideo();
// The same moving pattern without a sound stream.
const std::string& SilentVideo();
// 1:01:40 of a tiny grey picture with sound.
const std::string& HourLongVideo();
// 10 minutes of a tiny picture and a tone: long enough to interrupt.
const std::string& TenMinuteVideo();
// An MP4 file cut off after its first box: ffmpeg knows the kind but finds no index.
const std::string& BrokenMp4();
// A text file.
const std::string& NotAVideo();

}  // namespace maketest
