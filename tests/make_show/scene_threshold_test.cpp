// Scene cuts and a threshold per scene.
#include "scene_threshold.h"

#include <gtest/gtest.h>

namespace makeshow {
namespace {

// A 4x2 frame: a figure of `figure` luma on the left half, background on the right.
GrayFrame Figure(uint8_t figure, uint8_t background) {
    return {4, 2, {figure, figure, background, background, figure, figure, background, background}};
}

GrayFrame Flat(uint8_t luma) {
    return {4, 2, std::vector<uint8_t>(8, luma)};
}

TEST(MeanAbsoluteDifference, IsTheAverageChangePerCell) {
    EXPECT_DOUBLE_EQ(MeanAbsoluteDifference(Flat(10), Flat(10)), 0.0);
    EXPECT_DOUBLE_EQ(MeanAbsoluteDifference(Flat(10), Flat(250)), 240.0);
    EXPECT_DOUBLE_EQ(MeanAbsoluteDifference(Figure(0, 100), Figure(100, 100)), 50.0);
}

TEST(FindSceneStarts, CutsWhereThePictureChangesAtOnce) {
    const std::vector<GrayFrame> frames = {
        Figure(20, 60),   Figure(22, 62),   Figure(24, 64),  // a slow drift stays one scene
        Figure(160, 240), Figure(162, 238),                  // a cut to a bright scene
        Figure(20, 60)};                                     // and back
    EXPECT_EQ(FindSceneStarts(frames), (std::vector<size_t>{0, 3, 5}));
    EXPECT_EQ(FindSceneStarts({}), std::vector<size_t>{});
    EXPECT_EQ(FindSceneStarts({Flat(0)}), std::vector<size_t>{0});
}

struct OtsuCase {
    const char* name;
    std::vector<std::pair<int, int>> levels;  // level, count
    int low, high;                            // the threshold lies in [low, high)
};

void PrintTo(const OtsuCase& c, std::ostream* os) {
    *os << c.name;
}

class OtsuTest : public testing::TestWithParam<OtsuCase> {};

TEST_P(OtsuTest, SplitsBetweenTheClasses) {
    Histogram histogram{};
    for (auto [level, count] : GetParam().levels) histogram[level] += count;
    const int threshold = OtsuThreshold(histogram);
    EXPECT_GE(threshold, GetParam().low);
    EXPECT_LT(threshold, GetParam().high);
}

INSTANTIATE_TEST_SUITE_P(
    Histograms, OtsuTest,
    testing::Values(OtsuCase{"TwoLevels", {{40, 100}, {200, 100}}, 40, 200},
                    OtsuCase{"Unbalanced", {{10, 900}, {90, 100}}, 10, 90},
                    OtsuCase{"DarkScene", {{5, 50}, {8, 50}, {30, 20}, {35, 20}}, 8, 30},
                    OtsuCase{"BrightScene", {{180, 30}, {190, 30}, {250, 60}}, 190, 250},
                    // One level: nothing to split, so mid-grey decides.
                    OtsuCase{"FlatDark", {{20, 500}}, 127, 128},
                    OtsuCase{"FlatBright", {{230, 500}}, 127, 128},
                    OtsuCase{"Empty", {}, 127, 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneThresholds, FollowEachScene) {
    // A dark figure on a grey wall, then a cut to a grey figure against a bright sky: one fixed
    // threshold cannot outline both; one per scene can.
    const std::vector<GrayFrame> frames = {Figure(10, 90), Figure(12, 92), Figure(90, 250),
                                           Figure(92, 248)};
    const std::vector<int> thresholds = SceneThresholds(frames);
    ASSERT_EQ(thresholds.size(), 4u);
    EXPECT_EQ(thresholds[0], thresholds[1]);
    EXPECT_EQ(thresholds[2], thresholds[3]);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int figure = frames[i].at(0, 0);
        const int background = frames[i].at(3, 0);
        EXPECT_GE(thresholds[i], figure) << "frame " << i;
        EXPECT_LT(thresholds[i], background) << "frame " << i;
    }
}

}  // namespace
}  // namespace makeshow
