#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ComponentRef.h"

namespace rh {

/// Keys of one object's local transform, in time order. Each key list is empty (that part is
/// not animated) or as long as times.
struct AnimationTrack {
    std::string path;  ///< "" for the animator's own object, else child names joined by '/'
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Vec3> scales;
};

/// A named clip of transform tracks, as a car body's "00_Stop" and "01_Run".
struct AnimationClip {
    std::string name;
    float length = 1.0f;  ///< seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

/// An animation controller: named float and bool parameters that a model's pose code reads,
/// and named clips played by name. The playing clip advances with scaled game time every frame
/// and poses its tracks; a clip that does not loop holds its last pose.
class Animator : public Component {
public:
    std::vector<AnimationClipRef> clips;  ///< the clips it can play, by name
    float speed = 1.0f;

    void setFloat(std::string_view name, float v) { floats_.set(name, v); }
    [[nodiscard]] float getFloat(std::string_view name) const { return floats_.get(name, 0.0f); }
    void setBool(std::string_view name, bool v) { bools_.set(name, v); }
    [[nodiscard]] bool getBool(std::string_view name) const { return bools_.get(name, false); }
    /// Whether any flag has been set: until one is, every getBool answers false.
    [[nodiscard]] bool hasBools() const { return !bools_.empty(); }
    /// Starts the clip with that name from its beginning; a name it has no clip for is kept as
    /// the current clip (and logged) but poses nothing.
    void play(std::string_view clip);
    [[nodiscard]] const std::string& currentClip() const { return clip_; }
    [[nodiscard]] float clipTime() const { return clipTime_; }
    void advanceClip(float dt) { clipTime_ += dt; }
    /// Whether a clip is running: one that loops, or one that has not reached its end.
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] const AnimationClip* findClip(std::string_view name) const;
    [[nodiscard]] std::string describe() const { return clip_; }

    void onFrame() override;

private:
    // An animator has a handful of parameters, read and set by several components every
    // frame: a short list searched in order beats hashing the name each time, and the first
    // few live in the animator itself, where a crowd's walk code finds them without a further
    // trip to memory.
    template <class V>
    class Parameters {
    public:
        [[nodiscard]] bool empty() const { return count_ == 0; }
        void set(std::string_view name, V v) {
            if (V* found = find(*this, name)) {
                *found = v;
            } else if (count_ < kInline) {
                near_[count_++] = {std::string(name), v};
            } else {
                more_.emplace_back(std::string(name), v);
            }
        }
        [[nodiscard]] V get(std::string_view name, V fallback) const {
            const V* found = find(*this, name);
            return found ? *found : fallback;
        }

    private:
        static constexpr std::size_t kInline = 2;
        template <class Self>  // a Parameters, const or not
        static auto find(Self& self, std::string_view name) -> decltype(&self.near_[0].second) {
            for (std::size_t i = 0; i < self.count_; ++i)
                if (self.near_[i].first == name) return &self.near_[i].second;
            for (auto& [key, value] : self.more_)
                if (key == name) return &value;
            return nullptr;
        }
        std::size_t count_ = 0;  // in near_, which fills before more_
        std::pair<std::string, V> near_[kInline];
        std::vector<std::pair<std::string, V>> more_;
    };
    void pose(const AnimationClip& clip, float t);

    Parameters<float> floats_;
    Parameters<bool> bools_;
    std::string clip_;
    float clipTime_ = 0;
};

class AnimatorRef : public ComponentRef<Animator> {
public:
    using ComponentRef<Animator>::ComponentRef;
    void setFloat(std::string_view name, float v) const {
        if (Animator* a = get()) a->setFloat(name, v);
    }
    void setBool(std::string_view name, bool v) const {
        if (Animator* a = get()) a->setBool(name, v);
    }
    void play(std::string_view clip) const {
        if (Animator* a = get()) a->play(clip);
    }
};

/// Samples a track at time t: interpolated between keys, held before the first and after the last.
void sampleTrack(const AnimationTrack& track, float t, Vec3* position, Quat* rotation, Vec3* scale);

}  // namespace rh
