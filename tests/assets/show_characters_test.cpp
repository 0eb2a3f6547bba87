// The characters each scene of the shipped show is drawn with. A viewer reads a letter as a
// letter, so pictures are drawn in strokes and tones, and letters and digits appear only where
// words are meant (the credits and THE END, which are not in the table).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frames/choreography.h"
#include "frames/scenes.h"
#include "res_files.h"
#include "show_format.h"
#include "timeline/show_clock.h"

namespace {

namespace sf = show_format;

// Lines and outlines.
constexpr std::string_view kStrokes = "/\\|_-()<>^'`,.;:~\"!";
// Fills, darkest to brightest.
constexpr std::string_view kTones = ".:-=+*#%@";
// A small dancer's head: the one letter a figure may use, read as a round shape.
constexpr std::string_view kHead = "O";

struct SceneCharacters {
    showgen::Scene scene;
    const char* what;
    std::string allowed;  // a space is always allowed
};

const std::string kStrokesAndTones = std::string(kStrokes) + std::string(kTones);
const std::string kFigures = kStrokesAndTones + std::string(kHead);

const SceneCharacters kScenes[] = {
    {showgen::DancerScene, "the dancer", kFigures},
    {showgen::DancerTrioScene, "the trio", kFigures},
    {showgen::FinaleScene, "the finale's four dancers", kFigures},
    {showgen::CubeScene, "the cube", kStrokesAndTones},
    {showgen::PlanetScene, "the planet", kStrokesAndTones},
    {showgen::RocketScene, "the rocket", kStrokesAndTones},
    {showgen::EqualizerScene, "the equaliser's towers", kStrokesAndTones},
    {showgen::NightScene, "the moonrise", kStrokesAndTones},
    {showgen::RocketAwayScene, "the rocket flying away", kStrokesAndTones},
    {showgen::StarfieldScene, "the star flight", kStrokesAndTones},
    {showgen::TunnelScene, "the tunnel", kStrokesAndTones},
    {showgen::DropScene, "the drop", kStrokesAndTones},
    // Block letters are drawn in '#'.
    {showgen::TitleScene, "the title", kStrokesAndTones},
    {showgen::CountdownScene, "the countdown", kStrokesAndTones},
    {showgen::StarTitleScene, "the title in the star", kStrokesAndTones},
};

TEST(ShowCharacters, ScenesOutsideTheWordsDrawNoLettersOrDigits) {
    const std::string text = ReadResText("frames.txt");
    ASSERT_EQ(text.size(), size_t(showgen::kFrameCount) * sf::kFrameBytes);
    const auto order = showgen::RunningOrder();
    for (const SceneCharacters& entry : kScenes) {
        bool found = false;
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i].scene != entry.scene) continue;
            found = true;
            // From the end of its transition to the next scene's start.
            const int first = showgen::BarFrame(order[i].bar) + order[i].transition_frames;
            const int end =
                i + 1 < order.size() ? showgen::BarFrame(order[i + 1].bar) : showgen::kFrameCount;
            for (int frame = first; frame < end; ++frame) {
                const std::string_view picture(&text[size_t(frame) * sf::kFrameBytes],
                                               sf::kFrameBytes);
                for (size_t at = 0; at < picture.size(); ++at) {
                    const char c = picture[at];
                    if (c == ' ' || c == '\r' || c == '\n') continue;
                    ASSERT_NE(entry.allowed.find(c), std::string::npos)
                        << entry.what << " draws '" << c << "' in frame " << frame << ", row "
                        << at / sf::kLineBytes << ", column " << at % sf::kLineBytes;
                }
            }
        }
        EXPECT_TRUE(found) << entry.what << " is not in the running order";
    }
}

}  // namespace
