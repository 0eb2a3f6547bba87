#pragma once
// The frame animation player: the show itself.

#include "embedded_resource.h"

// Finds the frames, starts the music and draws every frame; returns after the last one.
void RunShow();

// Draws each whole frame of a frames text: write, pause 32 or 33 ms, clear the console; then the
// next frame, or the one the viewer's keys have moved the show to. A trailing partial frame is not
// drawn; nothing past the end of the text is read. With `colours` (a colour a cell of every whole
// frame; anything else is left unused), each frame is written in its colours.
void PlayFrames(EmbeddedResource frames, EmbeddedResource colours = {nullptr, 0});
