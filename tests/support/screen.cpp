/*
 * Plays terminal output onto a grid of cells so that tests can ask what would be on the screen.
 * Feed takes the bytes one at a time through a small state machine: text goes to Put, finished
 * control sequences go to Csi, and strings for the terminal itself are dropped. The state outlives
 * the call, so a sequence may be split between two Feeds. Put, LineFeed and Csi share the cursor,
 * the colours and the pending wrap, and write to whichever of the main and alternate grids is in
 * use.
 */
#include "screen.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace test {

Screen::Screen(int columns, int rows) : columns_(columns), rows_(rows) {
    Blank(main_);
    Blank(alt_);
}

void Screen::Blank(Grid& grid) {
    grid.assign(static_cast<size_t>(rows_), std::vector<Cell>(static_cast<size_t>(columns_)));
}

// Both grids change, the hidden one too. Text is cut or padded at the right and bottom, not
// wrapped anew. The cursor must stay inside, as Put indexes with it: going from 24 rows to 10, row
// 20 becomes 9.
void Screen::Resize(int columns, int rows) {
    for (Grid* g : {&main_, &alt_}) {
        g->resize(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(columns)));
        for (auto& row : *g) row.resize(static_cast<size_t>(columns));
    }
    columns_ = columns;
    rows_ = rows;
    row_ = std::min(row_, rows_ - 1);
    column_ = std::min(column_, columns_ - 1);
    wrap_pending_ = false;
}

std::string Screen::Row(int row) const {
    std::string out;
    for (const Cell& c : grid()[static_cast<size_t>(row)]) out += c.ch;
    return out;
}

