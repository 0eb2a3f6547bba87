/*
 * Runs a Windows program in Wine's console window on a virtual X display and judges from
 * screenshots whether its picture is right. Watch prints known lines in the window first, and
 * CellReader::Learn works out the cell grid and the glyphs from them; this has to succeed before
 * the program is let go. After that, screenshots pass through ParseXwd, CellReader::Read and
 * Judge, and the verdicts add up in a Tally. The display has to outlive the console drawn on it,
 * and whoever starts a process with Start also has to wait for it.
 */
#include "console_window.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "show_format.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace console_window {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using show_format::kColumns;
using show_format::kRows;

// ---- processes ----------------------------------------------------------------------------

std::vector<std::string> WithEnvironment(const std::vector<std::string>& extra) {
    // Copies this process's environment without the entries that `extra` sets anew, then appends
    // `extra`, so a replaced name does not appear twice with two values.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so that setting DISPLAY= does not also drop a longer name
        // beginning with DISPLAY. An entry without "=" gives an empty name (npos + 1 is 0), which
        // matches whatever `extra` holds, and is left out unless `extra` is empty.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra) replaced |= x.starts_with(name);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Starts `args` with standard input from /dev/null, standard output to `out_fd` (or /dev/null)
// and standard error to /dev/null.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& directory = "", int out_fd = -1, int keep_fd = -1) {
    // Made before the fork. The child's envp points into these strings, which have to stay alive
    // until exec replaces the process.
    std::vector<std::string> envs = WithEnvironment(env);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        // A descriptor made by dup2 does not close on exec, so a pipe opened with O_CLOEXEC still
        // serves as the new program's output.
        dup2(out_fd >= 0 ? out_fd : null, 1);
        dup2(null, 2);
        // Clears close-on-exec, so the program finds this descriptor open under the same number,
        // which can then be passed to it as an argument.
        if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
        // _exit, not exit: the child is a copy of this process and must not run its exit handlers
        // or flush its buffered output a second time. Status 126 or 127 tells the parent, as a
        // shell would, that the program did not run.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        // An ignored signal stays ignored across exec. With the defaults back, the SIGTERM sent
        // later to end a child has its usual effect.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) signal(s, SIG_DFL);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        // PATH is searched as this process has it, not as `env` may set it.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Runs `args` to its end; its standard output, and its status in `status`.
std::string Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                int* status = nullptr) {
    // Reads the output to its end before waiting. The other way round, a child that writes more
    // than the pipe holds would block on its write while this process blocks in waitpid.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = Start(args, env, "", out[1]);
    // While this copy of the write end is open, read cannot report the end of the output, and the
    // loop below would hang.
    close(out[1]);
    std::string text;
    char buffer[1 << 16];
    // The end comes when every process holding the write end has closed it, so a grandchild that
    // inherited the output can delay the return beyond the child's own end.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    // This is the raw value from waitpid: 0 means a normal exit with status 0, and other values
    // need WIFEXITED and its kin to read.
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    if (status != nullptr) *status = wait_status;
    return text;
}

// Waits up to `timeout` for `pid` to end; whether it did.
bool WaitEnd(pid_t pid, std::chrono::milliseconds timeout) {
    // Polls every 20 ms, and looks at least once even with a zero timeout. On true the process has
    // been reaped and its pid must not be used again; on false the caller still has to end it and
    // wait for it.
    const Clock::time_point end = Clock::now() + timeout;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return false;
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last directory has no colon after it, so npos is cut to the length. In
        // "/usr/bin:/bin" the ends are 8 and 13; `start` then becomes 14, past the length of 13,
        // and the loop ends.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A file of /proc; empty once its process has gone (reading it then fails).
std::string ProcFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fd);
    // A read error discards what was read so far, so callers do not act on half a file.
    return n < 0 ? std::string() : text;
}

// The Wine process of a program named `program_name` in `prefix`, or -1: Wine shows a program's
// Windows path as its command line.
pid_t FindProgram(const std::string& program_name, const std::string& prefix) {
    // Walks the process directories and stops at the first whose command line and environment both
    // match. The result is a snapshot: the process may end at any moment after it.
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return -1;
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        const std::string line = ProcFile(dir + "/cmdline");
        // Arguments in cmdline are separated by NUL bytes, and the first one is compared. The
        // backslash in front makes it match a whole file name: "Z:\\dir\\show.exe" ends with
        // "\\show.exe", "Z:\\dir\\myshow.exe" does not.
        if (!line.substr(0, line.find('\0')).ends_with("\\" + program_name)) continue;
        const std::string env = ProcFile(dir + "/environ");
        // The NUL that ends the entry is part of the search, so prefix /tmp/a does not match a
        // process running in /tmp/ab. This keeps Wine programs of other prefixes out.
        if (env.find(std::string("WINEPREFIX=") + prefix + '\0') == std::string::npos) continue;
        found = pid_t(std::atoi(entry->d_name));
        break;
    }
    closedir(proc);
    return found;
}

// ---- pictures -----------------------------------------------------------------------------

std::uint32_t Card32(std::string_view bytes, size_t at) {
    // Joins four bytes, most significant first: 00 00 01 02 gives 258. The caller has to make sure
    // that at + 3 lies inside `bytes`.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Counts the zero bits below a colour mask: 0x00ff00 gives 8. A zero mask gives 0; without that
// test the loop would not end.
int Shift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// How lit a pixel is: its brightest channel.
unsigned char Light(std::uint32_t rgb) {
    // For 0xc08040 this is 0xc0, or 192. Taking the brightest channel lets coloured text count as
    // ink as white text does.
    return static_cast<unsigned char>(std::max({rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff}));
}

constexpr unsigned char kInk = 96;  // a pixel at least this light is ink

}  // namespace

