// The Debian package as its user meets it: made by CPack from this build, judged by lintian,
// installed with apt-get (its dependencies from Debian's archive), the show played from the PATH
// in a terminal and ended with Ctrl-C, a show made of a video with starshow-make and played, the
// manual pages read, and a purge that leaves nothing.
// Installing changes the machine: the test needs root, and leaves alone a starshow that is
// already installed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "run.h"
#include "screen.h"
#include "show_expectations.h"
#include "show_format.h"
#include "temp_folder.h"
#include "terminal_restored.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The exit status main returns instead of running the tests; it differs from the 0 and 1 of
// RUN_ALL_TESTS, so a skip is neither a pass nor a failure.
constexpr int kSkipped = 77;
// A Debian user's PATH: games are in /usr/games.
const std::string kUserPath = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

// Input comes from null, so a program that asks a question meets the end of its input instead of
// waiting for an answer.
test::PipedResult Command(const std::string& program, std::vector<std::string> args,
                          std::vector<std::string> env = {}) {
    test::Options options{std::move(args), "", std::move(env)};
    options.input_from_null = true;
    return test::RunPiped(program, options);
}

// A newline at the end adds no empty last line, and empty text gives no lines at all, so at(0) on
// the result throws when a command printed nothing.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether dpkg knows a starshow package in any state but absent.
bool PackageKnown() {
    // No shell is involved, so ${Status} reaches dpkg-query as written. A package removed but not
    // purged reports "deinstall ok config-files" and counts as known; the search for
    // "not-installed" covers an entry dpkg still lists for a package that is absent.
    const test::PipedResult r = Command("/usr/bin/dpkg-query", {"-W", "-f=${Status}", "starshow"});
    return test::ShellStatus(r.status) == 0 && r.out.find("not-installed") == std::string::npos;
}

// `package` may be a name or the full path of a .deb file, since apt-get takes an argument with a
// slash in it as a file. If another process holds dpkg's lock, the call waits up to 300 seconds
// for it.
test::PipedResult AptGet(const std::string& command, const std::string& package) {
    return Command("/usr/bin/apt-get",
                   {command, "-y", "-q", "-o", "DPkg::Lock::Timeout=300", package},
                   {"DEBIAN_FRONTEND=noninteractive"});
}

// The first picture of the shipped show, as the 30 rows of an 80x30 terminal.
std::vector<std::string> FirstFrame() {
    std::ifstream in(SHOW_FRAMES, std::ios::binary);
    std::string bytes(show_format::kFrameBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string> rows;
    for (int r = 0; r < show_format::kRows; ++r) {
        // Rows start kLineBytes apart, but only the first kColumns bytes are picture; the rest of
        // the line is left out because the rows are compared with those of a screen.
        rows.push_back(bytes.substr(size_t(r) * show_format::kLineBytes, show_format::kColumns));
    }
    return rows;
}

// The package is built once and shared through static members, as gtest makes a new fixture object
// for each test. A failed build leaves deb_ empty, which each test checks first.
class InstalledPackage : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        work_folder_ = new test::TempFolder;
        work_ = work_folder_->path();
        chmod(work_.c_str(), 0755);  // apt reads the package as its own user
        const test::PipedResult made =
            Command(CPACK, {"--config", CPACK_CONFIG, "-G", "DEB", "-B", work_});
        for (const auto& entry : fs::directory_iterator(work_)) {
            // Found by its extension, because the full name depends on the version and the
            // architecture, which a test checks separately.
            if (entry.path().extension() == ".deb") deb_ = entry.path();
        }
        if (deb_.empty()) std::cerr << made.out << made.err;
    }
    static void TearDownTestSuite() {
        // Needed when a failed assertion ended a test before its own purge. main starts the tests
        // only if no starshow package was known, so this cannot remove one that was there before.
        if (PackageKnown()) AptGet("purge", "starshow");
        delete work_folder_;
    }

    static inline test::TempFolder* work_folder_ = nullptr;
    static inline std::string work_;
    static inline std::string deb_;
};

