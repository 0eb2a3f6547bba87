/*
 * Draws a stage name, a bar and a percentage over one terminal line, keeping the text last drawn
 * both to skip identical redraws and to know how many columns to blank.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace makeshow {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar() : enabled_(isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Show(const std::string& stage, double fraction) {
    if (!enabled_) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Truncated rather than rounded: 0.99 fills 39 of the 40 places, and only 1.0 closes the bar.
    const int filled = static_cast<int>(fraction * kBarWidth);
    char line[128];
    std::snprintf(line, sizeof line, "\r%-7s [%s%s] %3d%%", stage.c_str(),
                  std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '.').c_str(),
                  static_cast<int>(fraction * 100));
    if (line == last_) return;
    last_ = line;
    std::fputs(line, stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(last_.size()), "");
    std::fflush(stderr);
    drawn_ = false;
    last_.clear();
}

}  // namespace makeshow