// Turns an X window dump into pixels of the form 0xRRGGBB, row after row from the top. The sizes
// in the header are checked against the data before a pixel is read; a dump that does not fit
// throws std::runtime_error, as does the empty output of an xwd that failed.
Image ParseXwd(std::string_view bytes) {
    // The 25 header words read below take 4 bytes each.
    if (bytes.size() < 100) throw std::runtime_error("xwd: too short");
    std::uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = Card32(bytes, size_t(i) * 4);
    const std::uint32_t header_size = h[0], format = h[2], width = h[4], height = h[5];
    const std::uint32_t byte_order = h[7], bits_per_pixel = h[11], bytes_per_line = h[12];
    const std::uint32_t red = h[14], green = h[15], blue = h[16], colours = h[19];
    if (h[1] != 7 || format != 2) throw std::runtime_error("xwd: not a version 7 ZPixmap");
    if (width == 0 || width > 16384 || height == 0 || height > 16384) {
        throw std::runtime_error("xwd: bad size");
    }
    // Some servers say 24 bits a pixel and store 32.
    const std::uint32_t pixel_bytes =
        bytes_per_line >= width * 4 ? 4 : (bytes_per_line >= width * 3 ? 3 : bits_per_pixel / 8);
    // The bytes of a pixel come from the row's length: at 640 pixels, 2560 bytes a row mean 4 and
    // 1920 mean 3. A shorter row falls back on the stated bits.
    if (pixel_bytes < 3 || bits_per_pixel < 24) throw std::runtime_error("xwd: not true colour");
    // The pixels come after the header, whose stated size includes the window's name, and a colour
    // table of 12 bytes an entry.
    const size_t data = size_t(header_size) + size_t(colours) * 12;
    // Widened to size_t before multiplying, as the product of two 32-bit values could wrap and let
    // a short dump pass.
    if (bytes.size() < data + size_t(bytes_per_line) * height) {
        throw std::runtime_error("xwd: pixels cut short");
    }
    Image image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(size_t(width) * height);
    const int rs = Shift(red), gs = Shift(green), bs = Shift(blue);
    for (std::uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = reinterpret_cast<const unsigned char*>(bytes.data()) + data +
                                   size_t(y) * bytes_per_line;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + size_t(x) * pixel_bytes;
            std::uint32_t v = 0;
            for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
                // Byte order 0 means least significant first: bytes 40 80 c0 00 become 0x00c08040.
                // Otherwise the first byte goes to the top.
                v |= std::uint32_t(p[i]) << (byte_order == 0 ? 8 * i : 8 * (pixel_bytes - 1 - i));
            }
            image.pixels[size_t(y) * width + x] =
                ((v & red) >> rs) << 16 | ((v & green) >> gs) << 8 | ((v & blue) >> bs);
        }
    }
    return image;
}

// ---- reading cells --------------------------------------------------------------------------

std::vector<std::string> EarlierLines(int columns) {
    // First a row of "#" in every other column (the cells' width), then each printable
    // character with a blank on either side; every row starts with "#" (the cells' height).
    std::vector<std::string> lines{std::string(size_t(columns - 1), ' ')};
    // At 80 columns the row is 79 characters long with marks at 0, 2, ... 78, forty in all. One
    // column stays free so that the line does not reach the window's edge and wrap.
    for (int c = 0; c < columns - 1; c += 2) lines[0][size_t(c)] = '#';
    std::string line = "#";
    // The 94 characters from "!" to "~" go 39 to a line, since 1 + 39 * 2 is 79. That makes lines
    // of 39, 39 and 16 characters, four lines together with the row of marks.
    for (char ch = '!'; ch <= '~'; ++ch) {
        if (line.size() + 2 > 79) {
            lines.push_back(line);
            line.resize(1);  // the "#" it starts with
        }
        line.append({' ', ch});
    }
    lines.push_back(line);
    return lines;
}

namespace {

// Runs of lit positions in a profile: their [first, last].
std::vector<std::pair<int, int>> Runs(const std::vector<int>& profile) {
    // The profile 0 2 1 0 3 gives the runs [1, 2] and [4, 4]. A single unlit position is enough to
    // split a run.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < int(profile.size()); ++i) {
        if (profile[i] == 0) continue;
        if (!runs.empty() && runs.back().second == i - 1) {
            runs.back().second = i;
        } else {
            runs.push_back({i, i});
        }
    }
    return runs;
}

// A position off the image counts as unlit, so the search for the grid may probe beyond the edges.
bool Lit(const Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height &&
           Light(image.pixels[size_t(y) * image.width + x]) >= kInk;
}

}  // namespace

