#include "background_music.h"

#include "embedded_resource.h"
#include "media.h"
#include "platform/api.h"

void StartBackgroundMusic() {
    EmbeddedResource track = LoadEmbeddedResource(kMusicType, kMusicId);

    HANDLE file = CreateFileA(kTemporaryAudioFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD written = 0;
    WriteFile(file, track.data, track.size, &written, nullptr);
    CloseHandle(file);

    MCI_OPEN_PARMSA open = {};
    open.lpstrElementName = kTemporaryAudioFile;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        return;
    }
    MCI_PLAY_PARMS play = {};
    mciSendCommandA(open.wDeviceID, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play));
}

void CloseBackgroundMusic() {
    mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
    DeleteFileA(kTemporaryAudioFile);
}
