/*
 * Keeps the playback state of one sound source: whether it plays, whether it is held, and how far
 * into the clip it is. The clock runs on unscaled time, so the game's time scale does not slow it,
 * but it stands still while all audio is paused. Hiding the object stops the sound for good.
 */
#include "platform/Sound.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/Time.h"

namespace rh {

void Sound::play() {
    if (!object().shownInScene()) return;  // a hidden source stays silent, as it is drawn
    // A held sound resumes where it was and does not count as a new start; one already playing
    // starts over.
    if (paused_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    time_ = 0;
    ++starts_;
}

void Sound::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void Sound::pause() {
    if (playing_) paused_ = true;
}

void Sound::onFrame() {
    if (!playing_ || paused_ || Audio::paused()) return;
    time_ += Time::unscaledDelta() * std::clamp(pitch, 0.1f, 4.0f);
    const float length = clip ? clip->length : 0.0f;
    if (time_ < length) return;
    // Without a clip the length is 0, so even a looping source stops here.
    if (loop && length > 0)
        time_ = std::fmod(time_, length);
    else
        stop();
}

void Sound::onShown() {
    if (playWhenShown) play();
}

void Sound::onHidden() { stop(); }

std::string Sound::describe() const {
    if (paused_) return "paused";
    return playing_ ? "playing" : "stopped";
}

}  // namespace rh
