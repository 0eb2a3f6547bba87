#pragma once
// The POSIX half of the platform interface: exactly the Windows types, constants and calls the
// show uses, with the same names and shapes, carried out by this layer's own code. Where ours
// knowingly differs from Windows, the declaration says so.

#include <cstdint>

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using DWORD_PTR = std::uintptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using HANDLE = void*;
using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A numeric resource identifier travels in a name pointer, as on Windows.
inline LPSTR MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Resources of the program's own file, in sections added to it after linking. Only named types
// with numeric identifiers; the language is not looked at.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);

// Process information. GetModuleHandleA(nullptr) is the start of the program's image; the
// command line is rebuilt from the arguments, those with blanks quoted.
HMODULE GetModuleHandleA(LPCSTR module_name);
LPSTR GetCommandLineA();
DWORD GetCurrentProcessId();

// Files. Unlike Windows, CreateFileA only creates a new file for writing (GENERIC_WRITE,
// CREATE_NEW; the share mode and attributes are not looked at), and never through a link.
// DeleteFileA removes only a file this process made, and only while it is still that file.
inline constexpr DWORD MAX_PATH = 260;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD share_mode,
                   LPSECURITY_ATTRIBUTES security, DWORD creation_disposition,
                   DWORD flags_and_attributes, HANDLE template_file);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written,
               LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);
BOOL DeleteFileA(LPCSTR file_name);
// The folder for temporary files, with a trailing slash: $TMPDIR, else /tmp. Its length, or the
// size needed when `buffer` is too small, or 0.
DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer);

// The multimedia command interface: MCI_OPEN of an MP3 file by name (the device is chosen by the
// extension), MCI_PLAY of the whole track, MCI_CLOSE. Unlike Windows, one device is open at a
// time: a new MCI_OPEN closes the one before.
inline constexpr UINT MCI_OPEN = 0x0803, MCI_CLOSE = 0x0804, MCI_PLAY = 0x0806;
inline constexpr DWORD_PTR MCI_WAIT = 0x00000002, MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFF;
// The failures the stand-in reports, numbered as on Windows; any non-zero result means the
// request failed.
enum : MCIERROR {
    MCIERR_INVALID_DEVICE_ID = 257,
    MCIERR_UNRECOGNIZED_COMMAND = 261,
    MCIERR_CANNOT_LOAD_DRIVER = 266,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_INVALID_FILE = 296,
    MCIERR_MISSING_PARAMETER = 417,
};

struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
