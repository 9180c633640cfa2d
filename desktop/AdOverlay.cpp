/*
 * Lays out the test service's advertisements as canvas elements and decides what a press on them
 * does. Each frame addTo reads the service's state, fills the overlay's own pieces and appends
 * elements that point at them, back to front. It also records where the banner and the corner
 * button landed. press later tests a point against those rectangles, so it answers for the layout
 * last drawn, while whether an advertisement is up is asked of the service afresh.
 */
#include "desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/TestAdService.h"

namespace rh::gfx {
namespace {

// The game's palette: dark panels, the accent, white text.
const Color kPanel = Color::hex(0x16181d);
const Color kAccent = Color::hex(0xffb400);
const Color kWhite = Color::hex(0xffffff);
const Color kMuted = Color::hex(0xb9b6ad);

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Takes the lower-left corner: y grows upwards here, so the top of the screen is at screen.y.
Ui::Rect box(Vec2 min, Vec2 size) { return {min, min + size}; }

}  // namespace

// The element keeps a pointer into the piece, not a copy. The piece must therefore outlive the use
// of ui, which is why the pieces are members and not locals of addTo.
void AdOverlay::panel(Piece& piece, Ui::Rect rect, std::vector<UiElement>& ui) const {
    UiElement e;
    e.rect = rect;
    e.image = &piece.image;
    ui.push_back(e);
}

void AdOverlay::label(Piece& piece, Ui::Rect rect, std::vector<UiElement>& ui) const {
    UiElement e;
    e.rect = rect;
    e.text = &piece.text;
    ui.push_back(e);
}

// The image goes in before the text so that the letters land on top of the accent colour.
void AdOverlay::badge(Piece& piece, Ui::Rect rect, float cornerRadius, float fontSize,
                      std::vector<UiElement>& ui) const {
    piece.image.color = kAccent;
    piece.image.cornerRadius = cornerRadius;
    piece.text.text = "AD";
    piece.text.bold = true;
    piece.text.fontSize = fontSize;
    piece.text.color = kPanel;
    panel(piece, rect, ui);
    label(piece, rect, ui);
}

// The button rectangles are cleared first, so a button from an advertisement that has since closed
// cannot catch a press. The banner gives way to a full-screen advertisement: its elements are
// added only while none is shown.
void AdOverlay::addTo(const TestAdService& ads, Vec2 screen, std::vector<UiElement>& ui) {
    const float s = Ui::canvasScaleFor(screen);
    bannerRect_ = ads.bannerArea(screen);
    buttonRect_.reset();
    closeRect_.reset();

    const auto& shown = ads.shownAd();
    if (bannerRect_ && !shown) {
        const Ui::Rect r = *bannerRect_;
        // The strip's inner layout follows its height. At 100 high the badge is 80 by 50, set 20
        // in from the left and 25 up, and the text starts 25 after it.
        const float h = r.size().y;
        bannerPanel_.image.color = withAlpha(kPanel, 0.92f);
        bannerPanel_.image.cornerRadius = 12;
        panel(bannerPanel_, r, ui);
        // An accent badge says what it is; the house line fills the rest.
        const Ui::Rect badgeAt = box({r.min.x + h * 0.2f, r.min.y + h * 0.25f}, {h * 0.8f, h * 0.5f});
        badge(bannerBadge_, badgeAt, 10, 30, ui);
        bannerText_.text.text = "Test banner \xc2\xb7 " + ads.bannerPlacement();
        bannerText_.text.fontSize = 34;
        bannerText_.text.color = kWhite;
        bannerText_.text.align = TextAlign::Left;
        label(bannerText_, {{badgeAt.max.x + h * 0.25f, r.min.y}, {r.max.x - h * 0.2f, r.max.y}}, ui);
    }
    if (!shown) return;

    // The full-screen panel takes the whole window, so it also takes every press.
    const Ui::Rect whole{{0, 0}, screen};
    screen_.image.color = withAlpha(kPanel, 0.97f);
    panel(screen_, whole, ui);
    // Four percent of the shorter side, so 28.8 pixels on a 1560 by 720 screen.
    const float margin = 0.04f * std::min(screen.x, screen.y);
    const Vec2 centre = whole.center();

    const Ui::Rect badgeAt = box({margin, screen.y - margin - 60 * s}, {110 * s, 60 * s});
    badge(badge_, badgeAt, 12, 34, ui);

    picture_.image.sprite = "car";
    picture_.image.color = kAccent;
    panel(picture_, box({centre.x - 150 * s, centre.y + 60 * s}, {300 * s, 300 * s}), ui);

    title_.text.text = shown->rewarded ? "Rewarded test advertisement" : "Test advertisement";
    title_.text.bold = true;
    title_.text.fontSize = 72;
    title_.text.color = kWhite;
    label(title_, box({0, centre.y - 60 * s}, {screen.x, 110 * s}), ui);

    subtitle_.text.text = shown->placement + " \xc2\xb7 a house advertisement of the test ad service";
    subtitle_.text.fontSize = 34;
    subtitle_.text.color = kMuted;
    label(subtitle_, box({0, centre.y - 130 * s}, {screen.x, 60 * s}), ui);

    const double left = shown->secondsLeft();
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. The tiny subtraction
    // keeps a value a hair above a whole number, such as 5.0000000001, from showing as 6.
    const int wholeLeft = static_cast<int>(std::ceil(left - 1e-9));
    if (shown->rewarded) {
        // The countdown, and a bar that fills as it runs.
        countdown_.text.text = std::to_string(wholeLeft);
        countdown_.text.bold = true;
        countdown_.text.fontSize = 96;
        countdown_.text.color = kAccent;
        label(countdown_, box({0, centre.y - 300 * s}, {screen.x, 140 * s}), ui);
        const Ui::Rect track = box({centre.x - 500 * s, centre.y - 360 * s}, {1000 * s, 24 * s});
        barTrack_.image.color = withAlpha(kWhite, 0.15f);
        barTrack_.image.cornerRadius = 12;
        panel(barTrack_, track, ui);
        // The share already run: with a quarter of the length left this is 0.75, and the fill
        // covers 750 of the track's 1000 units. The clamp keeps the fill inside the track.
        const float done = static_cast<float>(std::clamp(1.0 - left / ShownAd::kRewardedLength, 0.0, 1.0));
        if (done > 0) {
            barFill_.image.color = kAccent;
            barFill_.image.cornerRadius = 12;
            panel(barFill_, {track.min, {track.min.x + track.size().x * done, track.max.y}}, ui);
        }
    }

    const Vec2 buttonSize{120 * s, 120 * s};
    const Ui::Rect button = box({screen.x - margin - buttonSize.x, screen.y - margin - buttonSize.y}, buttonSize);
    close_.image.color = withAlpha(Color::hex(0x2a2d34), 1.0f);
    close_.image.cornerRadius = 24;
    panel(close_, button, ui);
    // Recorded even before the advertisement may close, so press can tell the countdown in the
    // corner from the rest of the panel. closeRect_ is set only once closing is allowed.
    buttonRect_ = button;
    if (shown->closable()) {
        closeRect_ = button;
        const Vec2 inset = buttonSize * 0.25f;
        closeIcon_.image.sprite = "close";
        closeIcon_.image.color = kWhite;
        panel(closeIcon_, {button.min + inset, button.max - inset}, ui);
    } else {
        // Until it may close, the button counts down the seconds instead.
        closeIcon_.text.text = std::to_string(wholeLeft);
        closeIcon_.text.bold = true;
        closeIcon_.text.fontSize = 48;
        closeIcon_.text.color = kMuted;
        label(closeIcon_, button, ui);
    }
}

// True means the press is used up and must not reach the game. Under a full-screen advertisement
// that holds for the whole window, including a press on the countdown, which does nothing.
bool AdOverlay::press(TestAdService& ads, Vec2 p) const {
    if (ads.shownAd()) {
        if (closeRect_ && closeRect_->contains(p))
            ads.close();
        else if (!buttonRect_ || !buttonRect_->contains(p))  // the countdown in its place is no tap on the advertisement
            ads.click();
        return true;
    }
    // The banner takes its own taps, so the game under it never gets them.
    return bannerRect_ && bannerRect_->contains(p);
}

}  // namespace rh::gfx
