#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace rh::audio {

/// The game's sound output: a small mixer of our own on an SDL audio device. Each playing Sound
/// component has a voice; the main thread syncs the voices to the components once a frame and
/// the device thread mixes them. With no sound device it plays to SDL's dummy driver.
class AudioMixer {
public:
    static constexpr int kChannels = 2;

    /// openDevice false mixes only when mix() is called (tests).
    explicit AudioMixer(bool openDevice = true);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The SDL driver playing the sound ("pulseaudio", "alsa", "dummy"), or empty with no device.
    [[nodiscard]] const std::string& driver() const { return driver_; }
    [[nodiscard]] int sampleRate() const { return rate_; }
    /// The line the front end logs about how sound came up.
    [[nodiscard]] const std::string& status() const { return status_; }

    /// Main thread: starts, restarts, pauses and stops voices to match the shown sounds;
    /// with allPaused every voice holds where it is.
    void sync(const std::vector<Sound*>& sounds, bool allPaused);
    /// Mixes frames of interleaved stereo into out (the device thread, or a test).
    void mix(float* out, int frames);

    struct VoiceState {
        ComponentId sound;
        double position;  ///< in the clip's samples
        bool paused;
        bool finished;
    };
    /// The voices as they are now, for tests.
    [[nodiscard]] std::vector<VoiceState> voices() const;

private:
    struct Voice {
        ComponentId sound;
        SoundClipRef clip;
        std::uint32_t starts = 0;
        double position = 0;
        float volume = 1;
        float pitch = 1;
        float gain = 0;  // follows volume over a few milliseconds, so starts and stops do not click
        bool loop = false;
        bool paused = false;
        bool finished = false;
        bool releasing = false;  // stopped: fading out, then dropped
    };
    static void callback(void* self, std::uint8_t* stream, int bytes);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool allPaused_ = false;
    int rate_ = 44100;
    std::uint32_t device_ = 0;
    std::string driver_;
    std::string status_;
};

}  // namespace rh::audio
