#pragma once
// The background music: the embedded track, copied to a temporary file and played by the
// platform's multimedia service alongside the frames.

// Writes the track to the temporary audio file and starts playing it; returns at once.
// When the playback device cannot be opened the show simply goes on without music.
void StartBackgroundMusic();

// Closes the playback device and removes the temporary file, which the device may have kept
// from an earlier deletion (it does on Windows).
void CloseBackgroundMusic();