std::string Screen::Text() const {
    std::vector<std::string> lines;
    for (int r = 0; r < rows_; ++r) {
        std::string line = Row(r);
        // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

int Screen::Foreground(int row, int column) const {
    return grid()[static_cast<size_t>(row)][static_cast<size_t>(column)].fg;
}
int Screen::Background(int row, int column) const {
    return grid()[static_cast<size_t>(row)][static_cast<size_t>(column)].bg;
}

std::vector<std::string> Screen::Snapshot() const {
    std::vector<std::string> rows;
    for (int r = 0; r < rows_; ++r) rows.push_back(Row(r));
    return rows;
}

// The column stays as it is; only '\r' or a wrap returns it to 0. On the last row the top row is
// dropped and a blank one added, which counts as a scroll.
void Screen::LineFeed() {
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    Grid& g = grid();
    g.erase(g.begin());
    g.emplace_back(static_cast<size_t>(columns_));
    ++scrolls_;
}

// The wrap waits for the next character. With 80 columns the 80th lands in column 79 and only sets
// the flag; the 81st moves to the next row first. So filling the bottom right cell does not scroll
// by itself. Without autowrap, further characters overwrite the last cell.
void Screen::Put(char ch) {
    if (wrap_pending_) {
        column_ = 0;
        LineFeed();
        wrap_pending_ = false;
    }
    Cell& cell = grid()[static_cast<size_t>(row_)][static_cast<size_t>(column_)];
    cell = {ch, fg_, bg_};
    if (column_ + 1 < columns_) {
        ++column_;
    } else if (autowrap_) {
        wrap_pending_ = true;
    }
}

void Screen::Csi(const std::string& params, char final) {
    const bool private_mode = !params.empty() && params[0] == '?';
    std::vector<int> n;
    std::stringstream in(private_mode ? params.substr(1) : params);
    std::string part;
    while (std::getline(in, part, ';')) n.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    // A parameter that is absent or 0 takes the fallback: "H" alone goes to row 0, column 0, and
    // "3;10H" to row 2, column 9, since the sequences count from 1.
    auto arg = [&](size_t i, int fallback) { return i < n.size() && n[i] != 0 ? n[i] : fallback; };
    if (private_mode && (final == 'h' || final == 'l')) {
        const bool on = final == 'h';
        for (int mode : n) {
            if (mode == 25) cursor_visible_ = on;
            if (mode == 7) autowrap_ = on;
            if (mode == 2026) {
                // An end without a begin before it records nothing.
                if (!on && in_update_) updates_.push_back(Snapshot());
                in_update_ = on;
            }
            // A repeated switch is ignored. Otherwise a second "on" would overwrite the saved
            // cursor and blank the alternate screen in use.
            if (mode == 1049 && on != alternate_) {
                if (on) {
                    saved_row_ = row_;
                    saved_column_ = column_;
                    alternate_ = true;
                    Blank(alt_);
                } else {
                    alternate_ = false;
                    row_ = saved_row_;
                    column_ = saved_column_;
                }
            }
        }
        return;
    }
    // Without this, a character written after a cursor move would first wrap to the next row
    // instead of landing where the move put it.
    wrap_pending_ = false;
    switch (final) {
        case 'H':
        case 'f':
            row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
            column_ = std::clamp(arg(1, 1) - 1, 0, columns_ - 1);
            break;
        case 'J': {
            // 0: cursor to end, 1: start to cursor, 2: everything.
            const int mode = n.empty() ? 0 : n[0];
            for (int r = 0; r < rows_; ++r) {
                for (int c = 0; c < columns_; ++c) {
                    // `before` leaves out the cursor's own cell, which modes 0 and 1 both erase.
                    // With the cursor at row 2, column 5, mode 0 starts at that cell and mode 1
                    // ends with it. Erased cells take the current colours.
                    const bool before = r < row_ || (r == row_ && c < column_);
                    if (mode == 2 || (mode == 0 && !before) ||
                        (mode == 1 && (before || (r == row_ && c == column_)))) {
                        grid()[static_cast<size_t>(r)][static_cast<size_t>(c)] = {' ', fg_, bg_};
                    }
                }
            }
            break;
        }
        case 'K': {
            const int mode = n.empty() ? 0 : n[0];
            auto& row = grid()[static_cast<size_t>(row_)];
            for (int c = 0; c < columns_; ++c) {
                if (mode == 2 || (mode == 0 && c >= column_) || (mode == 1 && c <= column_)) {
                    row[static_cast<size_t>(c)] = {' ', fg_, bg_};
                }
            }
            break;
        }
        case 'm':
            if (n.empty()) n.push_back(0);
            for (int v : n) {
                if (v == 0) {
                    fg_ = 39;
                    bg_ = 49;
                } else if ((v >= 30 && v <= 39) || (v >= 90 && v <= 97)) {
                    fg_ = v;
                } else if ((v >= 40 && v <= 49) || (v >= 100 && v <= 107)) {
                    bg_ = v;
                }
            }
            break;
        default:
            break;
    }
}

void Screen::Feed(std::string_view bytes) {
    for (char ch : bytes) {
        switch (state_) {
            case State::kText:
                if (ch == '\x1b') {
                    state_ = State::kEscape;
                } else if (ch == '\r') {
                    column_ = 0;
                    wrap_pending_ = false;
                } else if (ch == '\n') {
                    LineFeed();
                    wrap_pending_ = false;
                } else if (ch == '\b') {
                    if (column_ > 0) --column_;
                } else if (static_cast<unsigned char>(ch) >= 0x20) {
                    Put(ch);
                }
                break;
            case State::kEscape:
                if (ch == '[') {
                    state_ = State::kCsi;
                    params_.clear();
                } else if (ch == ']') {
                    state_ = State::kOsc;
                } else {
                    state_ = State::kText;
                }
                break;
            case State::kOsc:
                // A title or other string for the terminal itself: ends with BEL or ESC \.
                if (ch == '\a') state_ = State::kText;
                if (ch == '\x1b') state_ = State::kEscape;
                break;
            case State::kCsi:
                if (ch >= 0x40 && ch <= 0x7E) {
                    Csi(params_, ch);
                    state_ = State::kText;
                } else if (ch == '\x1b') {
                    state_ = State::kEscape;
                } else {
                    params_ += ch;
                }
                break;
        }
    }
}

}  // namespace test
