#pragma once
#include "platform/Math.h"

// The screen canvas: UI is laid out in reference pixels of a 1920×1080 landscape screen and
// scaled to fit the window. Screen pixels have their origin at the bottom left, y up.
namespace rh::Ui {

inline constexpr Vec2 kReferenceSize{1920, 1080};

struct Rect {
    Vec2 min, max;
    [[nodiscard]] bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    [[nodiscard]] Vec2 size() const { return max - min; }
    [[nodiscard]] Vec2 center() const { return (min + max) * 0.5f; }
};

/// The window's drawable size in screen pixels.
[[nodiscard]] Vec2 screenSize();
void setScreenSize(Vec2 pixels);
/// Screen pixels per reference pixel.
[[nodiscard]] float canvasScale();

}  // namespace rh::Ui
