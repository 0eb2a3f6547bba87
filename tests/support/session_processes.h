#pragma once
// The processes a program starts, seen by looking through /proc every few milliseconds while it
// runs (the system keeps no count): every process of the session that the program leads.

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

class SessionProcesses {
  public:
    explicit SessionProcesses(pid_t leader);
    ~SessionProcesses();
    SessionProcesses(const SessionProcesses&) = delete;
    SessionProcesses& operator=(const SessionProcesses&) = delete;

    // Stops looking; the names of the processes seen in the session besides its leader.
    std::vector<std::string> Stop();

  private:
    void Look();

    const pid_t leader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::pair<pid_t, unsigned long long>, std::string> seen_;  // (pid, start) -> name
    std::thread looker_;
};

}  // namespace test
