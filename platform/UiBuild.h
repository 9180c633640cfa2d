#pragma once
#include <string>
#include <string_view>

#include "platform/UiButton.h"
#include "platform/UiTextField.h"
#include "platform/UiImage.h"
#include "platform/UiModal.h"
#include "platform/UiRect.h"
#include "platform/UiStyle.h"
#include "platform/UiText.h"

// Builders for the screen canvas, in reference pixels (designed at 1920×1080, y up; see
// platform/Ui.h for how they meet windows of other shapes). A rectangle's place names its
// fields: { .anchor = Anchor::kTopLeft, .offset = {100, -100}, .size = {120, 120} }. Anchor a
// control to the edge or corner it belongs to, not to the centre with a long offset: the
// window may be anything from 4:3 to 20:9 wide.
namespace rh::UiBuild {

using namespace UiStyle;

/// Points of a rectangle, 0..1 across it: where a child is anchored, or its own pivot.
namespace Anchor {
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};
}  // namespace Anchor

/// Where a rectangle sits: its pivot at the anchor point of its parent, moved by offset.
struct Place {
    Vec2 anchor = Anchor::kCentre;
    Vec2 offset{0, 0};
    Vec2 size{100, 100};
    Vec2 pivot = Anchor::kCentre;
    bool clearOfBanner = false;  ///< gives up the banner's strip while it is shown (UiRect)
    bool stretch = false;        ///< covers the whole parent instead (UiRect)
};

/// The whole parent: at the root the whole window, whatever its shape.
constexpr Place fill() { return {.size = Ui::kReferenceSize, .stretch = true}; }
/// A rectangle of size centred on its parent.
constexpr Place centred(Vec2 size) { return {.size = size}; }

/// Turns the rectangle of o into one laid out in screen pixels (see ScreenPixelPlace), from the
/// reference offset and size it has now.
void inScreenPixels(ObjectRef o);

/// An object with a UI rectangle, under parent (a root when parent is absent).
ObjectRef node(ObjectRef parent, std::string_view name, const Place& place);
/// A coloured panel.
ObjectRef panel(ObjectRef parent, std::string_view name, const Place& place, const Panel& style);
/// A modal panel (platform/UiModal.h): while shown it lies above the rest of the canvas over a
/// window-wide dim and takes every press. Its children are what it shows.
ObjectRef modal(ObjectRef parent, std::string_view name, const Place& place = fill(), Color dim = kScrim.color);
/// A procedural picture (platform sprite names), tinted by color.
ObjectRef picture(ObjectRef parent, std::string_view name, const Place& place, std::string sprite, Color color);
/// A line of text.
ObjectRef text(ObjectRef parent, std::string_view name, std::string line, const Place& place, const Text& style);
/// A rounded button with a centred label (none when label is empty); bind its clicks with the
/// returned button.
UiButton& button(ObjectRef parent, std::string_view name, std::string label, const Place& place,
                 const Button& style = {});
/// A one-line text field holding at most maxBytes, with a dimmed placeholder while empty; bind
/// its Enter with the returned field.
UiTextField& textField(ObjectRef parent, std::string_view name, const Place& place, int maxBytes,
                       std::string placeholder = {}, float fontSize = 34);

}  // namespace rh::UiBuild
