#pragma once
#include <string>
#include <string_view>

#include "platform/TextMap.h"
#include "platform/ComponentRef.h"

namespace rh {

/// An animation controller: named float and bool parameters that a model's pose code reads,
/// and named clips played by name.
class Animator : public Component {
public:
    void setFloat(std::string_view name, float v) { setIn(floats_, name, v); }
    [[nodiscard]] float getFloat(std::string_view name) const { return getIn(floats_, name, 0.0f); }
    void setBool(std::string_view name, bool v) { setIn(bools_, name, v); }
    [[nodiscard]] bool getBool(std::string_view name) const { return getIn(bools_, name, false); }
    /// Starts the clip with that name from its beginning.
    void play(std::string_view clip) {
        clip_ = clip;
        clipTime_ = 0;
    }
    [[nodiscard]] const std::string& currentClip() const { return clip_; }
    [[nodiscard]] float clipTime() const { return clipTime_; }
    void advanceClip(float dt) { clipTime_ += dt; }
    [[nodiscard]] std::string describe() const { return clip_; }

private:
    template <class V>
    static void setIn(TextMap<V>& m, std::string_view name, V v) {
        if (auto it = m.find(name); it != m.end())
            it->second = v;
        else
            m.emplace(std::string(name), v);
    }
    template <class V>
    static V getIn(const TextMap<V>& m, std::string_view name, V fallback) {
        auto it = m.find(name);
        return it == m.end() ? fallback : it->second;
    }

    TextMap<float> floats_;
    TextMap<bool> bools_;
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

}  // namespace rh
