#include "background_music.h"

#include <cstdio>

#include "embedded_resource.h"
#include "media_table.h"
#include "platform/api.h"

namespace {

// The temporary copy of the music track, in the current directory.
constexpr char kTemporaryAudioFile[] = "2.mp3";

// How many names in the temporary folder are tried before the show goes without music.
constexpr unsigned kTemporaryNames = 10;

// The file this run wrote the track to; empty when it wrote none, or has removed it.
char track_file[MAX_PATH] = "";

enum class Written { kYes, kNameTaken, kFailed };

// Writes the track to a new file at `path`. A name already taken (the user's own "2.mp3", say)
// is left as it is; a file that could not be written whole is removed again.
Written WriteTrack(const char* path, EmbeddedResource track) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Written::kNameTaken;
    platform::RemoveOnInterrupt(path);
    DWORD written = 0;
    const bool whole = WriteFile(file, track.data, track.size, &written, nullptr) != FALSE &&
                       written == track.size;
    if (CloseHandle(file) != FALSE && whole) return Written::kYes;
    DeleteFileA(path);
    platform::RemoveOnInterrupt("");
    return Written::kFailed;
}

// Writes the track to "2.mp3" in the current folder or, where that name is taken or cannot be
// written, to a new file of its own in the system's temporary folder. False when neither works.
bool WriteTrackFile(EmbeddedResource track) {
    std::snprintf(track_file, sizeof track_file, "%s", kTemporaryAudioFile);
    if (WriteTrack(track_file, track) == Written::kYes) return true;
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return false;
    for (unsigned n = 0; n < kTemporaryNames; ++n) {
        const int length_used =
            std::snprintf(track_file, sizeof track_file, "%sstarshow-%lu-%u.mp3", folder,
                          static_cast<unsigned long>(GetCurrentProcessId()), n);
        if (length_used < 0 || length_used >= static_cast<int>(sizeof track_file)) return false;
        const Written result = WriteTrack(track_file, track);
        if (result == Written::kYes) return true;
        if (result == Written::kFailed) break;
    }
    return false;
}

}  // namespace

void StartBackgroundMusic() {
    EmbeddedResource track =
        LoadEmbeddedResource(media_table::kMusic.asked, media_table::kMusic.id);

    // Only a file this run wrote is ever played or removed: never one that was there before.
    if (!WriteTrackFile(track)) {
        track_file[0] = '\0';
        return;
    }

    MCI_OPEN_PARMSA open = {};
    open.lpstrElementName = track_file;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        return;
    }
    MCI_PLAY_PARMS play = {};
    if (mciSendCommandA(open.wDeviceID, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)) == 0) {
        platform::KeepTimeWith(open.wDeviceID);
    }
}

void CloseBackgroundMusic() {
    mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
    RemoveBackgroundMusicFile();
}

void RemoveBackgroundMusicFile() {
    if (track_file[0] != '\0' && DeleteFileA(track_file) != FALSE) track_file[0] = '\0';
}
