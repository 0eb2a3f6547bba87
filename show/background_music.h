#pragma once
// The background music: the embedded track, copied to a temporary file and played by the
// platform's multimedia service alongside the frames.

// Writes the track to the temporary audio file ("2.mp3", or a file of its own in the system's
// temporary folder when that name is taken) and starts playing it; returns at once. When no file
// can be written or the playback device cannot be opened, the show goes on without music.
void StartBackgroundMusic();

// Closes the playback device and removes the temporary file, which the device may have kept
// from an earlier deletion (it does on Windows).
void CloseBackgroundMusic();

// Deletes the temporary file this run wrote, if any; nothing else. A deletion that fails (the
// device still holds the file) can be asked for again.
void RemoveBackgroundMusicFile();
