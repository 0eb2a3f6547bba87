#pragma once
// Watching a Windows program in Wine's console window, as its user does: a virtual X display,
// Wine's console window of a chosen size, screenshots taken while the program plays, each read
// back into the window's cells and judged against the show's frames.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console_window {

// A screenshot: 0xRRGGBB pixels, row after row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Reads an X window dump (xwd's format); throws std::runtime_error on one it cannot read.
Image ParseXwd(std::string_view bytes);

// The lines the window shows before the program starts: known text, from which the window's
// cell grid and font are learned, and which must be there again after the show.
std::vector<std::string> EarlierLines(int columns);

// Reads the window's cells from screenshots, having learned the grid and the glyphs from one
// showing EarlierLines() at the top of the window.
class CellReader {
  public:
    // Empty when the screenshot does not show the lines (yet); `why` says what was wrong.
    static std::optional<CellReader> Learn(const Image& image, int columns, int rows,
                                           std::string* why);
    // The window's rows; '?' for a cell that holds no glyph learned (the cursor, say).
    std::vector<std::string> Read(const Image& image) const;
    // The lightest pixel of a row: tells its text's colour.
    int RowLight(const Image& image, int row) const;
    // A row's pixels, cell by cell: the same for the same glyphs, learned or not.
    std::string RowInk(const Image& image, int row) const;

    int cell_width() const { return cell_width_; }
    int cell_height() const { return cell_height_; }
    int left() const { return left_; }
    int top() const { return top_; }

  private:
    std::string CellInk(const Image& image, int row, int column) const;
    char Recognise(const std::string& ink) const;

    int columns_ = 0, rows_ = 0;
    int left_ = 0, top_ = 0;  // pixel position of the top left cell
    int cell_width_ = 0, cell_height_ = 0;
    std::vector<std::pair<char, std::string>> glyphs_;
    mutable std::vector<std::pair<std::string, char>> seen_;  // small cache of recent cells
};

// What one screenshot shows.
enum class Seen {
    kFrame,           // exactly one frame of the show, where it belongs
    kTorn,            // two frames mixed, where the frame belongs
    kShifted,         // a frame (or two mixed) away from where it belongs
    kClippedWrongly,  // a frame where it belongs but cut at the wrong edges
    kBlank,           // nothing at all
    kClosing,         // the closing message and the prompt together
    kOther,           // anything else
};
const char* Name(Seen seen);

// Where the show's 80x30 picture belongs in a window: centred in a larger one, clipped from the
// top left in a smaller one.
struct Placement {
    int top = 0;
    int left = 0;
};
Placement PlaceFrame(int columns, int rows);

// Judges one screen (its rows) against the show's frames (each 2,400 characters).
// `frame` is set to the frame seen (for kFrame, kTorn, kShifted, kClippedWrongly).
Seen Judge(const std::vector<std::string>& screen, const std::vector<std::string>& frames,
           int* frame = nullptr);

// The frames of a frames text (each 2,400 characters, the line ends taken out).
std::vector<std::string> Frames(const std::string& text);

// A virtual X display of its own (Xvfb) of `width` x `height` pixels, gone with this object.
class VirtualDisplay {
  public:
    VirtualDisplay(int width, int height);
    // One that holds a console window of `columns` x `rows` cells of up to 8x16 pixels.
    static VirtualDisplay For(int columns, int rows);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }  // ":N"
    Image Screenshot() const;

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// What is needed to watch a program in Wine's console window that the place may lack: "" when
// all is there, else one line saying what is not.
std::string MissingConsoleWindowTools();
// Whether this machine runs 32-bit x86 code (tried with a tiny 32-bit program): "" when it does.
// For the benchmark, which is built without the tests' support.
std::string Missing32BitCode();

struct Play {
    std::string wine64;     // Wine's loader
    std::string prefix;     // the Wine prefix, with its server running
    std::string program;    // the Windows program
    std::string directory;  // where it runs
    std::vector<std::string> frames;
    int columns = 80, rows = 25;  // the console window's size
    double show_seconds = 10;     // how long the show lasts, for giving up
    // Ctrl-C instead of watching the show to its end: at the program's first change to the
    // window, or once frame `interrupt_frame` or a later one is seen whole.
    enum class Interrupt { kNever, kAtFirstChange, kAtFrame };
    Interrupt interrupt = Interrupt::kNever;
    int interrupt_frame = 0;
    // The console's code page ("65001", say), set before the earlier lines are shown.
    std::string code_page;
    // A line of the user's in UTF-8, shown an empty row below the earlier lines.
    std::string own_line;
    // The program's output redirected to a file in `directory` ("show.txt"): the show is not
    // watched, a key is pressed until the program has ended.
    bool piped = false;
    // Keeps the first screenshot from the show's middle frame on and the closing screen (xwd
    // bytes).
    bool keep_pictures = false;
    // Keys typed into the window during the show (xdotool's names), in order, each once the one
    // before it has been typed: at the first screenshot that shows frame `at_frame` or a later
    // one whole, or `after_ms` after the key before.
    struct Press {
        std::string key;
        int at_frame = -1;
        int after_ms = 0;
    };
    std::vector<Press> keys;
    // More of the program's environment (NAME=VALUE).
    std::vector<std::string> env;
};

// The line a paused show writes beside its picture.
inline constexpr std::string_view kPausedLine = "Paused: space to go on";

// A screenshot judged while the show played.
struct Shot {
    std::chrono::steady_clock::time_point at;
    Seen seen;
    int frame;         // for a frame
    bool paused_line;  // the paused line stood beside the picture (and was not judged with it)
};

struct Tally {
    int screenshots = 0;         // judged: from the show's first drawing to the closing screen
    int before_first_frame = 0;  // not judged: the start-up commands' words before the show
    int frames = 0;              // of which showed a frame whole and in place
    int torn = 0, shifted = 0, clipped_wrongly = 0, blank = 0, other = 0;
    int distinct_frames = 0;            // how many different frames were seen whole and in place
    int closing = 0;                    // screenshots of the closing screen before the key
    int closing_after_ms = 0;           // from the last screenshot of a frame to the first of those
    bool earlier_lines_back = false;    // after the key, the earlier lines where they were
    bool earlier_colours_back = false;  // and in the colours they had
    bool own_line_back = false;         // and the user's own line, drawn as it was
    bool any_frame_text = false;        // some screenshot showed any of a frame's rows
    std::string error;                  // what went wrong with the watching itself
    std::string first_wrong;            // the first screen that was not right, for reading
    std::vector<std::string> wrong;     // every screen that was not right (the first 100)
    std::string after;                  // the screen after the key (or after Ctrl-C)
    std::string middle_picture, closing_picture;  // xwd, with keep_pictures
    std::vector<Shot> shots;                      // each screenshot judged, in order
    std::vector<std::chrono::steady_clock::time_point> keys_typed;  // when each of Play::keys was
    int cells_left = 0, cells_top = 0, cells_width = 0, cells_height = 0;  // in the pictures
    std::string Counts() const;
};

// Plays the program in Wine's console window on `display` and watches it to the end.
Tally Watch(const VirtualDisplay& display, const Play& play);

}  // namespace console_window
