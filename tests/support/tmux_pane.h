#pragma once
// A tmux server of a test's own with one pane running a command, and the pane read back with
// each cell's foreground colour.

#include <string>
#include <vector>

namespace test {

class TmuxPane {
  public:
    // Starts `command` (a shell command line) in a pane of `columns` x `rows`, its server's socket
    // in `folder`.
    TmuxPane(const std::string& folder, const std::string& command, int columns, int rows);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // A tmux command on this server; its output.
    std::string Run(const std::string& command) const;

  private:
    std::string socket_;
};

// A screen as `tmux capture-pane -p -e` prints it: each row at least `columns` cells (tmux
// leaves out the blanks at the ends), each cell's foreground: "" for the default, else the SGR
// colour: "31", "97", or after 38, "2;R;G;B" or "5;N".
struct ColouredScreen {
    std::vector<std::string> rows;
    std::vector<std::vector<std::string>> colours;
};
ColouredScreen ParseCapture(const std::string& capture, int columns);

}  // namespace test
