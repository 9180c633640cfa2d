/*
 * Synthesises sound effects from sine waves, filtered noise and envelopes instead of loading
 * recordings. A request to clip() finds the name in the recipe table, runs that recipe through
 * render(), scales the result to the recipe's peak, fades the ends of one-shots and keeps the clip
 * for later requests. The generators carry their state from one sample to the next, so a sound
 * depends on its samples being made in order.
 */
#include "platform/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Log.h"
#include "platform/TextMap.h"

namespace rh::SoundBank {
namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2 * kPi;

// Deterministic white noise in -1..1, so every run sounds the same.
class Noise {
public:
    // Setting the lowest bit keeps the state from being zero; shifts and xors would turn zero into
    // zero forever.
    explicit Noise(std::uint32_t seed) : state_(seed | 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly. Dividing by 2 to the power 23 gives 0 to just under
        // 2, and subtracting 1 centres that on zero.
        return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x800000) - 1.0f;
    }

private:
    std::uint32_t state_;
};

class LowPass {
public:
    explicit LowPass(float cutoffHz) { setCutoff(cutoffHz); }
    // The share of the remaining distance covered per sample: 380 Hz gives about 0.053. Only k_
    // changes, so the cutoff can sweep in mid-sound without a jump in the output.
    void setCutoff(float hz) { k_ = 1.0f - std::exp(-kTwoPi * hz / kRate); }
    float operator()(float x) { return y_ += k_ * (x - y_); }

private:
    float k_ = 1, y_ = 0;
};

