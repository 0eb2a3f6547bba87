#include "output_catch.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Room for everything printed between two frames (a frame is 2,400 characters); a write that
// found the pipe full would wait for a reader that never comes.
constexpr DWORD kPipeBytes = 1 << 16;

}  // namespace

bool OutputCatch::Begin() {
    HANDLE write_end = nullptr;
    if (!CreatePipe(&pipe_, &write_end, nullptr, kPipeBytes)) return false;
    std::fflush(stdout);
    pipe_fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY);
    saved_fd_ = _dup(_fileno(stdout));
    if (pipe_fd_ < 0 || saved_fd_ < 0 || _dup2(pipe_fd_, _fileno(stdout)) != 0) {
        if (pipe_fd_ >= 0) {
            _close(pipe_fd_);
        } else {
            CloseHandle(write_end);
        }
        if (saved_fd_ >= 0) _close(saved_fd_);
        CloseHandle(pipe_);
        pipe_ = nullptr;
        pipe_fd_ = saved_fd_ = -1;
        return false;
    }
    return true;
}

std::string OutputCatch::Take() {
    std::string text;
    if (pipe_ == nullptr) return text;
    std::fflush(stdout);
    DWORD ready = 0;
    while (PeekNamedPipe(pipe_, nullptr, 0, nullptr, &ready, nullptr) && ready > 0) {
        const size_t have = text.size();
        text.resize(have + ready);
        DWORD got = 0;
        if (!ReadFile(pipe_, text.data() + have, ready, &got, nullptr)) got = 0;
        text.resize(have + got);
        if (got == 0) break;
    }
    return text;
}

int OutputCatch::RunWith(HANDLE console, const char* command) {
    std::fflush(nullptr);
    HANDLE own = nullptr;
    const HANDLE process = GetCurrentProcess();
    const int console_fd =
        DuplicateHandle(process, console, process, &own, 0, TRUE, DUPLICATE_SAME_ACCESS)
            ? _open_osfhandle(reinterpret_cast<intptr_t>(own), _O_TEXT)
            : -1;
    if (console_fd >= 0) _dup2(console_fd, _fileno(stdout));
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    command_running_ = true;
    const int status = std::system(command);
    command_running_ = false;
    std::fflush(stdout);
    if (console_fd >= 0) {
        _dup2(pipe_fd_, _fileno(stdout));
        _close(console_fd);
    }
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    return status;
}

void OutputCatch::End() {
    if (pipe_ == nullptr) return;
    std::fflush(stdout);
    _dup2(saved_fd_, _fileno(stdout));
    _close(saved_fd_);
    _close(pipe_fd_);
    CloseHandle(pipe_);
    pipe_ = nullptr;
    pipe_fd_ = saved_fd_ = -1;
}

}  // namespace platform