TEST_F(InstalledPackage, IsNamedForItsVersionAndDescribesItself) {
    ASSERT_FALSE(deb_.empty()) << "cpack made no package";
    const std::string arch = Lines(Command("/usr/bin/dpkg", {"--print-architecture"}).out).at(0);
    // The macro is a string literal and joins its neighbours at compile time; only the
    // architecture is added at run time.
    EXPECT_EQ(fs::path(deb_).filename(), "starshow_" PACKAGE_VERSION "_" + arch + ".deb");

    const test::PipedResult control = Command("/usr/bin/dpkg-deb", {"--field", deb_});
    // The newlines tie the match to a whole line: without the last one, version 1.2 would also be
    // found in 1.2.1.
    EXPECT_NE(control.out.find("\nSection: games\n"), std::string::npos) << control.out;
    EXPECT_NE(control.out.find("\nVersion: " PACKAGE_VERSION "\n"), std::string::npos);
    // Computed from the program's own libraries.
    for (const char* library : {"libmpg123-0", "libpulse0", "libasound2"}) {
        // The spaces on both sides ask for the exact package name followed by a version condition,
        // as in " libpulse0 (>= ...)". A longer name that begins the same way does not match.
        EXPECT_NE(control.out.find(std::string(" ") + library + " "), std::string::npos)
            << library << " is not among the dependencies:\n"
            << control.out;
    }
}

TEST_F(InstalledPackage, LintianFindsNoErrors) {
    ASSERT_FALSE(deb_.empty()) << "cpack made no package";
    // Only errors make lintian's exit status non-zero; warnings pass and are just printed.
    const test::PipedResult r = Command("/usr/bin/lintian", {"--fail-on", "error", deb_});
    std::cout << r.out;  // its warnings and notes, for the log
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("E: "), std::string::npos);
}

