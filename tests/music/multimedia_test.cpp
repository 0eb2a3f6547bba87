// The multimedia command interface on its own: which files open, what comes out when a track
// plays, and the answers to requests that make no sense.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/api.h"
#include "run.h"
#include "temp_folder.h"
#include "tone_analysis.h"
#include "unit_environment.h"

namespace {

namespace fs = std::filesystem;

// Each test drives the command interface through these helpers: Tone puts a track in the test's
// own folder, Open turns its path into a device id, Play starts that id, and Played reads back the
// samples that reached ALSA's output file. gtest builds a new fixture per test, so several tests
// can use the name tone.mp3 without the copies colliding.
class Multimedia : public testing::Test {
  protected:
    // Runs before the members are destroyed, so devices are closed while the folder still exists,
    // even when an ASSERT has ended the test early.
    void TearDown() override { mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0); }

    // A copy of the two-second tone under `name`.
    std::string Tone(const std::string& name) {
        const std::string path = dir_ + "/" + name;
        fs::copy_file(TONE_MP3, path);
        return path;
    }

    // The parameter block is local and its address travels as an integer, so the id is copied out
    // before returning. The block starts zeroed, which makes its id 0 unless the call fills it in.
    static MCIERROR Open(const std::string& path, MCIDEVICEID* id) {
        MCI_OPEN_PARMSA open = {};
        open.lpstrElementName = path.c_str();
        const MCIERROR result =
            mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
        *id = open.wDeviceID;
        return result;
    }

    static MCIERROR Play(MCIDEVICEID id, DWORD_PTR flags) {
        MCI_PLAY_PARMS play = {};
        return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
    }

    // The first channel of what ALSA's default device was given.
    static std::vector<std::int16_t> Played() {
        std::ifstream in(test::AlsaOutputFile(), std::ios::binary);
        std::vector<std::int16_t> left;
        // Two 16-bit samples make one 4-byte frame. An incomplete frame at the end fails the read
        // and is dropped.
        std::int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
        return left;
    }

    // Must stay declared before dir_, which is initialised from it.
    const test::TempFolder folder_;
    const std::string dir_ = folder_.path();
};

// One device at a time, as the show uses it; each opening gets a number of its own.
TEST_F(Multimedia, OpensAnMp3FileWhateverTheCaseOfItsExtension) {
    std::vector<MCIDEVICEID> ids;
    for (const char* name : {"a.mp3", "b.MP3", "c.Mp3"}) {
        MCIDEVICEID id = 0;
        EXPECT_EQ(Open(Tone(name), &id), 0u) << name;
        EXPECT_NE(id, 0u) << name;
        EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u) << name;
        ids.push_back(id);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

TEST_F(Multimedia, RefusesFilesOfOtherKindsMissingFilesAndFilesThatDoNotDecode) {
    // The temporary stream closes at the end of this statement, so all 20000 bytes are in the file
    // before it is opened.
    std::ofstream(dir_ + "/text.mp3") << std::string(20000, 'x');
    // The first three hold a valid MP3 track, so only their names can get them refused; text.mp3
    // has the right extension but no audio in it.
    const struct {
        std::string path;
        MCIERROR expected;
    } cases[] = {
        {Tone("tone.wav"), MCIERR_CANNOT_LOAD_DRIVER},
        {Tone("tone"), MCIERR_CANNOT_LOAD_DRIVER},
        {Tone("tone.mp3.old"), MCIERR_CANNOT_LOAD_DRIVER},
        {dir_ + "/missing.mp3", MCIERR_FILE_NOT_FOUND},
        {dir_ + "/text.mp3", MCIERR_INVALID_FILE},
    };
    for (const auto& c : cases) {
        MCIDEVICEID id = 0;
        EXPECT_EQ(Open(c.path, &id), c.expected) << c.path;
    }
}

TEST_F(Multimedia, PlaysTheWholeTrack) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Tone("tone.mp3"), &id), 0u);
    // MCI_WAIT holds the call until playback ends, so the output is complete when Played reads it.
    ASSERT_EQ(Play(id, MCI_WAIT), 0u);
    const test::ToneSpan tone = test::FindTone(Played());
    EXPECT_GE(tone.seconds, 1.9);
    EXPECT_LE(tone.seconds, 2.1);
    EXPECT_EQ(tone.gaps, 0);
}

TEST_F(Multimedia, PlaysFromTheOpenFileAfterItsNameIsGone) {
    MCIDEVICEID id = 0;
    const std::string path = Tone("2.mp3");
    ASSERT_EQ(Open(path, &id), 0u);
    // On Linux, removing the name leaves the data readable through a descriptor that is already
    // open.
    fs::remove(path);
    ASSERT_EQ(Play(id, MCI_WAIT), 0u);
    EXPECT_GE(test::FindTone(Played()).seconds, 1.9);
}

TEST_F(Multimedia, PlayingAgainStartsFromTheBeginning) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Tone("tone.mp3"), &id), 0u);
    ASSERT_EQ(Play(id, MCI_WAIT), 0u);
    ASSERT_EQ(Play(id, MCI_WAIT), 0u);
    // Both runs land in the same output: twice the 1.9-second minimum is 3.8, while a second run
    // resuming at the track's end would leave only about 2.
    EXPECT_GE(test::FindTone(Played()).seconds, 3.8);
}

TEST_F(Multimedia, AnswersRequestsThatCannotBeCarriedOut) {
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open(Tone("tone.mp3"), &id), 0u);
    MCI_OPEN_PARMSA open = {};
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, 0, reinterpret_cast<DWORD_PTR>(&open)),
              MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, 0), MCIERR_MISSING_PARAMETER);
    // Only one device is open here, so id + 100 belongs to none.
    EXPECT_EQ(Play(id + 100, 0), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(mciSendCommandA(id + 100, MCI_CLOSE, 0, 0), MCIERR_INVALID_DEVICE_ID);
    // The id is valid, so the answer concerns the command number alone.
    EXPECT_EQ(mciSendCommandA(id, 0x0999, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0), 0u);
    EXPECT_EQ(Play(id, 0), MCIERR_INVALID_DEVICE_ID) << "closed with all the others";
    EXPECT_EQ(mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0), 0u)
        << "nothing open is fine";
}

}  // namespace
