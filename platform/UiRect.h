#pragma once
#include "platform/ComponentRef.h"
#include "platform/Ui.h"

namespace rh {

/// A rectangle of the screen canvas. It sits at an anchor point of its parent's rectangle (or
/// of the canvas), offset by position, in reference pixels. The components of its object get
/// pointer press, drag and release events.
class UiRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  ///< 0..1 across the parent rectangle
    Vec2 pivot{0.5f, 0.5f};   ///< 0..1 across this rectangle: the point that sits at the anchor
    Vec2 position;            ///< offset of the pivot from the anchor
    Vec2 size{100, 100};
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

namespace Ui {
/// Delivers a pointer event to every component of the object that takes pointer events.
void pointerDown(ObjectRef target, const PointerEvent& e);
void drag(ObjectRef target, const PointerEvent& e);
void pointerUp(ObjectRef target, const PointerEvent& e);
}  // namespace Ui

}  // namespace rh
