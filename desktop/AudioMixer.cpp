/*
 * Mixes the game's sounds into one stereo stream for an SDL audio device. The main thread calls
 * sync to match the voices to the sound components, and SDL's audio thread calls mix through
 * callback to turn those voices into samples. Both work on the same voice list and pause flag
 * under one mutex. Sync never cuts a voice off: it marks it as releasing, mix fades it to silence,
 * and a later sync removes it.
 */
#include "desktop/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rh::audio {
namespace {

constexpr float kMasterVolume = 0.8f;
constexpr float kRampSeconds = 0.004f;

// A null driver leaves the choice to SDL. The variable is set before the subsystem starts because
// SDL reads it then. On failure the subsystem is not left running, so the caller can try again
// with another driver.
bool openDeviceWith(const char* driver, SDL_AudioSpec& got, SDL_AudioDeviceID& device, void* self,
                    SDL_AudioCallback cb, std::string& why) {
    if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = cb;
    want.userdata = self;
    // Only the frequency may differ from what was asked. SDL converts the rest, so mix can count
    // on float samples in two channels.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

AudioMixer::AudioMixer(bool openDevice) {
    if (!openDevice) {
        status_ = "AUDIO: mixing without a device";
        return;
    }
    SDL_AudioSpec got{};
    SDL_AudioDeviceID device = 0;
    std::string why;
    if (openDeviceWith(nullptr, got, device, this, &AudioMixer::callback, why)) {
        status_ = std::string("AUDIO: playing through ") + SDL_GetCurrentAudioDriver();
    } else {
        // A machine with no sound card still runs the game: the dummy driver takes the sound.
        const std::string first = why;
        if (!openDeviceWith("dummy", got, device, this, &AudioMixer::callback, why)) {
            status_ = "AUDIO: no sound device (" + first + ") and no dummy driver (" + why + "); the game is silent";
            return;
        }
        status_ = "AUDIO: no sound device (" + first + "); playing to the dummy driver";
    }
    device_ = device;
    rate_ = got.freq > 0 ? got.freq : 44100;
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    // SDL opens a device paused. Starting it last means the callback cannot run before rate_ holds
    // the real rate.
    SDL_PauseAudioDevice(device_, 0);
}

// Closing the device ends its callbacks, so it has to happen before the voices and the mutex are
// destroyed.
AudioMixer::~AudioMixer() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// SDL counts bytes and mix counts frames of two floats: 8192 bytes are 1024 frames.
void AudioMixer::callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

// Marks each voice as releasing, then clears the mark on those a sound still claims. What stays
// marked fades out.
void AudioMixer::sync(const std::vector<Sound*>& sounds, bool allPaused) {
    std::lock_guard lock(mutex_);
    allPaused_ = allPaused;
    for (Voice& v : voices_) v.releasing = true;  // kept only if a sound still wants it
    for (Sound* s : sounds) {
        const bool wanted = s->isPlaying() || s->isPaused();
        // Skipping empty clips also protects mix, which wraps by the clip's length and reads its
        // first sample.
        if (!wanted || !s->clip || s->clip->samples.empty() || s->clip->sampleRate <= 0) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == s->id(); });
        // The old voice loses its id so that no later search finds it, and it keeps its releasing
        // mark.
        if (it != voices_.end() && it->starts != s->timesStarted()) {
            // Played again from the beginning: the old voice fades out, a new one starts.
            it->sound = {};
            it = voices_.end();
        }
        if (it == voices_.end()) {
            voices_.push_back({});
            it = voices_.end() - 1;
            it->sound = s->id();
            it->clip = s->clip;
            it->starts = s->timesStarted();
        }
        it->releasing = false;
        it->paused = s->isPaused();
        it->loop = s->loop;
        it->volume = std::clamp(s->volume, 0.0f, 1.0f);
        it->pitch = std::clamp(s->pitch, 0.1f, 4.0f);
    }
    // A finished voice stays while its sound still claims it. Dropping it sooner would make the
    // next sync start the clip again.
    std::erase_if(voices_, [](const Voice& v) { return (v.releasing && v.gain <= 0) || (v.finished && v.releasing); });
}

void AudioMixer::mix(float* out, int frames) {
    std::memset(out, 0, static_cast<std::size_t>(frames) * kChannels * sizeof(float));
    std::lock_guard lock(mutex_);
    if (allPaused_) return;
    // The gain change per frame: at 44100 Hz the ramp lasts about 176 frames, so roughly 0.0057
    // each.
    const float ramp = 1.0f / (kRampSeconds * static_cast<float>(rate_));
    for (Voice& v : voices_) {
        if (v.finished || (v.paused && !v.releasing)) continue;
        const std::vector<float>& s = v.clip->samples;
        // Clip samples per output frame: a 22050 Hz clip on a 44100 Hz device moves 0.5 at pitch 1
        // and 1.0 at pitch 2.
        const double step = static_cast<double>(v.clip->sampleRate) / rate_ * static_cast<double>(v.pitch);
        const double length = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            const float target = v.releasing ? 0.0f : v.volume;
            v.gain = v.gain < target ? std::min(target, v.gain + ramp) : std::max(target, v.gain - ramp);
            if (v.releasing && v.gain <= 0) break;
            if (v.position >= length) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                // Keeps the overshoot, so a loop stays in time: 100.5 in a clip of 100 samples
                // continues at 0.5.
                v.position = std::fmod(v.position, length);
            }
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // The sample to blend towards. Past the end, a loop blends into its first sample and a
            // single play into silence.
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (s[i] + (next - s[i]) * frac) * v.gain * kMasterVolume;
            out[f * 2] += sample;
            out[f * 2 + 1] += sample;
            v.position += step;
        }
    }
    // Voices add up, so two at full level can reach 1.6 and have to be limited to the output's
    // range.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<AudioMixer::VoiceState> AudioMixer::voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceState> out;
    for (const Voice& v : voices_)
        if (!v.releasing) out.push_back({v.sound, v.position, v.paused, v.finished});
    return out;
}

}  // namespace rh::audio
