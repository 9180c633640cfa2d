#pragma once
#include "platform/ComponentRef.h"
#include "platform/Ui.h"

namespace rh {

/// A rectangle of the screen canvas. It sits at an anchor point of its parent's rectangle (or,
/// at the root, of the window's safe area), offset by position, in reference pixels. A parent
/// that reaches into the safe margin lends its children only its part inside the safe area, so
/// what is anchored to a screen-sized rectangle's corner stays clear of rounded corners too. The
/// components of its object get pointer press, drag and release events.
class UiRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  ///< 0..1 across the parent rectangle
    Vec2 pivot{0.5f, 0.5f};   ///< 0..1 across this rectangle: the point that sits at the anchor
    Vec2 position;            ///< offset of the pivot from the anchor
    Vec2 size{100, 100};
    /// Covers the parent's whole rectangle (at the root the whole window, margin and all);
    /// anchor, position and size are then not used.
    bool stretch = false;
    /// Position and size are screen pixels rather than reference pixels (ScreenPixelPlace
    /// keeps them in step with the canvas scale).
    bool screenPixels = false;
    /// While the advertising banner is shown along the top or bottom edge and overlaps this
    /// rectangle, the rectangle gives up the banner's strip: what is anchored to that edge
    /// inside it moves clear of the banner. A banner in the centre takes nothing.
    bool clearOfBanner = false;

    /// The rectangle in screen pixels.
    [[nodiscard]] Ui::Rect screenRect() const;
    /// The pivot point in screen pixels.
    [[nodiscard]] Vec2 screenPosition() const;
    [[nodiscard]] std::string describe() const;
};

using UiRectRef = ComponentRef<UiRect>;

/// Lays its object's rectangle out in screen pixels, as large and as far from its anchor as its
/// reference size and offset come to at the current canvas scale: when it starts, and again
/// whenever the scale changes (what moved the rectangle meanwhile scales with it). For controls
/// whose own arithmetic compares the rectangle's size with screen pixels.
class ScreenPixelPlace : public Component {
public:
    Vec2 referenceOffset;
    Vec2 referenceSize{100, 100};

    /// Lays the rectangle out for the current scale (also right away, at build time).
    void apply();
    void onStart() override { apply(); }
    void onFrame() override { apply(); }

private:
    float scale_ = 0;  ///< the scale last laid out for; 0 before the first time
};

namespace Ui {
/// Delivers a pointer event to every component of the object that takes pointer events.
void pointerDown(ObjectRef target, const PointerEvent& e);
void drag(ObjectRef target, const PointerEvent& e);
void pointerUp(ObjectRef target, const PointerEvent& e);
}  // namespace Ui

}  // namespace rh
