/*
 * Points the stream's descriptor at a pipe and keeps a duplicate of the old one; Take empties the
 * pipe, Lend and Resume switch to a console and back, End restores the duplicate. A null pipe_
 * means nothing is caught, and all but Begin then return at once. Each switch flushes first, so
 * buffered text goes where the stream pointed when it was written.
 */
#include "output_catch.h"

#include <fcntl.h>
#include <io.h>

namespace platform {
namespace {

// Room for everything written between two frames (a frame is 2,400 characters); a write that
// found the pipe full would wait for a reader that never comes.
constexpr DWORD kPipeBytes = 1 << 16;

}  // namespace

bool OutputCatch::Begin() {
    HANDLE write_end = nullptr;
    if (!CreatePipe(&pipe_, &write_end, nullptr, kPipeBytes)) return false;
    std::fflush(stream_);
    pipe_fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY);
    saved_fd_ = _dup(_fileno(stream_));
    if (pipe_fd_ < 0 || saved_fd_ < 0 || _dup2(pipe_fd_, _fileno(stream_)) != 0) {
        // The descriptor owns write_end once made, so closing it closes the handle; only without
        // one is the handle closed directly.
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
    std::fflush(stream_);
    DWORD ready = 0;
    // Reading an empty pipe would block, so only what is ready is read. A failed read trims the
    // text back to its earlier length and ends the loop.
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

void OutputCatch::Lend(HANDLE console) {
    if (pipe_ == nullptr) return;
    std::fflush(stream_);
    HANDLE own = nullptr;
    const HANDLE process = GetCurrentProcess();
    // A duplicate, because Resume's _close closes the handle under the descriptor: the caller's
    // console handle must outlive it.
    lent_fd_ = DuplicateHandle(process, console, process, &own, 0, TRUE, DUPLICATE_SAME_ACCESS)
                   ? _open_osfhandle(reinterpret_cast<intptr_t>(own), _O_TEXT)
                   : -1;
    if (lent_fd_ >= 0) _dup2(lent_fd_, _fileno(stream_));
    SetStdHandle(standard_handle_, console);
}

void OutputCatch::Resume() {
    if (pipe_ == nullptr) return;
    std::fflush(stream_);
    if (lent_fd_ >= 0) {
        _dup2(pipe_fd_, _fileno(stream_));
        _close(lent_fd_);
        lent_fd_ = -1;
    }
    SetStdHandle(standard_handle_, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))));
}

void OutputCatch::End() {
    if (pipe_ == nullptr) return;
    std::fflush(stream_);
    // Text still in the pipe is lost here, so Take has to come before End.
    _dup2(saved_fd_, _fileno(stream_));
    _close(saved_fd_);
    _close(pipe_fd_);
    CloseHandle(pipe_);
    pipe_ = nullptr;
    pipe_fd_ = saved_fd_ = -1;
}

}  // namespace platform