// The steps build on each other: the file list is taken while the package is installed, the
// programs and manual pages are used before the purge, and the list is then checked against the
// disk.
TEST_F(InstalledPackage, PlaysFromThePathReadsItsManualAndPurgesWithoutATrace) {
    ASSERT_FALSE(deb_.empty()) << "cpack made no package";
    const test::PipedResult installed = AptGet("install", deb_);
    ASSERT_EQ(test::ShellStatus(installed.status), 0) << installed.out << installed.err;
    const std::vector<std::string> files = Lines(Command("/usr/bin/dpkg", {"-L", "starshow"}).out);
    std::vector<std::string> folders;
    for (const std::string& f : files) {
        // Noted now, because after the purge a path that is gone can no longer say what it was. A
        // link to a folder counts as a file here.
        if (fs::is_directory(fs::symlink_status(f))) folders.push_back(f);
    }

    // An ordinary user types its name at a shell prompt in a terminal, then Ctrl-C.
    {
        const test::TempFolder folder;
        const std::string& dir = folder.path();
        // The folder was made by root; the unprivileged user has to own it to be able to write
        // there.
        ASSERT_EQ(chown(dir.c_str(), test::kNobody, test::kNobody), 0);
        // exec puts the show in the shell's place, so the exit status read below is the show's
        // own.
        test::Options options{{"-c", "exec starshow"}, dir, {kUserPath, "TERM=xterm"}};
        options.unprivileged = true;
        test::PtySession session("/bin/sh", options, 80, 30);
        // The escape sequence that ends a synchronized update, taken here as the end of a frame.
        const std::string update_end = "\x1b[?2026l";
        size_t from = 0;
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(session.WaitFor(update_end, 10s, from)) << session.output().substr(0, 500);
            // The next search starts behind the marker just found; otherwise the first one would
            // satisfy all three waits.
            from = session.output().find(update_end, from) + update_end.size();
        }
        // The byte a terminal sends for Ctrl-C. The pseudo-terminal turns it into SIGINT for the
        // foreground process group.
        session.Type("\x03");
        // A shell reports death by a signal as 128 plus its number, so SIGINT gives 130.
        EXPECT_EQ(test::ShellStatus(session.Finish(2s)), 128 + SIGINT);
        test::Screen screen(80, 30);
        screen.Feed(session.output());
        ASSERT_FALSE(screen.updates().empty());
        // Comparing the screen with the frames file shows that the installed program carries this
        // build's show and not some other one.
        EXPECT_EQ(screen.updates().front(), FirstFrame()) << "not the shipped show";
        test::ExpectRestored(screen, session);
        EXPECT_TRUE(fs::is_empty(dir)) << "the show left files behind";
    }

    // The same user makes a show of a video of their own with starshow-make, and plays it.
    {
        const test::TempFolder folder;
        const std::string& dir = folder.path();
        // Two seconds of a 640x360 test pattern at 25 pictures a second, 50 in all, with a 440 Hz
        // tone, so the converter gets both pictures and sound.
        const test::PipedResult clip = Command(
            "/usr/bin/ffmpeg",
            {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25", "-f", "lavfi",
             "-i", "sine=frequency=440", "-t", "2", "-pix_fmt", "yuv420p", dir + "/clip.mp4"});
        ASSERT_EQ(test::ShellStatus(clip.status), 0) << clip.err;
        // Root made the clip too, so both the folder and the file are handed over.
        for (const std::string& path : {dir, dir + "/clip.mp4"}) {
            ASSERT_EQ(chown(path.c_str(), test::kNobody, test::kNobody), 0);
        }
        // Kept in sorted order, since the folder's entries are sorted before the comparison;
        // "my-show" comes before "my-show.exe" because it is a prefix of it.
        std::vector<std::string> expected = {"clip.mp4", "my-show"};
        std::string command = "starshow-make clip.mp4 my-show";
        if (WINDOWS_PLAYER_PACKAGED) {
            command = "starshow-make --both clip.mp4 my-show";
            expected.push_back("my-show.exe");
        }
        test::Options make{{"-c", command}, dir, {kUserPath}};
        make.unprivileged = true;
        make.input_from_null = true;
        const test::PipedResult made = test::RunPiped("/bin/sh", make);
        ASSERT_EQ(test::ShellStatus(made.status), 0) << made.out << made.err;
        EXPECT_EQ(made.err, "");
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, expected) << "nothing else is left beside the programs";
        if (WINDOWS_PLAYER_PACKAGED) {
            // The Windows program is not run here; its resource list is searched for the text and
            // the music entries instead.
            const std::string listing =
                Command("/usr/bin/wrestool", {"-l", dir + "/my-show.exe"}).out;
            for (const char* entry : {"--type='TXT' --name=102 --language=2052",
                                      "--type='MP3' --name=103 --language=2052"}) {
                EXPECT_NE(listing.find(entry), std::string::npos) << listing;
            }
        }

        test::Options options{{"-c", "exec ./my-show"}, dir, {kUserPath, "TERM=xterm"}};
        options.unprivileged = true;
        test::PtySession session("/bin/sh", options, 80, 30);
        // The show waits for a key at its end, so the prompt means it played through. The 30
        // seconds cover starting up and the two-second clip.
        EXPECT_TRUE(session.WaitFor(test::kPausePrompt, 30s)) << session.output().substr(0, 500);
        session.Type(" ");
        EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
    }

    // cat as the pager keeps man from waiting for keys, and the fixed width and locale make the
    // text the same on each machine. -ww turns on all of groff's warnings, which go to the error
    // output, so the check that it is empty also covers the page's markup.
    const test::PipedResult man =
        Command("/usr/bin/man", {"starshow"},
                {"MANPAGER=cat", "PAGER=cat", "MANWIDTH=80", "MANROFFOPT=-ww", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(test::ShellStatus(man.status), 0) << man.err;
    EXPECT_EQ(man.err, "");
    for (const char* text : {"STARSHOW(6)", "EXIT STATUS", "2.mp3", "starshow-make"}) {
        EXPECT_NE(man.out.find(text), std::string::npos) << text << " missing:\n" << man.out;
    }
    const test::PipedResult make_man =
        Command("/usr/bin/man", {"starshow-make"},
                {"MANPAGER=cat", "PAGER=cat", "MANWIDTH=80", "MANROFFOPT=-ww", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(test::ShellStatus(make_man.status), 0) << make_man.err;
    EXPECT_EQ(make_man.err, "");
    EXPECT_NE(make_man.out.find("STARSHOW-MAKE(6)"), std::string::npos) << make_man.out;

    const test::PipedResult purged = AptGet("purge", "starshow");
    ASSERT_EQ(test::ShellStatus(purged.status), 0) << purged.out << purged.err;
    EXPECT_FALSE(PackageKnown());
    for (const std::string& f : files) {
        // dpkg lists the root folder this way, and it is there with or without the package.
        if (f == "/.") continue;
        const bool folder = std::find(folders.begin(), folders.end(), f) != folders.end();
        // Looks at the path itself, so a link whose target is gone still counts as left behind.
        if (!fs::exists(fs::symlink_status(f))) continue;
        // A folder may stay only where another package has it too.
        EXPECT_TRUE(folder &&
                    test::ShellStatus(Command("/usr/bin/dpkg-query", {"-S", f}).status) == 0)
            << f << " is left after the purge";
    }
}

}  // namespace

// The conditions are checked before any test runs, because the tests install and purge on the real
// machine.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (geteuid() != 0) {
        std::cout << "Skipped: installing a package needs root.\n";
        return kSkipped;
    }
    // The show is played in a terminal, by an ordinary user.
    for (const std::string& missing : {test::MissingPseudoTerminal(), test::MissingUserNobody()}) {
        if (!missing.empty()) {
            std::cout << "Skipped: " << missing << ".\n";
            return kSkipped;
        }
    }
    // This has to come before RUN_ALL_TESTS: the suite's teardown purges any starshow it finds.
    if (PackageKnown()) {
        std::cout << "Skipped: a starshow package is already on this machine, and stays as it is"
                     " (apt-get purge starshow to let this test run).\n";
        return kSkipped;
    }
    return RUN_ALL_TESTS();
}
