// The show drawn from a video: its frames as text, its sound as the music, and with --colour the
// cells' colours.
#pragma once

#include <string>

#include "media_probe.h"
#include "options.h"
#include "outputs.h"
#include "pending_file.h"

namespace makeshow {

// What ffprobe finds in the video at `input`. Throws Fault naming it when there is no video to
// draw.
MediaInfo Probe(const std::string& input);

// Draws the part of the video the options choose into `frames` and `music`, and with a
// `colours` file its colours. The show's length, its music's and its title; its files are the
// caller's.
MadeShow DrawShow(const Options& o, const MediaInfo& media, PendingFile& frames, PendingFile& music,
                  PendingFile* colours);

}  // namespace makeshow
