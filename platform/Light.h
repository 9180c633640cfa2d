/*
 * Keeps the sun's settings as plain fields, plus a reference type whose shadow calls also work
 * when no light is there.
 */
#pragma once
#include "platform/ComponentRef.h"

namespace rh {

enum class Shadows { None, Soft };

/// The scene's sun: a directional light along its object's forward.
class Light : public Component {
public:
    Shadows shadows = Shadows::Soft;
    Color color = Color::hex(0xfff4e0);
    float intensity = 1.0f;

    [[nodiscard]] std::string describe() const { return shadows == Shadows::Soft ? "soft" : "none"; }
};

class LightRef : public ComponentRef<Light> {
public:
    using ComponentRef<Light>::ComponentRef;
    // With no light the request is dropped, not kept for later.
    void setShadows(Shadows s) const {
        if (Light* l = get()) l->shadows = s;
    }
    [[nodiscard]] Shadows shadows() const {
        const Light* l = get();
        // A missing light reads as None, although a new Light starts at Soft.
        return l ? l->shadows : Shadows::None;
    }
};

}  // namespace rh