// Finds the cells from the lines of EarlierLines: the marks of the first row give the width, the
// "#" at the start of each line gives the height, and the origin is the one that leaves least ink
// in cells known to be blank. Then it stores one glyph for each character and reads the lines back
// as proof. On failure it returns nothing and puts the reason in `why`; Watch calls it again and
// again until the lines are all drawn.
std::optional<CellReader> CellReader::Learn(const Image& image, int columns, int rows,
                                            std::string* why) {
    const std::vector<std::string> lines = EarlierLines(columns);
    auto fail = [&](const std::string& what) {
        if (why != nullptr) *why = what;
        return std::optional<CellReader>();
    };
    // The first row of "#": the topmost ink on the screen.
    int first_ink = -1;
    for (int y = 0; y < image.height && first_ink < 0; ++y) {
        for (int x = 0; x < image.width && first_ink < 0; ++x) {
            if (Lit(image, x, y)) first_ink = y;
        }
    }
    if (first_ink < 0) return fail("nothing drawn");
    std::vector<int> across(image.width, 0);
    // Six pixel rows from the topmost ink stay inside the first text row, because cells less than
    // six pixels high are refused further down.
    for (int y = first_ink; y < std::min(first_ink + 6, image.height); ++y) {
        for (int x = 0; x < image.width; ++x) across[x] += Lit(image, x, y);
    }
    const auto marks = Runs(across);
    const int hashes = int(std::count(lines[0].begin(), lines[0].end(), '#'));
    if (int(marks.size()) < hashes) return fail("the first row does not show its marks");
    // Neighbouring marks are two cells apart. With 40 marks from x = 3 to x = 627, 624 / 39 is 16,
    // so a cell is 8 wide. Measuring over the whole row spreads a one-pixel error over 39 gaps.
    const double pitch = double(marks[hashes - 1].first - marks[0].first) / (hashes - 1);
    const int cell_width = int(pitch / 2 + 0.5);
    // An average can hide a missing or extra mark, so each mark has to stand within one pixel of
    // its computed place.
    for (int i = 0; i < hashes; ++i) {
        if (std::abs(marks[i].first - (marks[0].first + i * 2 * cell_width)) > 1) {
            return fail("the first row's marks are not evenly spaced");
        }
    }
    // Looks just at the pixel columns of the first "#", where every earlier line has ink. With
    // lines starting at 5, 21, 37 and 53 the height is 48 / 3 = 16.
    std::vector<int> down(image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = marks[0].first; x <= marks[0].second; ++x) down[y] += Lit(image, x, y);
    }
    const auto starts = Runs(down);
    const int k = int(lines.size());
    // More runs than lines are accepted, since the cursor below the text can add one; the first
    // `k` are used.
    if (int(starts.size()) < k) return fail("not every earlier line is shown");
    const int cell_height = int(double(starts[k - 1].first - starts[0].first) / (k - 1) + 0.5);
    if (cell_width < 4 || cell_height < 6) return fail("cells too small");

    // The grid's origin: where the fewest lit pixels fall into cells that should be blank.
    CellReader reader;
    reader.columns_ = columns;
    reader.rows_ = rows;
    reader.cell_width_ = cell_width;
    reader.cell_height_ = cell_height;
    // Counts the lit pixels that fall into blank cells if the grid starts at (left, top). The row
    // above the text and the row below it count too, so a grid that is off up or down is caught by
    // ink spilling into them.
    auto blank_ink = [&](int left, int top) {
        long ink = 0;
        for (int r = -1; r <= k; ++r) {
            for (int c = 0; c < columns; ++c) {
                const bool text_row = r >= 0 && r < k;
                if (text_row && c < int(lines[r].size()) && lines[r][c] != ' ') continue;
                if (r == k && c == 0) continue;  // the cursor
                for (int y = 0; y < cell_height; ++y) {
                    for (int x = 0; x < cell_width; ++x) {
                        ink += Lit(image, left + c * cell_width + x, top + r * cell_height + y);
                    }
                }
            }
        }
        return ink;
    };
    long best = -1;
    std::vector<std::pair<int, int>> origins;
    // The first "#" lies inside the first cell, so the origin is less than one cell left of and
    // above its ink. Cells of 8 by 16 give at most 128 places to try.
    for (int left = marks[0].first - cell_width + 1; left <= marks[0].first; ++left) {
        for (int top = first_ink - cell_height + 1; top <= first_ink; ++top) {
            if (left < 0 || top < 0) continue;
            const long ink = blank_ink(left, top);
            // A better place starts the list anew, and equal ones join it.
            if (best < 0 || ink < best) {
                best = ink;
                origins.clear();
            }
            if (ink == best) origins.push_back({left, top});
        }
    }
    if (origins.empty()) return fail("no room for the grid");
    int min_left = origins[0].first, max_left = min_left, min_top = origins[0].second,
        max_top = min_top;
    for (auto [l, t] : origins) {
        min_left = std::min(min_left, l);
        max_left = std::max(max_left, l);
        min_top = std::min(min_top, t);
        max_top = std::max(max_top, t);
    }
    // Glyphs do not fill their cells, so several origins can be equally good. The middle of their
    // range leaves room on both sides: lefts of 2 to 4 give 3.
    reader.left_ = (min_left + max_left) / 2;
    reader.top_ = (min_top + max_top) / 2;
    // CellInk and RowLight index the pixels without checking, so the whole grid has to lie inside
    // the image.
    if (reader.left_ + columns * cell_width > image.width ||
        reader.top_ + rows * cell_height > image.height) {
        return fail("the window does not fit the screenshot");
    }
    // Column 1 of the first row lies between two marks, so it shows what an empty cell looks like.
    reader.glyphs_.push_back({' ', reader.CellInk(image, 0, 1)});
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < int(lines[r].size()); ++c) {
            const char ch = lines[r][c];
            // Each character is learned where it first appears; "#" and the blank come up many
            // times.
            const bool known = std::any_of(reader.glyphs_.begin(), reader.glyphs_.end(),
                                           [&](const auto& g) { return g.first == ch; });
            if (!known) reader.glyphs_.push_back({ch, reader.CellInk(image, r, c)});
        }
    }
    // What it learned must read the earlier lines back.
    const std::vector<std::string> read = reader.Read(image);
    for (int r = 0; r < k; ++r) {
        // The lines are padded to the full width, so stray ink to the right of the text also fails
        // the check.
        std::string expected = lines[r];
        expected.resize(size_t(columns), ' ');
        if (read[r] != expected) return fail("read back as \"" + read[r] + "\"");
    }
    return reader;
}

// Returns one byte of lightness for each pixel of the cell, row by row, which Recognise compares
// byte by byte. The image has to be at least as large as the one the grid was learned from.
std::string CellReader::CellInk(const Image& image, int row, int column) const {
    std::string ink(size_t(cell_width_) * cell_height_, '\0');
    int brightest = 0;
    for (int y = 0; y < cell_height_; ++y) {
        const std::uint32_t* line =
            &image.pixels[size_t(top_ + row * cell_height_ + y) * image.width];
        for (int x = 0; x < cell_width_; ++x) {
            const unsigned char light = Light(line[left_ + column * cell_width_ + x]);
            ink[size_t(y) * cell_width_ + x] = static_cast<char>(light);
            brightest = std::max<int>(brightest, light);
        }
    }
    // The glyph's shape whatever its colour: grey text reads as white text does.
    if (brightest >= kInk) {
        // Scales the brightest pixel to 255: in text of lightness 170, a pixel of 85 becomes 127.
        // A cell with no pixel of kInk or more is left as it is, so that a faint trace is not
        // blown up into a glyph.
        for (char& p : ink) p = static_cast<char>(static_cast<unsigned char>(p) * 255 / brightest);
    }
    return ink;
}

// Unlike CellInk this does not scale, so the same text in grey and in white gives different
// values. Watch uses it to notice a change of colours.
int CellReader::RowLight(const Image& image, int row) const {
    int brightest = 0;
    for (int y = 0; y < cell_height_; ++y) {
        for (int x = 0; x < columns_ * cell_width_; ++x) {
            brightest = std::max<int>(
                brightest,
                Light(
                    image.pixels[size_t(top_ + row * cell_height_ + y) * image.width + left_ + x]));
        }
    }
    return brightest;
}

// Compares a row by its shape where Read would not do, such as text with characters that no glyph
// was learned for. Because CellInk scales, a change of brightness hardly shows here.
std::string CellReader::RowInk(const Image& image, int row) const {
    std::string ink;
    for (int c = 0; c < columns_; ++c) ink += CellInk(image, row, c);
    return ink;
}

