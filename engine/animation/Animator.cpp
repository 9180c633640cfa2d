/*
 * Plays keyframed clips on the object tree below the animator. Starting a clip poses its first
 * moment at once; after that each frame advances the clip time, wraps or clamps it to the clip's
 * length, and samples every track at that time. A track finds its target by a path of child names,
 * and the sampled values are written to the target's local transform.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"

namespace rh {
namespace {

Vec3 lerp(Vec3 a, Vec3 b, float u) { return a + (b - a) * u; }

/// Normalised linear blend along the shorter arc: close to a slerp for keys a frame apart.
Quat blend(Quat a, Quat b, float u) {
    // q and -q are the same rotation, but blending between opposite signs would take the long way
    // round, so b is flipped.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u, a.w + (b.w - a.w) * u}
        .normalized();
}

/// The object a track names below root, or absent.
ObjectRef resolvePath(ObjectRef root, std::string_view path) {
    // "Hips/Spine" steps to child Hips, then to its child Spine. An empty path is root itself, and
    // a missing child ends the walk with an absent reference.
    ObjectRef at = root;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        at = at.child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

}  // namespace

// Needs times in ascending order. With keys at 0, 0.5 and 1, t = 0.6 gives i = 1, j = 2 and u =
// 0.2. Before the first key or after the last, that key is held. A channel whose key count differs
// from times is skipped and its output keeps the caller's value.
void sampleTrack(const AnimationTrack& track, float t, Vec3* position, Quat* rotation, Vec3* scale) {
    const std::vector<float>& times = track.times;
    if (times.empty()) return;
    // Index of the key at or before t, and the blend towards the next one.
    const auto next = std::upper_bound(times.begin(), times.end(), t);
    std::size_t i = next == times.begin() ? 0 : static_cast<std::size_t>(next - times.begin() - 1);
    std::size_t j = std::min(i + 1, times.size() - 1);
    float u = 0;
    if (next == times.begin()) {
        j = i;
    } else if (j != i && times[j] > times[i]) {
        u = std::clamp((t - times[i]) / (times[j] - times[i]), 0.0f, 1.0f);
    }
    if (position && track.positions.size() == times.size()) *position = lerp(track.positions[i], track.positions[j], u);
    if (rotation && track.rotations.size() == times.size()) *rotation = blend(track.rotations[i], track.rotations[j], u);
    if (scale && track.scales.size() == times.size()) *scale = lerp(track.scales[i], track.scales[j], u);
}

const AnimationClip* Animator::findClip(std::string_view name) const {
    for (const AnimationClipRef& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

// The name is kept even when no clip matches: the object then holds its present pose and
// isPlaying() is false.
void Animator::play(std::string_view clip) {
    clip_ = clip;
    clipTime_ = 0;
    if (const AnimationClip* c = findClip(clip))
        pose(*c, 0);
    else
        logLine("ANIM: " + object().name() + " has no clip \"" + std::string(clip) + "\"");
}

bool Animator::isPlaying() const {
    const AnimationClip* c = findClip(clip_);
    return c && (c->loop || clipTime_ < c->length);
}

void Animator::onFrame() {
    const AnimationClip* c = findClip(clip_);
    if (!c) return;
    // Read before the time advances, so the frame on which a clip reaches its end still gets its
    // last pose; only later frames skip the work.
    const bool wasDone = !c->loop && clipTime_ >= c->length;
    advanceClip(Time::delta() * speed);
    if (wasDone) return;  // a finished clip already holds its last pose
    float t = clipTime_;
    // A looping clip of zero length must not reach fmod, which would give NaN.
    if (c->loop && c->length > 0) t = std::fmod(t, c->length);
    pose(*c, std::min(t, c->length));
}

void Animator::pose(const AnimationClip& clip, float t) {
    for (const AnimationTrack& track : clip.tracks) {
        const ObjectRef target = resolvePath(object(), track.path);
        if (!target) continue;
        // Starts from the present transform, so a channel that sampleTrack skips is written back
        // unchanged.
        Vec3 p = target.localPosition(), s = target.localScale();
        Quat r = target.localRotation();
        sampleTrack(track, t, &p, &r, &s);
        if (!track.positions.empty()) target.setLocalPosition(p);
        if (!track.rotations.empty()) target.setLocalRotation(r);
        if (!track.scales.empty()) target.setLocalScale(s);
    }
}

}  // namespace rh
