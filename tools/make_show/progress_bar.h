// A one-line progress bar on standard error, drawn only when that is a terminal.
#pragma once

#include <string>

namespace makeshow {

class ProgressBar {
  public:
    ProgressBar();  // on when standard error is a terminal
    explicit ProgressBar(bool enabled) : enabled_(enabled) {}
    ~ProgressBar() { Finish(); }

    // Shows `stage` done to `fraction` (0..1); redrawn only when the bar changes.
    void Show(const std::string& stage, double fraction);
    // Clears the line, so that messages after it start clean.
    void Finish();

  private:
    bool enabled_;
    bool drawn_ = false;
    std::string last_;
};

}  // namespace makeshow
