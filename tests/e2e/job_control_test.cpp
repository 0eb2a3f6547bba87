// The show as a job of an interactive shell in tmux: stopped with Ctrl-Z, sent on in the
// background with `bg`, brought back with `fg`. In the background it leaves the terminal alone
// (no picture, no mode change); in the foreground it takes the screen back, and the pause prompt
// is shown again after each return.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// A tmux server of its own with one 100x35 pane running an interactive bash.
class Tmux {
  public:
    Tmux() : dir_(folder_.path()) {
        Run("new-session -d -x 100 -y 35 " + Quoted("env PS1='$ ' bash --norc --noprofile -i"));
        // Job changes are reported at once, not at the next prompt.
        Keys("set -b", true);
    }
    ~Tmux() { Run("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string Run(const std::string& command) const {
        const std::string line = "tmux -f /dev/null -S " + dir_ + "/socket " + command + " 2>&1";
        std::string out;
        if (FILE* p = popen(line.c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    void Keys(const std::string& keys, bool enter = false) const {
        Run("send-keys -t 0 -l " + Quoted(keys));
        if (enter) Run("send-keys -t 0 Enter");
    }
    void Key(const std::string& name) const { Run("send-keys -t 0 " + name); }
    // "cursor alternate": "1 0" for a visible cursor on the main screen.
    std::string State() const {
        return Trim(Run("display -p -t 0 '#{cursor_flag} #{alternate_on}'"));
    }
    // The pane's text, with what has scrolled off it.
    std::string Text() const { return Run("capture-pane -p -t 0 -S -200"); }
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

  private:
    static std::string Trim(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    test::TempFolder folder_;
    std::string dir_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// `stty -a`: echo and line editing on.
bool EchoAndLineEditing(const std::string& modes) {
    return modes.find(" icanon ") != std::string::npos && modes.find(" echo ") != std::string::npos;
}

TEST(JobControl, BackgroundShowLeavesTheTerminalAloneAndForegroundTakesItBack) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_FAIL() << "tmux is not installed";
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    Tmux tmux;
    ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Text().find("$ ") != std::string::npos; }, 5s));
    tmux.Keys("cd " + dir + " && " + FIXTURE40_PROGRAM, true);
    ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.State() == "0 1"; }, 5s)) << tmux.State();

    // Ctrl-Z, then `bg`: the show goes on in the background, the terminal stays the shell's.
    tmux.Key("C-z");
    ASSERT_TRUE(tmux.WaitUntil([&] { return Count(tmux.Text(), "Stopped") == 1; }, 5s))
        << tmux.Text();
    tmux.Keys("bg", true);
    std::this_thread::sleep_for(500ms);
    const std::string in_background = tmux.Text();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(tmux.State(), "1 0");
    EXPECT_EQ(tmux.Text(), in_background) << "the show drew over the shell";

    // At its end the show waits for the foreground, stopped, before it says anything.
    ASSERT_TRUE(tmux.WaitUntil([&] { return Count(tmux.Text(), "Stopped") == 2; }, 6s))
        << tmux.Text();
    EXPECT_EQ(tmux.Text().find("Thanks for watching"), std::string::npos) << tmux.Text();

    // `fg`: the closing message and the prompt; Ctrl-Z and `fg` again: the prompt again.
    tmux.Keys("fg", true);
    ASSERT_TRUE(tmux.WaitUntil(
        [&] { return Count(tmux.Text(), test::kPausePrompt.substr(0, 31)) == 1; }, 5s))
        << tmux.Text();
    EXPECT_NE(tmux.Text().find("Thanks for watching"), std::string::npos);
    tmux.Key("C-z");
    ASSERT_TRUE(tmux.WaitUntil([&] { return Count(tmux.Text(), "Stopped") == 3; }, 5s))
        << tmux.Text();
    tmux.Keys("fg", true);
    ASSERT_TRUE(tmux.WaitUntil(
        [&] { return Count(tmux.Text(), test::kPausePrompt.substr(0, 31)) == 2; }, 5s))
        << tmux.Text();

    // A key ends it; the shell gets the terminal as it was, and so does the next command (the
    // shell keeps the modes a job leaves behind: interactive bash itself reads without echo).
    std::this_thread::sleep_for(200ms);
    tmux.Keys("x");
    std::this_thread::sleep_for(300ms);
    const test::TempFolder modes_folder;
    const std::string modes = modes_folder.path() + "/modes";
    tmux.Keys("echo status=$?; stty -a >" + modes, true);
    EXPECT_TRUE(
        tmux.WaitUntil([&] { return tmux.Text().find("status=0") != std::string::npos; }, 5s))
        << tmux.Text();
    EXPECT_EQ(tmux.State(), "1 0");
    ASSERT_TRUE(tmux.WaitUntil([&] { return Read(modes).find("echo") != std::string::npos; }, 5s));
    EXPECT_TRUE(EchoAndLineEditing(Read(modes))) << Read(modes);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

}  // namespace
