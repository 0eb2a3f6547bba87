/*
 * Watches /proc from a thread of its own and gathers the names of the processes in one session,
 * its leader left out. Look makes one pass, repeated after a pause of 5 ms, so a process that
 * lives only between two passes can be missed. Stop ends the thread and hands over the names.
 */
#include "session_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace test {

SessionProcesses::SessionProcesses(pid_t leader) : leader_(leader) {
    looker_ = std::thread([this] {
        while (!stop_) {
            Look();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

SessionProcesses::~SessionProcesses() {
    Stop();
}

std::vector<std::string> SessionProcesses::Stop() {
    stop_ = true;
    // The check lets the destructor call Stop again after a test has done so.
    if (looker_.joinable()) looker_.join();
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& entry : seen_) names.push_back(entry.second);
    return names;
}

void SessionProcesses::Look() {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == leader_) continue;
        // Read plainly: a process that ends meanwhile is simply not seen.
        const int fd = open((std::string("/proc/") + entry->d_name + "/stat").c_str(), O_RDONLY);
        if (fd < 0) continue;
        char buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        close(fd);
        if (n <= 0) continue;
        const std::string stat(buffer, static_cast<size_t>(n));
        // pid (name) state ppid pgrp session ... with the start time the 22nd field.
        const auto open = stat.find('(');
        // The last bracket is sought because a name may hold brackets itself: "(a) b)" gives "a)
        // b".
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        long session = 0;
        unsigned long long start = 0;
        // Counting starts at 3, as the pid and the name come before the cut.
        for (int i = 3; fields >> field; ++i) {
            if (i == 6) session = std::atol(field.c_str());
            if (i == 22) start = std::strtoull(field.c_str(), nullptr, 10);
        }
        if (session != leader_) continue;
        std::lock_guard lock(mutex_);
        // The start time is part of the key, so a pid used again counts as another process.
        seen_.emplace(std::make_pair(static_cast<pid_t>(pid), start),
                      stat.substr(open + 1, close - open - 1));
    }
    closedir(proc);
}

}  // namespace test
