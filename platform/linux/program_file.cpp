#include "program_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string ExecPath() {
    const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return path != nullptr ? path : "";
}

// What /proc/self/exe stands for, to name it in a message.
std::string ProcExeName() {
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n > 0) return std::string(target, static_cast<size_t>(n));
    const std::string exec = ExecPath();
    return exec.empty() ? "/proc/self/exe" : exec;
}

bool HoldsMedia(const std::vector<program_media::FileSection>& sections) {
    return std::any_of(sections.begin(), sections.end(), [](const program_media::FileSection& s) {
        return program_media::ParseMediaSectionName(s.name).has_value();
    });
}

// `path` mapped and read; `name` is how the message names it.
ProgramFile Open(const std::string& path, const std::string& name) {
    ProgramFile file{name, {}, {}, ""};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.fault = std::string("cannot read its show (") + std::strerror(errno) + ")";
        return file;
    }
    struct stat info;
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    const int error = errno;
    close(fd);
    if (mapped == MAP_FAILED) {
        file.fault = std::string("cannot read its show (") + std::strerror(error) + ")";
        return file;
    }
    const std::span<const unsigned char> bytes(static_cast<const unsigned char*>(mapped),
                                               static_cast<size_t>(info.st_size));
    file.sections = program_media::ElfSections(bytes);
    file.fault = program_media::ElfSectionsFault(bytes);
    if (file.fault.empty() && !HoldsMedia(file.sections))
        file.fault = "its show is missing (no media sections: was it stripped?)";
    if (!file.fault.empty()) {
        munmap(mapped, bytes.size());
        file.sections.clear();
        return file;
    }
    file.bytes = bytes;
    return file;
}

ProgramFile Find() {
    struct Candidate {
        std::string path, name;
    };
    // The path the system was asked to run names the program as the user did (the C library
    // sets it to the program's when the loader runs it); the kernel's link serves where it
    // cannot be opened again (a program run from a descriptor).
    std::vector<Candidate> candidates;
    if (const std::string exec = ExecPath(); !exec.empty()) candidates.push_back({exec, exec});
    candidates.push_back({"/proc/self/exe", ProcExeName()});
    // The first one names the program itself; its fault is the one to tell.
    ProgramFile first;
    for (size_t i = 0; i < candidates.size(); ++i) {
        ProgramFile file = Open(candidates[i].path, candidates[i].name);
        if (file.fault.empty()) return file;
        if (i == 0) first = std::move(file);
    }
    return first;
}

}  // namespace

const ProgramFile& TheProgramFile() {
    static const ProgramFile* file = new ProgramFile(Find());
    return *file;
}
