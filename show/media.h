#pragma once
// The show's media: where they live in the executable and where the music is put for playing.

inline constexpr char kFramesType[] = "txt";
inline constexpr unsigned kFramesId = 102;
inline constexpr char kMusicType[] = "mp3";
inline constexpr unsigned kMusicId = 103;

// The temporary copy of the music track, in the current directory.
inline constexpr char kTemporaryAudioFile[] = "2.mp3";
