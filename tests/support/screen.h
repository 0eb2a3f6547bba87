#pragma once
// A small terminal emulator: enough of a VT/xterm screen to check what a user would see.

#include <string>
#include <string_view>
#include <vector>

namespace test {

class Screen {
  public:
    Screen(int columns, int rows);

    void Feed(std::string_view bytes);
    void Resize(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::string Row(int row) const;
    // The screen's text: rows without trailing blanks, trailing empty rows left out.
    std::string Text() const;
    // Colours of a cell as SGR numbers (39/49 for the defaults).
    int Foreground(int row, int column) const;
    int Background(int row, int column) const;

    bool alternate() const { return alternate_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool autowrap() const { return autowrap_; }
    bool default_colours() const { return fg_ == 39 && bg_ == 49; }
    int scrolls() const { return scrolls_; }

    // The screen as it stood at the end of each synchronized update.
    const std::vector<std::vector<std::string>>& updates() const { return updates_; }

  private:
    struct Cell {
        char ch = ' ';
        int fg = 39;
        int bg = 49;
    };
    using Grid = std::vector<std::vector<Cell>>;

    void Put(char ch);
    void LineFeed();
    void Csi(const std::string& params, char final);
    void Blank(Grid& grid);
    std::vector<std::string> Snapshot() const;

    int columns_;
    int rows_;
    Grid main_;
    Grid alt_;
    bool alternate_ = false;
    int row_ = 0, column_ = 0;
    int saved_row_ = 0, saved_column_ = 0;
    bool wrap_pending_ = false;
    bool cursor_visible_ = true;
    bool autowrap_ = true;
    bool in_update_ = false;
    int fg_ = 39, bg_ = 49;
    int scrolls_ = 0;
    std::vector<std::vector<std::string>> updates_;

    enum class State { kText, kEscape, kCsi, kOsc } state_ = State::kText;
    std::string params_;

    Grid& grid() { return alternate_ ? alt_ : main_; }
    const Grid& grid() const { return alternate_ ? alt_ : main_; }
};

}  // namespace test
