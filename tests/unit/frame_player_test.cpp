// Frame assembly and drawing: what reaches standard output for a given frames text.

#include "frame_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture_frames.h"
#include "run.h"
#include "temp_folder.h"

namespace {

// A copy of `bytes` that ends exactly where an inaccessible page begins: reading one byte past
// the end crashes the test.
class GuardedBytes {
  public:
    explicit GuardedBytes(const std::string& bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: with 4096-byte pages, 1000 bytes take one page and 4097 take
        // two. Empty input takes none, so the mapping is then the inaccessible page alone.
        data_pages_ = (bytes.size() + page - 1) / page * page;
        length_ = data_pages_ + page;
        base_ = static_cast<unsigned char*>(
            mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + data_pages_, page, PROT_NONE);
        // Placed by its end, not its start: 1000 bytes on a 4096-byte page begin at offset 3096,
        // so the last one touches the closed page.
        begin_ = base_ + data_pages_ - bytes.size();
        std::memcpy(begin_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    ~GuardedBytes() { munmap(base_, length_); }
    EmbeddedResource view() const {
        // Empty input is handed over as a null pointer with size 0. The view points into the
        // mapping, so it must not outlive this object.
        return {size_ ? begin_ : nullptr, static_cast<std::uint32_t>(size_)};
    }

  private:
    unsigned char* base_;
    unsigned char* begin_;
    size_t data_pages_, length_, size_;
};

// Standard output of `play`, with standard output a plain file.
template <typename Play>
std::string CapturedOutput(Play play) {
    const test::TempFolder folder;
    const std::string path = folder.path() + "/out";
    // Text already buffered must leave before the switch, or it would land in the file and be
    // taken for output of `play`.
    std::fflush(stdout);
    // Keeps the real standard output open under another number, so that it can be put back once
    // descriptor 1 points at the file.
    const int saved = dup(1);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    close(file);
    play();
    // Must come before descriptor 1 is restored: what `play` left in the buffer would otherwise go
    // to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // When nothing was written this insertion sets the stream's fail bit, but the string is still
    // empty, which is what the cases without a whole frame expect.
    out << in.rdbuf();
    return out.str();
}

// The expected output: each frame's characters followed by a form feed, which is what a clear
// looks like in a file. Zero frames give an empty string.
std::string Drawn(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) out += fixture::FrameCharacters(i) + "\f";
    return out;
}

struct PlayCase {
    const char* name;
    std::string text;
    std::string expected;
};

class PlayFramesOutput : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayFramesOutput, WritesEachWholeFrameThenClears) {
    GuardedBytes bytes(GetParam().text);
    EXPECT_EQ(CapturedOutput([&] { PlayFrames(bytes.view()); }), GetParam().expected);
}

// The replaced bytes are three for three, so the frame keeps its length. The NUL terminators are
// built with a count because a literal would end at its first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayFramesOutput,
    testing::Values(
        PlayCase{"Empty", "", ""}, PlayCase{"OneFrame", fixture::FramesText(1), Drawn(1)},
        PlayCase{"ThreeFrames", fixture::FramesText(3), Drawn(3)},
        PlayCase{"TerminatorsAreNotRead", fixture::FramesText(2, "ab"), Drawn(2)},
        PlayCase{"NulTerminators", fixture::FramesText(2, std::string(2, '\0')), Drawn(2)},
        PlayCase{"TrailingPartialFrameIsNotDrawn",
                 fixture::FramesText(2) + fixture::FramesText(1).substr(0, 1000), Drawn(2)},
        PlayCase{"LessThanAFrame", fixture::FramesText(1).substr(0, 2459), ""},
        // Piped, a frame's bytes go as they are; the screens draw them by the cell's rule.
        PlayCase{"BytesNotPrintableAsciiAsTheyAre",
                 fixture::FramesText(1).replace(3, 3, "\t\x1b\xe9"),
                 Drawn(1).replace(3, 3, "\t\x1b\xe9")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunShow, DrawsTheEmbeddedFrames) {
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes out of scope and before later tests run.
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the music's temporary file goes here
    const std::string out = CapturedOutput([] { RunShow(); });
    std::filesystem::current_path(here);
    EXPECT_EQ(out, Drawn(5));
}

}  // namespace