// Band-pass biquad with 0 dB at its centre: voice formants and noise colours.
class BandPass {
public:
    BandPass(float centreHz, float q) {
        const float w = kTwoPi * centreHz / kRate;
        const float alpha = std::sin(w) / (2 * q);
        const float a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    float operator()(float x) {
        // The input's one-sample-old term has a zero coefficient in this filter, and its
        // two-sample-old term is minus b0_, so neither needs a field of its own.
        const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using Samples = std::vector<float>;

// Calls fn once per sample in rising time order, which the callers' filters, noise and phase
// counters rely on. A fractional count is cut off: 0.045 s gives 1984 samples.
Samples render(float seconds, const std::function<float(float t)>& fn) {
    Samples s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = fn(static_cast<float>(i) / kRate);
    return s;
}

// Zero before the start, so passing t minus an offset keeps a delayed layer silent until its
// moment.
float decay(float t, float rate) { return t < 0 ? 0.0f : std::exp(-t * rate); }
float attack(float t, float seconds) { return std::clamp(t / seconds, 0.0f, 1.0f); }

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // Scales up as well as down: a loudest sample of 2.0 with a peak of 0.5 multiplies everything
    // by 0.25. Pure silence is left alone, which avoids dividing by zero.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Fades the first and last few milliseconds of a one-shot so it starts and ends without a click.
void softEnds(Samples& s, float seconds = 0.004f) {
    // The default comes to 176 samples at each end. Capping at half the clip keeps the two fades
    // from overlapping in a very short sound.
    const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Turns length + fade samples into a loop of length samples: the tail is blended into the
// head, so the last sample runs on into the first.
Samples loopWithCrossfade(const Samples& s, std::size_t fade) {
    // The input needs at least twice fade samples, because the blend writes fade samples into an
    // output that is fade samples shorter.
    const std::size_t length = s.size() - fade;
    Samples out(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 the output is s[length], the sample that followed the loop's last one in the
        // input; by the end of the fade it is nearly all s[i].
        out[i] = s[i] * g + s[length + i] * (1 - g);
    }
    return out;
}

// A buzzing voice (sawtooth glottis through three formants) for people's cries.
Samples voice(float seconds, const std::function<float(float)>& pitch, float f1, float f2, float f3,
              const std::function<float(float)>& envelope, std::uint32_t seed) {
    BandPass a(f1, 5), b(f2, 6), c(f3, 8);
    Noise breath(seed);
    float phase = 0;
    return render(seconds, [&](float t) {
        // Adds up the phase step by step because the pitch changes over time; computing it as
        // pitch times t would bend the frequency. Wrapping to 0..1 lets the next line shape it
        // into a sawtooth.
        phase += pitch(t) / kRate;
        phase -= std::floor(phase);
        const float source = 2 * phase - 1 + 0.15f * breath.next();
        return (a(source) + 0.6f * b(source) + 0.3f * c(source)) * envelope(t);
    });
}

Samples horn() {
    // 0.5 s holds a whole number of cycles of both tones, so the loop has no seam.
    return render(0.5f, [](float t) {
        // In half a second the tones complete 205, 256 and 615 cycles. A changed frequency or
        // length must keep these whole.
        const float v = std::sin(kTwoPi * 410 * t) + 0.8f * std::sin(kTwoPi * 512 * t) +
                        0.2f * std::sin(kTwoPi * 1230 * t);
        return std::tanh(2.2f * v);
    });
}

Samples engine() {
    Noise noise(11);
    LowPass rumble(380);
    const Samples raw = render(1.05f, [&](float t) {
        float v = 0;
        for (int k = 1; k <= 8; ++k) v += std::sin(kTwoPi * 42.0f * k * t + 0.7f * k) / static_cast<float>(k);
        // Swings between 0.1 and 1.0 at the 42 Hz base tone, so the noise pulses with the engine
        // instead of hissing evenly.
        const float firing = 0.55f + 0.45f * std::sin(kTwoPi * 42.0f * t);
        return 0.6f * v + 1.4f * rumble(noise.next()) * firing;
    });
    // The fade is 2205 samples, or 50 ms, which leaves a loop of about one second from the 1.05 s
    // rendered.
    return loopWithCrossfade(raw, kRate / 20);
}

Samples tyreSqueal() {
    Noise noise(23);
    BandPass hiss(2600, 3);
    float phase = 0;
    const Samples raw = render(1.05f, [&](float t) {
        // The pitch wobbles between 1090 and 1210 Hz seven times a second.
        phase += (1150 + 60 * std::sin(kTwoPi * 7 * t)) / kRate;
        phase -= std::floor(phase);
        return 0.7f * std::sin(kTwoPi * phase) + 0.35f * std::sin(kTwoPi * 2 * phase) + 0.8f * hiss(noise.next());
    });
    return loopWithCrossfade(raw, kRate / 20);
}

Samples door() {
    Noise noise(31);
    LowPass body(500);
    BandPass latch(3200, 4);
    return render(0.4f, [&](float t) {
        // Three layers: a low thump, a burst of dull noise, and a latch click that enters after 30
        // ms.
        return std::sin(kTwoPi * 70 * t) * decay(t, 18) + 0.8f * body(noise.next()) * decay(t, 35) +
               0.9f * latch(noise.next()) * decay(t - 0.03f, 250) * (t >= 0.03f ? 1.0f : 0.0f);
    });
}

Samples footstep() {
    Noise noise(41);
    LowPass scuff(900);
    return render(0.14f, [&](float t) {
        return 1.5f * scuff(noise.next()) * decay(t, 45) + 0.4f * std::sin(kTwoPi * 110 * t) * decay(t, 60);
    });
}

Samples punch() {
    Noise noise(53);
    LowPass slap(1500);
    float phase = 0;
    return render(0.25f, [&](float t) {
        // The pitch drops from 130 Hz to 85 Hz by the end of the quarter second.
        phase += (130 - 180 * t) / kRate;
        return std::sin(kTwoPi * phase) * decay(t, 20) + 1.2f * slap(noise.next()) * decay(t, 55);
    });
}

Samples gunshot() {
    Noise noise(67);
    LowPass crack(6000);
    return render(0.6f, [&](float t) {
        // The cutoff falls from 6200 Hz towards 200 Hz, passing about 2000 Hz at 0.1 s, so a
        // bright crack turns into a dull boom. This replaces the constructor's cutoff before the
        // first sample.
        crack.setCutoff(200 + 6000 * decay(t, 12));
        return 1.6f * crack(noise.next()) * decay(t, 22) + 0.9f * std::sin(kTwoPi * 58 * t) * decay(t, 11);
    });
}

Samples hurt() {
    return voice(
        0.45f, [](float t) { return 230 - 160 * t; }, 700, 1220, 2600,
        [](float t) { return attack(t, 0.02f) * decay(t, 6); }, 71);
}

Samples scream() {
    // The pitch rises from 720 to 900 Hz at the middle and falls back, with a 6 Hz tremble on top.
    // The volume starts to fade at 0.8 s.
    return voice(
        1.1f, [](float t) { return 720 + 180 * std::sin(kPi * t / 1.1f) + 35 * std::sin(kTwoPi * 6 * t); }, 950,
        1550, 3000, [](float t) { return attack(t, 0.05f) * std::min(1.0f, (1.1f - t) / 0.3f); }, 79);
}

Samples coin() {
    return render(0.4f, [](float t) {
        const float f = t < 0.08f ? 988.0f : 1319.0f;
        float square = 0;
        // Odd harmonics weighted by 1/k approximate a square wave.
        for (int k = 1; k <= 7; k += 2) square += std::sin(kTwoPi * f * k * t) / static_cast<float>(k);
        return square * (t < 0.08f ? 1.0f : decay(t - 0.08f, 9));
    });
}

Samples beep(float seconds, float hz) {
    return render(seconds, [=](float t) {
        return (std::sin(kTwoPi * hz * t) + 0.2f * std::sin(kTwoPi * 2 * hz * t)) *
               std::min(1.0f, (seconds - t) / 0.05f);
    });
}

Samples crash() {
    Noise noise(89), crunch(97);
    LowPass body(1800);
    const float metal[] = {320, 467, 689, 1013, 1521, 2210};
    return render(1.4f, [&](float t) {
        float v = 1.3f * body(noise.next()) * decay(t, 5) + std::sin(kTwoPi * 50 * t) * decay(t, 7);
        for (int i = 0; i < 6; ++i)
            v += 0.25f * std::sin(kTwoPi * metal[i] * t + static_cast<float>(i)) * decay(t, 4.0f + 1.5f * i);
        // About one sample in 400 passes the threshold. The separate generator keeps these draws
        // from altering the noise in the body.
        if (t < 0.35f && crunch.next() > 0.995f) v += crunch.next() * 2;  // breaking bits
        return v;
    });
}

Samples counting() {
    return render(0.045f, [](float t) { return std::sin(kTwoPi * 1800 * t) * decay(t, 110); });
}

// make is a plain function pointer, so a lambda in the table cannot capture anything.
struct Recipe {
    std::string_view name;
    Samples (*make)();
    float peak;
    bool seamless;  // a loop: ends left as they are
};

const Recipe kRecipes[] = {
    {kHorn, horn, 0.7f, true},
    {kEngine, engine, 0.7f, true},
    {kTyreSqueal, tyreSqueal, 0.6f, true},
    {kDoor, door, 0.8f, false},
    {kFootstep, footstep, 0.5f, false},
    {kPunch, punch, 0.85f, false},
    {kGunshot, gunshot, 0.9f, false},
    {kHurt, hurt, 0.8f, false},
    {kScream, scream, 0.75f, false},
    {kCoin, coin, 0.6f, false},
    {kCountdownBeep, [] { return beep(0.25f, 880); }, 0.6f, false},
    {kCountdownGo, [] { return beep(0.6f, 1320); }, 0.65f, false},
    {kCrash, crash, 0.95f, false},
    {kCounting, counting, 0.5f, false},
};

}  // namespace

const std::vector<std::string_view>& names() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> n;
        for (const Recipe& r : kRecipes) n.push_back(r.name);
        return n;
    }();
    return all;
}

// The lock is held during synthesis too, so two threads asking for the same new sound make it once
// and share it. An unknown name gives null and is not remembered, so each such request logs again.
SoundClipRef clip(std::string_view name) {
    static std::mutex mutex;
    static TextMap<SoundClipRef> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    const Recipe* recipe = nullptr;
    for (const Recipe& r : kRecipes)
        if (r.name == name) recipe = &r;
    if (!recipe) {
        logLine("AUDIO: no sound named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto c = std::make_shared<SoundClip>();
    c->name = std::string(name);
    c->sampleRate = kRate;
    c->samples = recipe->make();
    normalize(c->samples, recipe->peak);
    // Fading the ends of a loop would make the volume dip on every round.
    if (!recipe->seamless) softEnds(c->samples);
    c->length = static_cast<float>(c->samples.size()) / kRate;
    SoundClipRef shared = std::move(c);
    made.emplace(std::string(name), shared);
    return shared;
}

}  // namespace rh::SoundBank
