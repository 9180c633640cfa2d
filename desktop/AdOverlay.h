#pragma once
#include <optional>
#include <vector>

#include "desktop/SceneScan.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

namespace rh {
class TestAdService;
}

namespace rh::gfx {

/// The house test advertisements on top of the canvas: the banner strip at its position, the
/// interstitial's full-screen panel with its close button after five seconds, and the rewarded
/// panel with its countdown and a close button that skips it. Its pieces are canvas elements
/// of its own, appended after the scene's, so they draw above everything.
class AdOverlay {
public:
    /// Appends what the service shows to the frame's canvas, laid out for a screen of this size.
    void addTo(const TestAdService& ads, Vec2 screen, std::vector<UiElement>& ui);
    /// A press at p (screen pixels) that lands on an advertisement: the close button closes it,
    /// anywhere else on it is a tap. False when the press is the game's.
    bool press(TestAdService& ads, Vec2 p) const;

    /// Where the last frame drew the close button, while a full-screen advertisement is shown.
    [[nodiscard]] const std::optional<Ui::Rect>& closeButton() const { return closeRect_; }

private:
    struct Piece {
        UiImage image;
        UiText text;
    };
    void panel(Piece& piece, Ui::Rect rect, std::vector<UiElement>& ui) const;
    void label(Piece& piece, Ui::Rect rect, std::vector<UiElement>& ui) const;
    /// The accent "AD" badge both kinds of ad carry.
    void badge(Piece& piece, Ui::Rect rect, float cornerRadius, float fontSize, std::vector<UiElement>& ui) const;

    Piece bannerPanel_, bannerBadge_, bannerText_;
    Piece screen_, badge_, picture_, title_, subtitle_, countdown_, barTrack_, barFill_, close_, closeIcon_;
    std::optional<Ui::Rect> bannerRect_, buttonRect_, closeRect_;
};

}  // namespace rh::gfx
