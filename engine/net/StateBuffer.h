#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/Math.h"

namespace rh {

/// A placement of a remote object at a moment of its owner's clock.
struct StateSample {
    double time = 0;  ///< seconds on the owner's clock
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
};

/// The last second of a remote object's states, drawn a little in the past so that there are
/// two samples to blend between; past the newest one it carries on along the velocity for a
/// short while (a lost packet or two), then holds.
class StateBuffer {
public:
    static constexpr double kDelay = 0.1;         ///< seconds behind the newest state
    static constexpr double kExtrapolate = 0.25;  ///< at most this far past the newest state
    static constexpr double kKeep = 1.0;

    /// A state that left its owner at sample.time and arrived at localTime (both seconds).
    void push(const StateSample& sample, double localTime) {
        // The least delayed packet tells best how the owner's clock lies against ours.
        const double offset = sample.time - localTime;
        if (!haveOffset_ || offset > offset_) offset_ = offset;
        // A later packet may still say it arrived slower: let the estimate drift back slowly.
        offset_ -= 0.0005;
        haveOffset_ = true;
        if (!samples_.empty() && sample.time <= samples_.back().time) return;  // late or repeated
        samples_.push_back(sample);
        while (samples_.size() > 2 && samples_.back().time - samples_.front().time > kKeep) samples_.pop_front();
    }

    /// Where to draw the object at localTime; nothing before the first state.
    [[nodiscard]] std::optional<StateSample> at(double localTime, bool frozen = false) const {
        if (samples_.empty()) return std::nullopt;
        const StateSample& last = samples_.back();
        if (frozen) return last;
        const double t = localTime + offset_ - kDelay;
        if (t <= samples_.front().time) return samples_.front();
        if (t >= last.time) {
            StateSample s = last;
            const float ahead = static_cast<float>(std::min(t - last.time, kExtrapolate));
            s.position = last.position + last.velocity * ahead;
            return s;
        }
        for (std::size_t i = 1; i < samples_.size(); ++i) {
            const StateSample& b = samples_[i];
            if (b.time < t) continue;
            const StateSample& a = samples_[i - 1];
            const float k = static_cast<float>((t - a.time) / (b.time - a.time));
            return StateSample{t, a.position + (b.position - a.position) * k, blend(a.rotation, b.rotation, k),
                               a.velocity + (b.velocity - a.velocity) * k};
        }
        return last;
    }

    [[nodiscard]] bool empty() const { return samples_.empty(); }

private:
    static Quat blend(Quat a, Quat b, float k) {
        // The shorter way round: q and -q are the same rotation.
        if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
        return Quat{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, a.w + (b.w - a.w) * k}
            .normalized();
    }

    std::deque<StateSample> samples_;
    double offset_ = 0;
    bool haveOffset_ = false;
};

}  // namespace rh