// Looks for the exact pixels among cells read before, then for the learned glyph with the smallest
// sum of differences. A cell too far from all of them reads as "?". The cache `seen_` changes
// inside this const method, so threads sharing a reader would need a lock.
char CellReader::Recognise(const std::string& ink) const {
    for (const auto& [cell, ch] : seen_) {
        if (cell == ink) return ch;
    }
    // The nearest glyph, if near enough: a neighbour's glyph may reach a pixel into the cell.
    long best = -1;
    char best_char = '?';
    long best_ink = 0;
    for (const auto& [ch, glyph] : glyphs_) {
        long distance = 0;
        long glyph_ink = 0;
        for (size_t i = 0; i < ink.size(); ++i) {
            const int a = static_cast<unsigned char>(ink[i]);
            const int b = static_cast<unsigned char>(glyph[i]);
            distance += std::abs(a - b);
            glyph_ink += b;
        }
        // On a tie the glyph learned first stays, and the blank is first of all.
        if (best < 0 || distance < best) {
            best = distance;
            best_char = ch;
            best_ink = glyph_ink;
        }
    }
    // Within a third of the glyph's ink, or of one column of pixels for the blank.
    const long allowed = std::max(best_ink / 3, long(255) * cell_height_ / 2);
    // In a cell 16 high the allowance is at least 255 * 16 / 2 = 2040, which is what the blank
    // gets, having little ink of its own. A glyph with 9000 of ink may differ by 3000.
    const char ch = best <= allowed ? best_char : '?';
    // Drops the older half before adding, so the list stays short enough to search from the front.
    // Unrecognised cells are stored as well and give "?" again.
    if (seen_.size() > 512) seen_.erase(seen_.begin(), seen_.begin() + 256);
    seen_.push_back({ink, ch});
    return ch;
}

std::vector<std::string> CellReader::Read(const Image& image) const {
    std::vector<std::string> screen(size_t(rows_), std::string(size_t(columns_), ' '));
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) screen[r][c] = Recognise(CellInk(image, r, c));
    }
    return screen;
}

// ---- judging --------------------------------------------------------------------------------

const char* Name(Seen seen) {
    switch (seen) {
        case Seen::kFrame:
            return "frame";
        case Seen::kTorn:
            return "torn";
        case Seen::kShifted:
            return "shifted";
        case Seen::kClippedWrongly:
            return "clipped wrongly";
        case Seen::kBlank:
            return "blank";
        case Seen::kClosing:
            return "closing";
        case Seen::kOther:
            return "other";
    }
    return "?";
}

// Centres the frame, rounding down, and holds it at 0 where the window is smaller. A frame of 80
// by 30 in a window of 120 by 40 goes to top 5, left 20; with 20 rows, (20 - 30) / 2 is -5 and
// becomes 0.
Placement PlaceFrame(int columns, int rows) {
    return {std::max(0, (rows - kRows) / 2), std::max(0, (columns - kColumns) / 2)};
}

// Cuts the text into records of kFrameBytes and keeps the first kColumns characters of each line,
// leaving its line end out. The result has kRows * kColumns cells a frame, as Expected indexes it.
// An incomplete record at the end is ignored.
std::vector<std::string> Frames(const std::string& text) {
    std::vector<std::string> frames;
    for (size_t at = 0; at + show_format::kFrameBytes <= text.size();
         at += show_format::kFrameBytes) {
        std::string cells;
        for (int r = 0; r < kRows; ++r) {
            cells.append(text, at + size_t(r) * show_format::kLineBytes, kColumns);
        }
        frames.push_back(cells);
    }
    return frames;
}

namespace {

// How far a frame lies from its proper place, down and to the right. The comparison lets std::set
// sort offsets and drop duplicates.
struct Offset {
    int dy = 0, dx = 0;
    auto operator<=>(const Offset&) const = default;
};

// What the screen's cell (y, x) should hold if frame `frame` lies at `at` (blank off the frame).
char Expected(const std::string& frame, Placement at, int y, int x) {
    const int r = y - at.top, c = x - at.left;
    // Cells beside the frame have to be blank, so stray text in the margin counts as a difference.
    if (r < 0 || c < 0 || r >= kRows || c >= kColumns) return ' ';
    return frame[size_t(r) * kColumns + c];
}

// The cells where the screen differs from frame `i` laid at `at`, up to `limit`.
std::vector<std::pair<int, int>> Differences(const std::vector<std::string>& screen,
                                             const std::string& frame, Placement at, size_t limit) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < int(screen.size()); ++y) {
        for (int x = 0; x < int(screen[y].size()); ++x) {
            if (screen[y][x] != Expected(frame, at, y, x)) {
                out.push_back({y, x});
                // Gives up once the limit is passed. A result longer than `limit` means "more than
                // that many" and is not the full list.
                if (out.size() > limit) return out;
            }
        }
    }
    return out;
}

// kWhole is a match in every cell. In kTwo, the cells that differ from the nearest frame all match
// one other frame. In kCut they are all blank, and kNone is the rest.
enum class Fit { kNone, kWhole, kTwo, kCut };

// How the screen fits the frames laid at `at`: one whole, two mixed, or one cut short.
Fit FitAt(const std::vector<std::string>& screen, const std::vector<std::string>& frames,
          Placement at, int* frame) {
    // Takes the frame with the fewest differing cells, then looks at what those cells hold. The
    // screen has to have at least one row.
    const size_t cells = screen.size() * screen[0].size();
    // One more than a frame can differ by, so the first frame is always taken.
    size_t best_count = cells + 1;
    int best = -1;
    std::vector<std::pair<int, int>> best_diff;
    for (int i = 0; i < int(frames.size()); ++i) {
        // The best count so far is the limit, so a frame that cannot win is dropped early and its
        // partial list is not used.
        auto diff = Differences(screen, frames[i], at, best_count);
        if (diff.size() < best_count) {
            best_count = diff.size();
            best = i;
            best_diff = std::move(diff);
            if (best_count == 0) break;
        }
    }
    if (best < 0) return Fit::kNone;
    *frame = best;
    if (best_count == 0) return Fit::kWhole;
    // Must show at least some of the frame: a screen of some other text is not a frame.
    if (best_count * 2 > cells) return Fit::kNone;
    // Asked before the test for missing cells, because the other frame may be blank exactly where
    // this one has ink: such a screen is a mixture, not a cut picture.
    for (int j = 0; j < int(frames.size()); ++j) {
        if (j == best) continue;
        const bool explains =
            std::all_of(best_diff.begin(), best_diff.end(), [&](const auto& cell) {
                return screen[cell.first][cell.second] ==
                       Expected(frames[j], at, cell.first, cell.second);
            });
        if (explains) return Fit::kTwo;
    }
    const bool only_missing = std::all_of(best_diff.begin(), best_diff.end(), [&](const auto& c) {
        return screen[c.first][c.second] == ' ';
    });
    return only_missing ? Fit::kCut : Fit::kNone;
}

}  // namespace

