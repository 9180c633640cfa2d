/*
 * Checks the samples of the built-in sounds directly, without playing them. The tests walk the
 * bank's own list of names and measure each clip with the small helpers below: peak for clipping,
 * rms for loudness, and isLoop to choose between the two edge rules. Pitch is measured by counting
 * sign changes. The last test needs the engine fixture because it reads the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/SoundBank.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

float peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// Sums in double, so that many small squares are not lost to rounding; an empty clip gives 0
// instead of a division by zero.
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

bool isLoop(std::string_view n) {
    return n == SoundBank::kHorn || n == SoundBank::kEngine || n == SoundBank::kTyreSqueal;
}

TEST(SoundBank, EverySoundIsAudibleUnclippedAndTimedByItsSamples) {
    ASSERT_EQ(SoundBank::names().size(), 14u);
    for (std::string_view name : SoundBank::names()) {
        SCOPED_TRACE(std::string(name));
        const SoundClipRef c = SoundBank::clip(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name, name);
        EXPECT_EQ(c->sampleRate, 44100);
        ASSERT_FALSE(c->samples.empty());
        EXPECT_FLOAT_EQ(c->length, static_cast<float>(c->samples.size()) / 44100.0f);
        for (float v : c->samples) ASSERT_TRUE(std::isfinite(v));
        EXPECT_LE(peak(c->samples), 1.0f);
        EXPECT_GT(peak(c->samples), 0.3f);
        // One loud spike would satisfy the peak check alone; this asks for sound throughout the
        // clip.
        EXPECT_GT(rms(c->samples), 0.02f);
        EXPECT_EQ(c, SoundBank::clip(name)) << "made once and shared";
    }
}

TEST(SoundBank, LoopsHaveNoSeamAndOneShotsNoClick) {
    for (std::string_view name : SoundBank::names()) {
        SCOPED_TRACE(std::string(name));
        const auto& s = SoundBank::clip(name)->samples;
        if (isLoop(name)) {
            float biggestStep = 0;
            for (std::size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
            // A loop plays its first sample right after its last, so that step may be no larger
            // than one already inside the clip.
            EXPECT_LE(std::abs(s.front() - s.back()), biggestStep) << "the wrap jumps more than any step inside";
        } else {
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
}

TEST(SoundBank, CountdownBeepsSoundAtTheirPitch) {
    const struct {
        std::string_view name;
        float hz;
    } cases[] = {{SoundBank::kCountdownBeep, 880}, {SoundBank::kCountdownGo, 1320}};
    for (const auto& c : cases) {
        const auto& s = SoundBank::clip(c.name)->samples;
        const std::size_t n = 44100 / 5;  // the first 0.2 s
        int crossings = 0;
        for (std::size_t i = 1; i < n; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
        // Each period crosses zero twice. At 880 Hz that is 352 crossings in 0.2 s, and 352 / 2 /
        // 0.2 gives 880 again; 3% allows about 26 Hz either way.
        EXPECT_NEAR(crossings / 2.0 / 0.2, c.hz, c.hz * 0.03) << c.name;
    }
}

using SoundBankLog = EngineFixture;

TEST_F(SoundBankLog, UnknownNameIsAbsentWithALogLine) {
    EXPECT_EQ(SoundBank::clip("kazoo"), nullptr);
    EXPECT_TRUE(logged("AUDIO: no sound named \"kazoo\""));
}

}  // namespace
}  // namespace rh::test
