/*
 * Runs a command in a private tmux server and turns a coloured capture of its pane into a grid of
 * cells. The constructor, the destructor and callers all go through Run, which names the pane's
 * own socket on the tmux command line. ParseCapture walks a capture's text once, carrying the
 * current foreground from cell to cell and across line breaks.
 */
#include "tmux_pane.h"

#include <cstdio>
#include <sstream>

namespace test {
namespace {

// Each pane has a server of its own: a new one never meets the last one still ending.
int panes = 0;

}  // namespace

TmuxPane::TmuxPane(const std::string& folder, const std::string& command, int columns, int rows)
    : socket_(folder + "/tmux-" + std::to_string(++panes)) {
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    Run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
        quoted + "'");
}

TmuxPane::~TmuxPane() {
    Run("kill-server");
}

std::string TmuxPane::Run(const std::string& command) const {
    std::string out;
    // Error messages are merged into the output, so a caller sees them there; the exit status is
    // dropped.
    const std::string line = "tmux -f /dev/null -S " + socket_ + " " + command + " 2>&1";
    if (FILE* p = popen(line.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

ColouredScreen ParseCapture(const std::string& capture, int columns) {
    ColouredScreen screen;
    std::string fg;
    screen.rows.emplace_back();
    screen.colours.emplace_back();
    for (size_t i = 0; i < capture.size(); ++i) {
        if (capture[i] == '\n') {
            screen.rows.emplace_back();
            screen.colours.emplace_back();
        } else if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            const size_t end = capture.find('m', i);
            std::vector<std::string> params;
            std::stringstream all(capture.substr(i + 2, end - i - 2));
            for (std::string p; std::getline(all, p, ';');) params.push_back(p);
            for (size_t k = 0; k < params.size(); ++k) {
                const std::string& p = params[k];
                if (p == "0" || p == "39" || p.empty()) fg.clear();
                if (p.size() == 2 && (p[0] == '3' || p[0] == '9') && p[1] >= '0' && p[1] <= '7') {
                    fg = p;
                }
                // An extended colour takes its arguments along: 38;2;10;20;30 gives "2;10;20;30"
                // and skips four, 38;5;31 gives "5;31" and skips two. A background is skipped the
                // same way but not kept, or the 31 in 48;5;31 would be read as a foreground.
                if (p == "38" || p == "48") {
                    const size_t n = k + 1 < params.size() && params[k + 1] == "2" ? 4 : 2;
                    std::string colour;
                    for (size_t j = k + 1; j <= k + n && j < params.size(); ++j) {
                        colour += (colour.empty() ? "" : ";") + params[j];
                    }
                    if (p == "38") fg = colour;
                    k += n;
                }
            }
            if (end == std::string::npos) break;
            i = end;
        } else {
            screen.rows.back() += capture[i];
            screen.colours.back().push_back(fg);
        }
    }
    // Text and colours are padded together, so both keep one entry per cell; longer rows are not
    // cut.
    for (size_t r = 0; r < screen.rows.size(); ++r) {
        if (screen.rows[r].size() >= size_t(columns)) continue;
        screen.rows[r].resize(size_t(columns), ' ');
        screen.colours[r].resize(size_t(columns));
    }
    return screen;
}

}  // namespace test