// Tries the simple answers first: blank, closing screen, a frame in its proper place. Then it
// searches for a frame elsewhere. FitAt stores the nearest frame before it decides on the fit, so
// `*frame` may be set with kOther too and means something just with a verdict about a frame.
Seen Judge(const std::vector<std::string>& screen, const std::vector<std::string>& frames,
           int* frame) {
    int seen_frame = -1;
    if (frame == nullptr) frame = &seen_frame;
    bool blank = true;
    int closing_row = -1, prompt_row = -1;
    for (int y = 0; y < int(screen.size()); ++y) {
        if (screen[y].find_first_not_of(' ') != std::string::npos) blank = false;
        if (screen[y].find("Thanks for watching") != std::string::npos) closing_row = y;
        if (screen[y].find("Press any key") != std::string::npos) prompt_row = y;
    }
    if (blank) return Seen::kBlank;
    // Both texts are needed, with the prompt on the message's row or below it. A prompt left from
    // earlier output above the message does not count.
    if (closing_row >= 0 && prompt_row >= closing_row) return Seen::kClosing;
    if (frames.empty()) return Seen::kOther;
    const int columns = int(screen[0].size()), rows = int(screen.size());
    const Placement place = PlaceFrame(columns, rows);
    switch (FitAt(screen, frames, place, frame)) {
        case Fit::kWhole:
            return Seen::kFrame;
        case Fit::kTwo:
            return Seen::kTorn;
        case Fit::kCut:
            return Seen::kClippedWrongly;
        case Fit::kNone:
            break;
    }
    // Elsewhere: where whole rows of some frame stand on the screen.
    std::unordered_map<std::string, std::vector<int>> row_of;  // row text -> rows of frames
    // Indexing the rows by their text means that just the offsets some row suggests are tried, not
    // every possible one. A text found in several rows of the frames keeps all their numbers.
    for (const std::string& f : frames) {
        for (int r = 0; r < kRows; ++r) {
            auto& list = row_of[f.substr(size_t(r) * kColumns, kColumns)];
            if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
        }
    }
    std::set<Offset> offsets;
    for (int y = 0; y < rows; ++y) {
        // A whole row of the frame has to fit, so in a window narrower than kColumns no shift is
        // looked for.
        for (int x = 0; x + kColumns <= columns; ++x) {
            const auto found = row_of.find(screen[y].substr(size_t(x), kColumns));
            // A blank row would match blank rows of frames at every position and suggest offsets
            // that say nothing.
            if (found == row_of.end() || screen[y].find_first_not_of(' ') == std::string::npos) {
                continue;
            }
            // If a frame's row 3 stands on screen row 9 and the proper top is 5, then dy is 9 - 3
            // - 5 = 1.
            for (int r : found->second) offsets.insert({y - r - place.top, x - place.left});
        }
    }
    for (const Offset& o : offsets) {
        // The proper place was tried above.
        if (o.dy == 0 && o.dx == 0) continue;
        const Placement at{place.top + o.dy, place.left + o.dx};
        // A cut frame is not accepted here: away from its place, a partial match is too weak to
        // call the picture shifted.
        if (const Fit fit = FitAt(screen, frames, at, frame);
            fit == Fit::kWhole || fit == Fit::kTwo) {
            return Seen::kShifted;
        }
    }
    return Seen::kOther;
}

// ---- the display --------------------------------------------------------------------------

VirtualDisplay VirtualDisplay::For(int columns, int rows) {
    // Smaller screenshots are quicker: no more screen than the window and the margin Wine
    // leaves at its top left.
    return VirtualDisplay(columns * 8 + 64, rows * 16 + 64);
}

// Starts Xvfb and lets it pick a free display number, which it writes to the pipe once it is
// ready. Nothing has to guess a number or how long the start takes. Throws if no number comes
// within 15 seconds.
VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                 {}, "", -1, fds[1]);
    // With this end closed, an Xvfb that dies at once shows as the end of the pipe, and the loop
    // stops without waiting out its time.
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    std::string number;
    const Clock::time_point end = Clock::now() + 15s;
    // The number is complete at its newline and may arrive in pieces.
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    // The destructor does not run for an object whose constructor throws, so the server has to be
    // ended and reaped here.
    if (number.find('\n') == std::string::npos) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number.substr(0, number.find('\n'));
}

