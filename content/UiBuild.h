#pragma once
#include <string>
#include <string_view>

#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

// Small builders for the scenes' screen canvas, in reference pixels (1920×1080, y up).
namespace rh::UiBuild {

inline constexpr Color kPanel = Color::hex(0x16181d, 0.85f);
inline constexpr Color kPanelSolid = Color::hex(0x16181d);
inline constexpr Color kButton = Color::hex(0x2a2e36, 0.95f);
inline constexpr Color kAccent = Color::hex(0xffb400);
inline constexpr Color kDanger = Color::hex(0xe5484d);
inline constexpr Color kSuccess = Color::hex(0x30a46c);
inline constexpr Color kWhite = Color::hex(0xffffff);
inline constexpr Color kMuted = Color::hex(0xa9afb8);

/// Where a rectangle sits: its pivot at anchor (0..1 across the parent) plus position.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
};

/// Full-screen (or full-parent) rectangle.
Place fill();

/// An object with a UI rectangle, under parent (a root when parent is absent).
ObjectRef node(ObjectRef parent, std::string_view name, const Place& place);
/// A coloured panel.
ObjectRef panel(ObjectRef parent, std::string_view name, const Place& place, Color color, float cornerRadius = 0);
/// A line of text.
ObjectRef text(ObjectRef parent, std::string_view name, std::string line, const Place& place, float fontSize,
               Color color = kWhite, bool bold = false, TextAlign align = TextAlign::Center);
/// A rounded button with a centred label; bind its clicks with the returned button.
UiButton& button(ObjectRef parent, std::string_view name, std::string label, const Place& place,
                 float fontSize = 40, Color color = kButton);

}  // namespace rh::UiBuild
