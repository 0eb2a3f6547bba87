/*
 * Builds strings of escape sequences and leaves the writing of them to the caller. Paint compares
 * the console with a record of what earlier paints sent, emits one stretch for each visible row
 * that differs, and updates the record as it goes; the bytes it returns must therefore reach the
 * terminal, or record and screen part. Note takes the picture's size from that same record, so it
 * belongs after a Paint.
 */
#include "terminal_painter.h"

#include <algorithm>

#include "console_placement.h"

namespace platform {
namespace {

// Begin and end of a synchronized update: the terminal shows the result at once, never the
// half-drawn screen. Terminals that do not know it ignore it.
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";

// `row` and `column` count from 0, the terminal from 1: row 5, column 14 is sent as 6;15.
void MoveTo(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

}  // namespace

std::string TerminalPainter::Pen(CellColour colour) const {
    if (colour == kConsoleColour) return colours_;
    if (!true_colour_) return "\x1b[38;5;" + std::to_string(Nearest256(colour)) + 'm';
    // Red is the high byte: 0xFF8000 gives 255;128;0.
    return "\x1b[38;2;" + std::to_string(colour >> 16 & 0xFF) + ';' +
           std::to_string(colour >> 8 & 0xFF) + ';' + std::to_string(colour & 0xFF) + 'm';
}

void TerminalPainter::SetTerminalSize(int columns, int rows) {
    if (columns == terminal_columns_ && rows == terminal_rows_) return;
    terminal_columns_ = std::max(columns, 1);
    terminal_rows_ = std::max(rows, 1);
    full_repaint_ = true;
}

std::string TerminalPainter::Paint(const VirtualConsole& console) {
    const int rows = console.rows();
    const int columns = console.columns();
    const ConsolePlacement place = PlaceConsole(columns, rows, terminal_columns_, terminal_rows_);
    const int top = place.top;
    const int left = place.left;
    const int visible_rows = place.rows;
    const int visible_columns = place.columns;

    std::string out = kBeginUpdate;
    out += colours_;
    bool changed = full_repaint_ || static_cast<int>(shown_.size()) != rows ||
                   shown_.front().size() != static_cast<size_t>(columns);
    if (changed) {
        out += "\x1b[2J";
        // The record becomes the blank screen that the clear leaves, so the comparison below sends
        // only cells that are not plain blanks.
        shown_.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' '));
        shown_colours_.assign(
            static_cast<size_t>(rows),
            std::vector<CellColour>(static_cast<size_t>(columns), kConsoleColour));
        full_repaint_ = false;
        note_width_ = 0;  // the clear took it away
    }
    // Follows the colour the terminal was last told, across rows too, so a sequence goes out only
    // where the colour changes.
    CellColour pen = kConsoleColour;
    for (int r = 0; r < visible_rows; ++r) {
        const std::string& want = console.Row(r);
        const std::vector<CellColour>& want_colours = console.RowColours(r);
        std::string& have = shown_[static_cast<size_t>(r)];
        std::vector<CellColour>& have_colours = shown_colours_[static_cast<size_t>(r)];
        auto same = [&](int c) {
            return want[static_cast<size_t>(c)] == have[static_cast<size_t>(c)] &&
                   want_colours[static_cast<size_t>(c)] == have_colours[static_cast<size_t>(c)];
        };
        int first = 0;
        while (first < visible_columns && same(first)) ++first;
        if (first == visible_columns) continue;
        changed = true;
        // Needs no lower bound: the cell at `first` differs, so the loop stops there at the
        // latest.
        int last = visible_columns - 1;
        while (same(last)) --last;
        MoveTo(out, top + r, left + first);
        // Unchanged cells inside the stretch are sent again, which spares a second cursor move:
        // "abcde" turning into "aXcYe" sends "XcY" from column 1.
        for (int c = first; c <= last; ++c) {
            const CellColour colour = want_colours[static_cast<size_t>(c)];
            if (colour != pen) out += Pen(pen = colour);
            out += want[static_cast<size_t>(c)];
            have[static_cast<size_t>(c)] = want[static_cast<size_t>(c)];
            have_colours[static_cast<size_t>(c)] = colour;
        }
    }
    if (pen != kConsoleColour) out += colours_;
    // The opening sequences gathered so far are dropped, so an unchanged picture costs no output.
    if (!changed) return {};
    out += kEndUpdate;
    return out;
}

}  // namespace platform

namespace platform {

std::string TerminalPainter::Note(const std::string& text) {
    std::string out = kBeginUpdate;
    out += colours_;
    // The old note is blanked at its remembered place and width, since the new text may be shorter
    // or find no room.
    if (note_width_ > 0) {
        MoveTo(out, note_row_, note_column_);
        out.append(static_cast<size_t>(note_width_), ' ');
        note_width_ = 0;
    }
    const int rows = static_cast<int>(shown_.size());
    const int columns = rows > 0 ? static_cast<int>(shown_.front().size()) : 0;
    const ConsolePlacement place = PlaceConsole(columns, rows, terminal_columns_, terminal_rows_);
    const int width = std::min(static_cast<int>(text.size()), terminal_columns_);
    // `rows` is the console's full height, not the visible part: 24 rows at top 0 need a terminal
    // of at least 25.
    if (width > 0 && place.top + rows < terminal_rows_) {
        note_row_ = place.top + rows;
        // A picture 80 wide at left 10 puts a 22 wide note at column 39; the clamps keep a note
        // wider than the picture within the terminal.
        note_column_ = std::max(place.left + (columns - width) / 2, 0);
        note_column_ = std::min(note_column_, terminal_columns_ - width);
        note_width_ = width;
        MoveTo(out, note_row_, note_column_);
        out.append(text, 0, static_cast<size_t>(width));
    }
    out += kEndUpdate;
    return out;
}

}  // namespace platform
