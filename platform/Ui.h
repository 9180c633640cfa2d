#pragma once
#include "platform/Math.h"

// The screen canvas: UI is designed in reference pixels of a 1920×1080 landscape screen, but
// laid out on the whole window, whatever its shape. Each rectangle anchors to an edge, a corner
// or the centre of the window (inside a safe margin kept clear for rounded corners and notches),
// and reference pixels scale by the window's short side, so a button keeps a thumb's size on
// every phone from 16:9 to 20:9 and beyond and on 4:3 tablets. Screen pixels have their origin
// at the bottom left, y up.
namespace rh::Ui {

inline constexpr Vec2 kReferenceSize{1920, 1080};
/// The narrowest layout, in reference pixels (a 4:3 window): a window narrower still (square,
/// portrait) scales by its width instead, so rows laid out for 4:3 still fit; its extra height
/// goes between what is anchored to the top and what is anchored to the bottom.
inline constexpr float kNarrowestLayout = 1440;
/// The safe margin unless set: a share of the window's short side.
inline constexpr float kDefaultSafeMargin = 0.04f;
/// The largest safe margin that may be set.
inline constexpr float kMaxSafeMargin = 0.2f;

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
/// The same for a window of that size: the short side over 1080, for a window narrower than
/// 4:3 the width over 1440.
[[nodiscard]] float canvasScaleFor(Vec2 screen);

/// The safe margin as a share of the window's short side (0 to kMaxSafeMargin).
[[nodiscard]] float safeMargin();
/// Sets it, clamped to 0..kMaxSafeMargin.
void setSafeMargin(float shareOfShortSide);
/// The window less the safe margin along every edge, in screen pixels: what rectangles anchor to.
[[nodiscard]] Rect safeArea();
/// The same for a window of that size and a margin of that share.
[[nodiscard]] Rect safeAreaFor(Vec2 screen, float shareOfShortSide);

}  // namespace rh::Ui
