// The program and its show, which travels inside its file: a copy that has lost the show, or
// cannot read it, says so in one line and touches nothing; one that can still find it plays. And
// the command line: --help and --version answer as command-line programs do.

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's headers, read as the loader reads them.
struct LoadedPart {
    std::string interpreter;  // the dynamic loader it names
    std::uint64_t end = 0;    // of the last part of the file that the loader maps
};

LoadedPart ReadLoadedPart(const std::string& bytes) {
    LoadedPart part;
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return part;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr ph;
        const std::uint64_t at = header.e_phoff + std::uint64_t(i) * sizeof ph;
        if (at + sizeof ph > bytes.size()) break;
        std::memcpy(&ph, bytes.data() + at, sizeof ph);
        if (ph.p_type == PT_LOAD) part.end = std::max(part.end, ph.p_offset + ph.p_filesz);
        if (ph.p_type == PT_INTERP && ph.p_offset + ph.p_filesz <= bytes.size()) {
            part.interpreter = bytes.substr(ph.p_offset, ph.p_filesz).c_str();
        }
    }
    return part;
}

std::string MissingLlvmStrip() {
    return access("/usr/bin/llvm-strip", X_OK) == 0 ? "" : "no llvm-strip here (Debian: llvm)";
}

void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct LostCase {
    const char* name;
    // What the place may lack for the case, or nullptr.
    std::string (*missing)();
    // Damages the copy of the program, as the case has it.
    void (*damage)(const std::string& copy);
    bool through_loader;  // started as "ld.so PROGRAM"
    bool unprivileged;    // run as nobody when the tests run as root, so that permissions hold
    const char* fault;    // the end of the one line; nullptr where the show still plays
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

class LostShow : public testing::TestWithParam<LostCase> {};

TEST_P(LostShow, SaysWhatIsMissingFromWhichFileOrStillPlays) {
    const LostCase& c = GetParam();
    if (c.missing != nullptr) SKIP_IF_MISSING(c.missing());
    if (c.unprivileged) SKIP_IF_MISSING(test::MissingUserNobody());
    const test::TempFolder program_folder;
    chmod(program_folder.path().c_str(), 0755);
    const std::string copy = program_folder.path() + "/starshow";
    fs::copy_file(FIXTURE5_PROGRAM, copy);
    chmod(copy.c_str(), 0755);
    if (c.damage != nullptr) c.damage(copy);
    if (testing::Test::HasFatalFailure()) return;

    const test::TempFolder dir_folder;
    chmod(dir_folder.path().c_str(), 0777);
    test::Options options{{}, dir_folder.path(), {"PULSE_SERVER=unix:/nonexistent"}};
    options.unprivileged = c.unprivileged;
    std::string program = copy;
    if (c.through_loader) {
        const std::string loader = ReadLoadedPart(Bytes(copy)).interpreter;
        if (loader.empty() || access(loader.c_str(), X_OK) != 0) {
            GTEST_SKIP() << "the program names no dynamic loader that is here";
        }
        program = loader;
        options.args = {copy};
        // The loader run as a command keeps what it allocated for the program to the end, which
        // the leak checker of a sanitized build would report as ours.
        options.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    const test::PipedResult r = test::RunPiped(program, options);
    if (c.fault == nullptr) {
        EXPECT_EQ(r.out, test::PipedShowOutput(5));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::ShellStatus(r.status), 0);
    } else {
        EXPECT_EQ(r.out, "") << "the program touched its output";
        EXPECT_EQ(r.err, "starshow: " + copy + ": " + c.fault + "\n");
        EXPECT_EQ(test::ShellStatus(r.status), 1);
    }
    EXPECT_TRUE(fs::is_empty(dir_folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, LostShow,
    testing::Values(
        // llvm-strip drops the sections it does not know; GNU strip keeps them.
        LostCase{"Stripped", MissingLlvmStrip,
                 [](const std::string& copy) { Run("/usr/bin/llvm-strip '" + copy + "'"); }, false,
                 false, "its show is missing (no media sections: was it stripped?)"},
        LostCase{"ExecuteOnly", nullptr,
                 [](const std::string& copy) { ASSERT_EQ(chmod(copy.c_str(), 0711), 0); }, false,
                 true, "cannot read its show (Permission denied)"},
        LostCase{"ThroughTheLoader", nullptr, nullptr, true, false, nullptr},
        // A broken download: whole as far as the loader maps it, cut short after that.
        LostCase{"TruncatedCopy", nullptr,
                 [](const std::string& copy) {
                     const std::uint64_t size = fs::file_size(copy);
                     const std::uint64_t loaded = ReadLoadedPart(Bytes(copy)).end;
                     ASSERT_GT(loaded, 0u);
                     ASSERT_LT(loaded, size);
                     fs::resize_file(copy, loaded + (size - loaded) / 2);
                 },
                 false, false, "cut short: its table of sections is not all there"},
        LostCase{"TruncatedThroughTheLoader", nullptr,
                 [](const std::string& copy) { fs::resize_file(copy, fs::file_size(copy) - 1); },
                 true, false, "cut short: its table of sections is not all there"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> args;
    const char* out;  // the start of the output
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public testing::TestWithParam<ArgumentsCase> {};

// Every other argument is ignored: PipedShow plays the show whatever they are.
TEST_P(CommandLine, AnswersHelpAndVersion) {
    const ArgumentsCase& c = GetParam();
    const test::TempFolder dir_folder;
    const test::PipedResult r = test::RunPiped(FIXTURE5_PROGRAM, {c.args, dir_folder.path(), {}});
    EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_TRUE(fs::is_empty(dir_folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(ArgumentsCase{"Help", {"--help"}, "Usage: starshow"},
                    ArgumentsCase{"Version", {"--version"}, "starshow " PACKAGE_VERSION "\n"},
                    ArgumentsCase{"HelpAfterOthers", {"one", "--help"}, "Usage: starshow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpPointsToTheManualPage) {
    const test::PipedResult r = test::RunPiped(FIXTURE5_PROGRAM, {{"--help"}, "", {}});
    EXPECT_NE(r.out.find("man 6 starshow"), std::string::npos) << r.out;
    EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 5) << "a short usage";
}

}  // namespace