// SIGTERM lets the server clean up after itself; if it is still there after five seconds it is
// killed. Both ways it is reaped. Programs drawing on this display lose it here.
VirtualDisplay::~VirtualDisplay() {
    kill(pid_, SIGTERM);
    if (!WaitEnd(pid_, 5s)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

Image VirtualDisplay::Screenshot() const {
    return ParseXwd(Run({"xwd", "-root", "-silent", "-display", name_}, {}));
}

// Names the first tool not found on PATH; an empty string means all three are there.
std::string MissingConsoleWindowTools() {
    for (const char* tool : {"Xvfb", "xwd", "xdotool"}) {
        if (!OnPath(tool)) {
            return std::string("no ") + tool +
                   " here for Wine's console window (scripts/setup test installs it)";
        }
    }
    return "";
}

// Finds out by trying: writes the little program to a temporary file, runs it and looks for status
// 42. Returns the reason it cannot be done, or an empty string if 32-bit code runs.
std::string Missing32BitCode() {
    // A static 32-bit x86 Linux program that exits with status 42: exit(42) by int 0x80.
    static const unsigned char program[] = {
        0x7f, 'E',  'L',  'F',  1,    1, 1, 0, 0, 0,    0,    0,
        0,    0,    0,    0,                                      // 32-bit, little-endian
        2,    0,    3,    0,    1,    0, 0, 0,                    // executable, i386
        0x54, 0x80, 0x04, 0x08,                                   // entry
        0x34, 0,    0,    0,    0,    0, 0, 0, 0, 0,    0,    0,  // program headers at 52
        0x34, 0,    0x20, 0,    1,    0, 0, 0, 0, 0,    0,    0,  // one of 32 bytes
        1,    0,    0,    0,    0,    0, 0, 0, 0, 0x80, 0x04, 0x08,
        0,    0x80, 0x04, 0x08,  // load it all
        0x60, 0,    0,    0,    0x60, 0, 0, 0, 5, 0,    0,    0,
        0,    0x10, 0,    0,        // read, execute
        0xb8, 1,    0,    0,    0,  // mov eax, 1 (exit)
        0xbb, 42,   0,    0,    0,  // mov ebx, 42
        0xcd, 0x80,                 // int 0x80
        0,    0,
    };
    const char* base = std::getenv("TMPDIR");
    std::string path =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/starshow-i386-XXXXXX";
    // mkstemp writes the name it chose over the X's, so `path` holds the real name from here on.
    const int fd = mkstemp(path.data());
    if (fd < 0) return "cannot write a 32-bit test program";
    const bool written = write(fd, program, sizeof program) == ssize_t(sizeof program);
    // mkstemp makes the file without the right to execute it.
    fchmod(fd, 0700);
    // Has to come before the exec: Linux refuses to run a file that is still open for writing.
    close(fd);
    std::string why;
    if (!written) {
        why = "cannot write a 32-bit test program";
    } else {
        const pid_t pid = fork();
        if (pid == 0) {
            char* argv[] = {path.data(), nullptr};
            execv(path.c_str(), argv);
            // Carries errno to the parent in the exit status. ENOEXEC, 8 on Linux, comes back as
            // 208, and the limit of 50 keeps the sum within the 8 bits a status has.
            _exit(200 + std::min(errno, 50));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal has no exit status and is reported as -1.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code >= 200) {
            why = std::string("this machine cannot run 32-bit x86 code (a 32-bit program: ") +
                  std::strerror(code - 200) + ")";
        } else if (code != 42) {
            why = "this machine cannot run 32-bit x86 code (a 32-bit program ended with " +
                  std::to_string(code) + ", not 42)";
        }
    }
    unlink(path.c_str());
    return why;
}

// ---- watching a show --------------------------------------------------------------------------

std::string Tally::Counts() const {
    return std::to_string(screenshots) + " screenshots (and " + std::to_string(before_first_frame) +
           " before the first frame): " + std::to_string(frames) + " frames whole and in place (" +
           std::to_string(distinct_frames) + " different), torn " + std::to_string(torn) +
           ", shifted " + std::to_string(shifted) + ", blank " + std::to_string(blank) +
           ", clipped wrongly " + std::to_string(clipped_wrongly) + ", other " +
           std::to_string(other) + "; closing screen seen " + std::to_string(closing) + " times (" +
           std::to_string(closing_after_ms) +
           " ms after the last frame seen); earlier lines back: " +
           (earlier_lines_back ? "yes" : "no") +
           ", in their colours: " + (earlier_colours_back ? "yes" : "no");
}

namespace {

// The bars show where a row begins and ends, so blanks at its end can be seen in a failure
// message.
std::string Joined(const std::vector<std::string>& screen) {
    std::string text;
    for (const std::string& row : screen) text += "|" + row + "|\n";
    return text;
}

bool EarlierLinesShown(const std::vector<std::string>& screen) {
    const std::vector<std::string> lines = EarlierLines(int(screen[0].size()));
    for (size_t r = 0; r < lines.size(); ++r) {
        std::string expected = lines[r];
        expected.resize(screen[r].size(), ' ');
        if (r >= screen.size() || screen[r] != expected) return false;
    }
    return true;
}

// The frames' rows that tell a frame's text from other text: at least a few cells lit (a row
// with a lone "." is found in any text).
std::unordered_set<std::string> TellingRows(const std::vector<std::string>& frames) {
    std::unordered_set<std::string> rows;
    for (const std::string& f : frames) {
        for (int r = 0; r < kRows; ++r) {
            const std::string row = f.substr(size_t(r) * kColumns, kColumns);
            // At least eight cells must not be blank. Equal rows of different frames are stored
            // once.
            if (kColumns - std::count(row.begin(), row.end(), ' ') >= 8) rows.insert(row);
        }
    }
    return rows;
}

// Looks for a telling row at every column, so a leftover of a picture is found even when it is out
// of place. In a window narrower than kColumns no position fits and the answer is false.
bool AnyFrameRow(const std::vector<std::string>& screen,
                 const std::unordered_set<std::string>& rows) {
    for (const std::string& line : screen) {
        for (size_t x = 0; x + kColumns <= line.size(); ++x) {
            if (rows.count(line.substr(x, kColumns)) != 0) return true;
        }
    }
    return false;
}

// Keeps a screen that was not right, for reading.
void Note(Tally& tally, Seen seen, const std::vector<std::string>& screen) {
    // The first wrong screen is kept apart, and the list stops at 100, so a show that goes wrong
    // throughout does not fill the memory with screens.
    const std::string shown = std::string(Name(seen)) + ":\n" + Joined(screen);
    if (tally.first_wrong.empty()) tally.first_wrong = shown;
    if (tally.wrong.size() < 100) tally.wrong.push_back(shown);
}

// Takes the paused line off the screen, if it stands there; whether it did.
bool TakePausedLine(std::vector<std::string>& screen) {
    // Blanks the line with as many spaces, so the row keeps its length and Judge sees the picture
    // alone. The first occurrence is taken.
    for (std::string& row : screen) {
        const size_t at = row.find(kPausedLine);
        if (at == std::string::npos) continue;
        row.replace(at, kPausedLine.size(), kPausedLine.size(), ' ');
        return true;
    }
    return false;
}

// Wine shows the root directory as drive Z:, so /tmp/a becomes Z:\\tmp\\a. The path has to be
// absolute.
std::string WindowsPath(const std::string& path) {
    std::string out = "Z:" + path;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

}  // namespace

// Plays one show from start to end: sets the window's size, starts a console with a batch file,
// learns its cells, releases the program with a key and watches it. Then it takes one of three
// ways: output sent to a file, an interruption, or a full show judged screenshot by screenshot.
// What goes wrong in the run itself is put in `error`; wrong pictures are counted. Once the
// console has been started, each return has to call end_console first.
Tally Watch(const VirtualDisplay& display, const Play& play) {
    Tally tally;
    // WINEPREFIX picks the Wine installation for every command here and is also what FindProgram
    // looks for in a process's environment.
    std::vector<std::string> env{"WINEPREFIX=" + play.prefix, "WINEDEBUG=-all",
                                 "DISPLAY=" + display.name()};
    env.insert(env.end(), play.env.begin(), play.env.end());
    auto key = [&](const std::string& keys) { Run({"xdotool", "key", keys}, env); };
    {
        // Binary mode leaves the "\\r\\n" as written. Both files are closed at the end of this
        // block, before the console that reads them starts.
        std::ofstream lines(play.directory + "/earlier.txt", std::ios::binary);
        for (const std::string& line : EarlierLines(play.columns)) lines << line << "\r\n";
        // The empty line in front puts this text one row below the end of the earlier lines, where
        // `own_row` looks for it.
        if (!play.own_line.empty()) lines << "\r\n" << play.own_line << "\r\n";
        // The program starts at a key, once the earlier lines have been read.
        std::ofstream batch(play.directory + "/show.bat", std::ios::binary);
        batch << "@echo off\r\n";
        if (!play.code_page.empty()) batch << "chcp " << play.code_page << " > nul\r\n";
        batch << "type earlier.txt\r\npause > nul\r\n\"" << WindowsPath(play.program) << "\""
              << (play.piped ? " > show.txt" : "") << "\r\n";
    }
    char size[16];
    // Rows go in the upper 16 bits and columns in the lower: 30 rows of 80 columns give
    // 0x001e0050.
    std::snprintf(size, sizeof size, "0x%04x%04x", unsigned(play.rows), unsigned(play.columns));
    // Grey on black, as a Windows console starts, so that the show's white shows where it stays.
    for (const auto& [value, data] : {std::pair<const char*, const char*>{"WindowSize", size},
                                      {"ScreenBufferSize", size},
                                      {"ScreenColors", "0x07"}}) {
        // A server still going away as the last run's ended may refuse the first try.
        int status = -1;
        for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(1s);
            Run({play.wine64, "reg", "add", "HKCU\\Console", "/v", value, "/t", "REG_DWORD", "/d",
                 data, "/f"},
                env, &status);
        }
        if (status != 0) {
            tally.error = "cannot set the console's size in Wine's registry";
            return tally;
        }
    }
    // With /k the command interpreter stays after the batch file ends, so the window can still be
    // looked at; end_console closes it by typing "exit".
    const pid_t console =
        Start({play.wine64, "wineconsole", "cmd", "/k", "show.bat"}, env, play.directory);
    // Keys go to the window under the pointer (there is no window manager).
    Run({"xdotool", "mousemove", "200", "100"}, env);

    std::optional<CellReader> reader;
    std::string why = "no screenshot";
    Image before;
    // Learn fails while the window is missing or half drawn, so it is tried again for up to a
    // minute. `before` ends up as the very picture it succeeded on, the state the window should
    // return to.
    for (const Clock::time_point end = Clock::now() + 60s; !reader && Clock::now() < end;) {
        before = display.Screenshot();
        reader = CellReader::Learn(before, play.columns, play.rows, &why);
        if (!reader) std::this_thread::sleep_for(100ms);
    }
    // Asks the interpreter to leave, and kills the console if it has not gone within ten seconds,
    // so that no process is left unreaped.
    auto end_console = [&] {
        Run({"xdotool", "type", "exit\n"}, env);
        if (!WaitEnd(console, 10s)) {
            kill(console, SIGKILL);
            waitpid(console, nullptr, 0);
        }
    };
    if (!reader) {
        tally.error = "cannot read Wine's console window: " + why;
        end_console();
        return tally;
    }

    const std::string program_name = play.program.substr(play.program.rfind('/') + 1);
    const std::unordered_set<std::string> telling_rows = TellingRows(play.frames);
    // Releases the batch file's "pause". From here on the program can draw at any moment, so the
    // references below are taken from the earlier picture `before`, not from a new one.
    key("space");
    auto runs = [&] { return FindProgram(program_name, play.prefix) > 0; };
    tally.cells_left = reader->left();
    tally.cells_top = reader->top();
    tally.cells_width = play.columns * reader->cell_width();
    tally.cells_height = play.rows * reader->cell_height();
    const int earlier_light = reader->RowLight(before, 0);
    const std::vector<std::string> before_screen = reader->Read(before);
    // With four earlier lines in rows 0 to 3 and the empty one in row 4, this is row 5.
    const int own_row = int(EarlierLines(play.columns).size()) + 1;
    const std::string own_ink = reader->RowInk(before, own_row);
    // Takes a new screenshot after the program's end and records how far the window is back to
    // what it was: text by reading it, colours by the lightness of row 0, the own line by its
    // pixels.
    auto look_after = [&] {
        const Image image = display.Screenshot();
        const std::vector<std::string> after = reader->Read(image);
        tally.after = Joined(after);
        tally.earlier_lines_back = EarlierLinesShown(after);
        tally.earlier_colours_back = reader->RowLight(image, 0) == earlier_light;
        tally.own_line_back = reader->RowInk(image, own_row) == own_ink;
        return after;
    };
    if (play.piped) {
        // The prompt at the end reads its key from the console; the batch has ended when the
        // command interpreter's own prompt shows.
        bool ended = false;
        // Allows for the whole show and 30 seconds more.
        for (const Clock::time_point end =
                 Clock::now() + std::chrono::milliseconds(int(play.show_seconds * 1000)) + 30s;
             !ended && Clock::now() < end;) {
            std::this_thread::sleep_for(500ms);
            const std::vector<std::string> screen = reader->Read(display.Screenshot());
            ended = std::any_of(screen.begin(), screen.end(),
                                [](const std::string& row) { return row.starts_with("Z:\\"); });
            // Pressed again each round, as nothing on this screen tells when the program is ready
            // for its key.
            if (!ended) key("space");
        }
        look_after();
        if (!ended) tally.error = "the program did not end at the key";
        end_console();
        return tally;
    }
    if (play.interrupt != Play::Interrupt::kNever) {
        pid_t program = -1;
        // The batch file needs a moment to start the program. Short waits keep the delay between
        // its start and the interruption small.
        for (const Clock::time_point end = Clock::now() + 30s;
             (program = FindProgram(program_name, play.prefix)) < 0 && Clock::now() < end;) {
            std::this_thread::sleep_for(5ms);
        }
        // At the first change to the window: whatever changes first (the colours, a line). Or at
        // the frame asked for.
        for (const Clock::time_point end = Clock::now() + 30s; program > 0 && Clock::now() < end;) {
            const Image image = display.Screenshot();
            // Waits for the frame asked for or a later one, as the screenshots can miss single
            // frames.
            if (play.interrupt == Play::Interrupt::kAtFrame) {
                int frame = -1;
                if (Judge(reader->Read(image), play.frames, &frame) == Seen::kFrame &&
                    frame >= play.interrupt_frame) {
                    break;
                }
                continue;
            }
            // Compared before the text, since the colours may change while the characters are
            // still the same.
            if (reader->RowLight(image, 0) != earlier_light) break;
            const std::vector<std::string> now = reader->Read(image);
            bool same = true;
            for (size_t r = 0; r < now.size(); ++r) {
                for (size_t c = 0; c < now[r].size(); ++c) {
                    // A "?" on either side is no evidence of a change: the cell may have been
                    // caught half drawn.
                    same &= now[r][c] == before_screen[r][c] || now[r][c] == '?' ||
                            before_screen[r][c] == '?';
                }
            }
            if (!same) break;
        }
        // Wine makes SIGINT the console's Ctrl-C for that process. (Ctrl-C typed into the window
        // also ends Wine's command interpreter, and with it the window.)
        if (program > 0) kill(program, SIGINT);
        for (const Clock::time_point end = Clock::now() + 30s; runs() && Clock::now() < end;) {
            std::this_thread::sleep_for(50ms);
        }
        // Gives the last output time to reach the window before it is looked at.
        std::this_thread::sleep_for(500ms);
        // True if a row of some frame is still on the screen after the interruption.
        tally.any_frame_text = AnyFrameRow(look_after(), telling_rows);
        if (program < 0) tally.error = "the program did not start";
        if (runs()) tally.error = "the program did not end at Ctrl-C";
        end_console();
        return tally;
    }

    std::set<int> distinct;
    bool started = false;
    // A value-initialised time stands for "not yet" in all three.
    Clock::time_point prompt_alone_since{}, message_since{}, last_frame_at{};
    const Clock::time_point give_up =
        Clock::now() + std::chrono::milliseconds(int(play.show_seconds * 1000)) + 40s;
    const int middle = int(play.frames.size()) / 2;
    for (;;) {
        if (Clock::now() > give_up) {
            tally.error = "the show did not end";
            break;
        }
        // Takes the dump itself rather than calling Screenshot, because its bytes may be kept as a
        // picture further down.
        const std::string bytes = Run({"xwd", "-root", "-silent", "-display", display.name()}, {});
        const Clock::time_point shot_at = Clock::now();
        std::vector<std::string> screen = reader->Read(ParseXwd(bytes));
        // Has to come before Judge, which would otherwise see the line as text beside the frame.
        const bool paused_line = TakePausedLine(screen);
        int frame = -1;
        Seen seen = Judge(screen, play.frames, &frame);
        const bool frame_text = seen == Seen::kFrame || seen == Seen::kTorn ||
                                seen == Seen::kShifted || seen == Seen::kClippedWrongly ||
                                AnyFrameRow(screen, telling_rows);
        const bool message = std::any_of(screen.begin(), screen.end(), [](const std::string& r) {
            return r.find("Thanks for watching") != std::string::npos;
        });
        // The prompt alone: the closing message is not coming.
        const bool prompt = std::any_of(screen.begin(), screen.end(), [](const std::string& r) {
            return r.find("Press any key") != std::string::npos;
        });
        // Ends the watch when the prompt has stood without the message for more than 1.5 seconds.
        // A screen without the prompt, or with the message, starts the wait anew, so a prompt
        // caught just before the message appears does not end it.
        if (!prompt || message) {
            prompt_alone_since = {};
        } else if (prompt_alone_since == Clock::time_point{}) {
            prompt_alone_since = Clock::now();
        } else if (Clock::now() - prompt_alone_since > 1500ms) {
            break;
        }
        // Until the show draws, what the program's start-up commands print (Wine's command
        // interpreter has no "mode" and says so) is not judged; a blank screen is.
        if (!started && !frame_text && !message) {
            // Before the first frame, a blank screen counts as a wrong one, while other text is
            // merely counted. Neither reaches the key presses below.
            if (seen == Seen::kBlank) {
                ++tally.screenshots;
                ++tally.blank;
                Note(tally, seen, screen);
            } else {
                ++tally.before_first_frame;
            }
            continue;
        }
        started = true;
        // The closing words belong on the user's screen, not over a picture.
        if (seen == Seen::kClosing && frame_text) seen = Seen::kOther;
        // The closing message first, then the prompt from the command interpreter's "pause".
        if (message && seen != Seen::kClosing && !frame_text) {
            // The message without its prompt is a screen still being written: it is skipped and
            // not counted, for up to 20 seconds.
            if (message_since == Clock::time_point{}) message_since = Clock::now();
            if (Clock::now() - message_since > 20s) break;
            continue;
        }
        ++tally.screenshots;
        tally.any_frame_text |= frame_text;
        tally.shots.push_back({shot_at, seen, frame, paused_line});
        // At most one key is pressed for each screenshot, and in order: the number typed so far is
        // the index of the next. A press bound to a frame waits for that frame or a later one,
        // whole and in place. A timed one counts from the press before it, so it cannot come first
        // in the list.
        const size_t typed = tally.keys_typed.size();
        if (typed < play.keys.size()) {
            const Play::Press& press = play.keys[typed];
            const bool due = press.at_frame >= 0
                                 ? seen == Seen::kFrame && frame >= press.at_frame
                                 : typed > 0 && Clock::now() - tally.keys_typed.back() >=
                                                    std::chrono::milliseconds(press.after_ms);
            if (due) {
                key(press.key);
                // The time is taken once xdotool has returned, so the next wait does not include
                // the time it ran.
                tally.keys_typed.push_back(Clock::now());
            }
        }
        switch (seen) {
            case Seen::kFrame:
                last_frame_at = Clock::now();
                ++tally.frames;
                distinct.insert(frame);
                // Keeps the first whole frame at or after the middle of the show, as the exact
                // middle one may fall between two screenshots.
                if (play.keep_pictures && frame >= middle && tally.middle_picture.empty()) {
                    tally.middle_picture = bytes;
                }
                break;
            case Seen::kTorn:
                ++tally.torn;
                break;
            case Seen::kShifted:
                ++tally.shifted;
                break;
            case Seen::kClippedWrongly:
                ++tally.clipped_wrongly;
                break;
            case Seen::kBlank:
                ++tally.blank;
                break;
            case Seen::kClosing:
                // Measured from the last whole frame seen, and left alone if there was none.
                if (tally.closing == 0 && last_frame_at != Clock::time_point{}) {
                    tally.closing_after_ms =
                        int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                                  last_frame_at)
                                .count());
                }
                ++tally.closing;
                if (play.keep_pictures && tally.closing_picture.empty()) {
                    tally.closing_picture = bytes;
                }
                break;
            case Seen::kOther:
                ++tally.other;
                break;
        }
        if (seen != Seen::kFrame && seen != Seen::kClosing) Note(tally, seen, screen);
        // The first closing screen ends the watch, so `closing` reaches 1 at most.
        if (seen == Seen::kClosing) break;
    }
    tally.distinct_frames = int(distinct.size());
    // Answers the prompt; the program then has ten seconds to end. After a show that did not end,
    // this is one more chance for it to leave before the window is closed.
    key("space");
    for (const Clock::time_point end = Clock::now() + 10s; runs() && Clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(300ms);
    look_after();
    // An earlier error says more about the cause, so it is not replaced.
    if (runs() && tally.error.empty()) {
        tally.error = "the program did not end at the key";
    }
    end_console();
    return tally;
}

}  // namespace console_window
