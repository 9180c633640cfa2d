#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentRef.h"

namespace rh {

/// Sound data: mono samples at sampleRate, or only a length when nothing will hear it.
struct SoundClip {
    std::string name;
    float length = 1.0f;  ///< seconds
    int sampleRate = 44100;
    std::vector<float> samples;
};
using SoundClipRef = std::shared_ptr<const SoundClip>;

/// A sound source on an object. A one-shot stops playing when its clip ends; playback follows
/// real time and holds while the whole game's audio is paused.
class Sound : public Component {
public:
    SoundClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    /// Playback rate: 2 plays an octave higher and twice as fast (an engine note follows the revs).
    float pitch = 1.0f;
    bool playWhenShown = false;

    /// Starts the clip from the beginning, or resumes it where pause() left it.
    void play();
    void stop();
    /// Holds playback at its position; play() resumes from there.
    void pause();
    /// Playing, paused sounds excluded; stays true while all audio is paused.
    [[nodiscard]] bool isPlaying() const { return playing_ && !paused_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    /// Seconds into the clip.
    [[nodiscard]] float time() const { return time_; }
    /// How many times playback started from the beginning.
    [[nodiscard]] std::uint32_t timesStarted() const { return starts_; }
    [[nodiscard]] std::string describe() const;

    void onFrame() override;
    void onShown() override;
    void onHidden() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    std::uint32_t starts_ = 0;
};

/// A reference to a sound; every call is harmless when the sound is gone.
class SoundRef : public ComponentRef<Sound> {
public:
    using ComponentRef<Sound>::ComponentRef;
    void play() const {
        if (Sound* s = get()) s->play();
    }
    void stop() const {
        if (Sound* s = get()) s->stop();
    }
    void pause() const {
        if (Sound* s = get()) s->pause();
    }
    [[nodiscard]] bool isPlaying() const {
        const Sound* s = get();
        return s && s->isPlaying();
    }
};

}  // namespace rh
