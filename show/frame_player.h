#pragma once
// The frame animation player: the show itself.

#include "embedded_resource.h"

// Finds the frames, starts the music and draws every frame; returns after the last one.
void RunShow();

// Draws each whole frame of a frames text: write, pause 32 or 33 ms, clear the console.
// A trailing partial frame is not drawn; nothing past the end of the text is read.
void PlayFrames(EmbeddedResource frames);
