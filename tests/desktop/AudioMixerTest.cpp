// The sound mixer against the engine's Sound components, mixed by hand (no device thread).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "desktop/AudioMixer.h"
#include "platform/Audio.h"
#include "platform/SoundBank.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// The sine steps 0.05 radians per sample whatever the rate, so one wave takes about 126 samples
// and even a short mix reaches the 0.5 peak. At the default rate tone(0.5f) holds 22050 samples,
// the number the looping test counts with.
SoundClipRef tone(float seconds, int rate = 44100) {
    auto c = std::make_shared<SoundClip>();
    c->name = "tone";
    c->sampleRate = rate;
    c->samples.resize(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = std::sin(static_cast<float>(i) * 0.05f) * 0.5f;
    c->length = seconds;
    return c;
}

class Mixer : public EngineFixture {
protected:
    void SetUp() override {
        loadScene(0, [this] {
            ObjectRef o = createObject("Speaker");
            sound = &o.add<Sound>();
            sound->clip = tone(0.5f);
        });
    }
    /// Syncs to the sound and mixes n frames; the loudest sample that came out.
    float play(int n = 2048) {
        // Sync comes first: a play, pause, stop or volume change made on the component reaches the
        // voices here, and mix() then works from those voices alone.
        mixer.sync({sound}, Audio::paused());
        // Two floats per frame, left and right interleaved, so n frames need 2n floats.
        std::vector<float> out(static_cast<std::size_t>(n) * 2);
        mixer.mix(out.data(), n);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    // Counted in samples of the clip, not in mixed frames; the two agree only for a clip at the
    // mixer's own rate. -1 means there is no voice.
    double position() {
        const auto v = mixer.voices();
        return v.empty() ? -1 : v.front().position;
    }

    audio::AudioMixer mixer{false};
    Sound* sound = nullptr;
};

TEST_F(Mixer, PlayPauseResumeAndStop) {
    EXPECT_EQ(play(), 0.0f) << "silent until played";
    sound->play();
    EXPECT_GT(play(), 0.2f);
    const double at = position();
    EXPECT_NEAR(at, 2048, 1);

    sound->pause();
    EXPECT_EQ(play(), 0.0f);
    EXPECT_EQ(position(), at) << "a paused sound holds its place";
    sound->play();
    EXPECT_GT(play(), 0.2f);
    EXPECT_NEAR(position(), at + 2048, 1) << "and resumes from it";

    sound->stop();
    play();
    EXPECT_TRUE(mixer.voices().empty());
}

TEST_F(Mixer, PlayingAgainStartsFromTheBeginning) {
    sound->play();
    play(8000);
    // Without the restart the position would reach 8100 instead of 100.
    sound->play();  // a restart while playing
    play(100);
    EXPECT_NEAR(position(), 100, 1);
}

TEST_F(Mixer, TheGlobalPauseHoldsEverySound) {
    sound->play();
    play();
    const double at = position();
    Audio::setPaused(true);
    EXPECT_EQ(play(), 0.0f);
    EXPECT_EQ(position(), at);
    Audio::setPaused(false);
    EXPECT_GT(play(), 0.2f);
}

TEST_F(Mixer, OneShotsEndAndLoopsWrap) {
    sound->play();
    play(30000);  // past the half-second clip
    // A one-shot that has run out keeps its voice, marked finished; only a stop removes it.
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_TRUE(mixer.voices().front().finished);
    EXPECT_EQ(play(), 0.0f) << "an ended one-shot does not start over by itself";

    sound->stop();
    sound->loop = true;
    sound->play();
    play(30000);
    EXPECT_FALSE(mixer.voices().front().finished);
    // The loop wraps once past 22050 samples and leaves 7950.
    EXPECT_NEAR(position(), 30000 - 22050, 2);
}

TEST_F(Mixer, VolumeScalesAndClipsOfAnotherRateKeepTheirPitch) {
    sound->volume = 0.25f;
    sound->play();
    play(4096);
    const float quiet = play(4096);
    sound->volume = 1;
    const float loud = play(4096);
    // The volumes 1 and 0.25 give the ratio 4. Three mixes of 4096 frames stay within the 22050
    // samples, so the end of the clip cannot spoil the peaks.
    EXPECT_NEAR(loud / quiet, 4.0f, 0.2f);

    sound->stop();
    sound->clip = tone(1, 22050);
    sound->play();
    play(4410);
    // 4410 frames are a tenth of a second at 44100, which is 2205 samples at 22050.
    EXPECT_NEAR(position(), 2205, 1) << "half as many source samples for a clip at half the rate";
}

TEST_F(Mixer, ADestroyedSoundFallsSilent) {
    sound->play();
    play();
    sound->object().destroy();
    frames(1);
    // play() would hand over the pointer to the destroyed sound, so the test syncs an empty list
    // itself.
    mixer.sync({}, false);
    std::vector<float> out(4096);
    mixer.mix(out.data(), 2048);
    EXPECT_TRUE(mixer.voices().empty());
}

TEST(MixerDevice, WithNoUsableDriverItPlaysToTheDummyDriver) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // A copy, because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        audio::AudioMixer mixer(true);
        EXPECT_EQ(mixer.driver(), "dummy");
        EXPECT_NE(mixer.status().find("playing to the dummy driver"), std::string::npos) << mixer.status();
    }
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace rh::test
