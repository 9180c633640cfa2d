#pragma once
#include "platform/Math.h"
#include "platform/UiText.h"

// The game's look on the screen canvas: the palette and the panel, text and button styles
// every scene and the vehicle package's controls share.
namespace rh::UiStyle {

inline constexpr Color kPanelColor = Color::hex(0x16181d, 0.85f);  ///< dark panels over the scene
inline constexpr Color kPanelSolid = Color::hex(0x16181d);         ///< covers and dialogs
inline constexpr Color kButtonColor = Color::hex(0x2a2e36, 0.95f);
inline constexpr Color kControlColor = Color::hex(0x2a2e36, 0.9f); ///< the driving controls
inline constexpr Color kAccent = Color::hex(0xffb400);             ///< coins, highlights
inline constexpr Color kDanger = Color::hex(0xe5484d);
inline constexpr Color kSuccess = Color::hex(0x30a46c);
inline constexpr Color kWhite = Color::hex(0xffffff);
inline constexpr Color kMuted = Color::hex(0xc3c8cf);             ///< secondary text on a dark panel
/// Secondary text straight over the scene, where a grey would sink into light walls and floors.
inline constexpr Color kMutedOverScene = Color::hex(0xf1f3f6);
inline constexpr Color kTextShadow = Color::hex(0x000000, 0.6f);  ///< under every line, so light ground never swallows it

/// A coloured rectangle, rounded by cornerRadius reference pixels.
struct Panel {
    Color color = kPanelColor;
    float cornerRadius = 0;
};
inline constexpr Panel kCover{kPanelSolid, 0};       ///< full-screen covers (loading, start screen)
inline constexpr Panel kScrim{Color::hex(0x0d0f13, 0.6f), 0};  ///< window-wide dimming under a modal panel
inline constexpr Panel kHudPanel{kPanelColor, 18};   ///< read-outs over the scene
inline constexpr Panel kSidePanel{kPanelColor, 24};  ///< the garage's side panels
inline constexpr Panel kDialog{kPanelSolid, 28};     ///< modal dialogs

/// A line of text.
struct Text {
    float fontSize = 36;
    Color color = kWhite;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    Color shadow = kTextShadow;

    [[nodiscard]] constexpr Text aligned(TextAlign a) const {
        Text t = *this;
        t.align = a;
        return t;
    }
};
/// HUD read-outs, titles and labels: DejaVu Sans Bold.
constexpr Text boldText(float fontSize, Color color = kWhite) { return {fontSize, color, true, TextAlign::Center, kTextShadow}; }
/// Body text: DejaVu Sans.
constexpr Text bodyText(float fontSize, Color color = kWhite) { return {fontSize, color, false, TextAlign::Center, kTextShadow}; }

/// A rounded button with a bold white label.
struct Button {
    Color color = kButtonColor;
    float cornerRadius = 18;
    float fontSize = 40;  ///< the label's
};
constexpr Button buttonLook(float fontSize = 40, Color color = kButtonColor) { return {color, 18, fontSize}; }
/// The driving controls: large, rounded, a little more see-through.
inline constexpr Button kControl{kControlColor, 24, 34};

}  // namespace rh::UiStyle
