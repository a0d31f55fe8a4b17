#include "content/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SoundBank, EverySoundIsAudibleUnclippedAndEndsWithoutAClick) {
    const std::pair<const char*, double> sounds[] = {
        {"button_click", 0.08}, {"explosion", 1.2}, {"pickup", 0.25}, {"speed_up", 0.3},
        {"speed_down", 0.3},    {"coin", 0.3},      {"unlock", 1.0},  {"coin_collect", 1.75},
    };
    for (const auto& [name, seconds] : sounds) {
        SCOPED_TRACE(name);
        auto clip = SoundBank::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_NEAR(clip->Length(), seconds, 0.05);
        const auto& s = clip->samples;
        EXPECT_GT(Rms(s), 0.02) << "too quiet to hear";
        EXPECT_LE(Peak(s), 1.0f);
        // The first and last 2 ms fade: a jump to or from silence is heard as a click.
        std::size_t edge = static_cast<std::size_t>(clip->sampleRate) / 500;
        EXPECT_LT(std::fabs(s.front()), 0.02f);
        EXPECT_LT(Peak(s, s.size() - edge / 4), 0.05f);
        EXPECT_EQ(SoundBank::Get(name), clip) << "made twice";
    }
}

TEST(SoundBank, TheMusicLoopsSeamlesslyOnWholeBars) {
    auto music = SoundBank::Get("match_music");
    ASSERT_NE(music, nullptr);
    const auto& s = music->samples;
    // 140 beats a minute, 4 beats a bar: a whole number of bars.
    const double bar = 4 * 60.0 / 140.0;
    EXPECT_NEAR(std::fmod(music->Length() + 1e-6, bar), 0.0, 1e-3);
    EXPECT_GE(music->Length(), 8.0);
    EXPECT_GT(Rms(s), 0.05);
    EXPECT_LE(Peak(s), 1.0f);
    // Across the seam the wave moves no more than it does between neighbours elsewhere.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // Something plays in every bar (no silent gaps in the loop).
    auto barSamples = static_cast<std::size_t>(bar * music->sampleRate);
    for (std::size_t b = 0; b + barSamples <= s.size(); b += barSamples) {
        EXPECT_GT(Peak(s, b, b + barSamples), 0.2f) << "bar " << b / barSamples;
    }
}

TEST(SoundBank, UnknownNamesGiveNothing) {
    EXPECT_EQ(SoundBank::Get("no_such_sound"), nullptr);
}

}  // namespace
}  // namespace korvex
