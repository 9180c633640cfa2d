#include "platform/UiRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "platform/Ads.h"
#include "platform/FieldText.h"

namespace rh {

namespace Ui {
Vec2 screenSize() { return Engine::current()->screenSize; }
void setScreenSize(Vec2 pixels) { Engine::current()->screenSize = pixels; }

float canvasScaleFor(Vec2 screen) {
    const float shortSide = std::min(screen.x, screen.y);
    return std::min(shortSide / kReferenceSize.y, screen.x / kNarrowestLayout);
}
float canvasScale() { return canvasScaleFor(screenSize()); }

float safeMargin() { return Engine::current()->safeMargin; }
void setSafeMargin(float shareOfShortSide) {
    // Not a number keeps what was set.
    if (std::isnan(shareOfShortSide)) return;
    Engine::current()->safeMargin = std::clamp(shareOfShortSide, 0.0f, kMaxSafeMargin);
}
Rect safeAreaFor(Vec2 screen, float shareOfShortSide) {
    const float m = std::clamp(shareOfShortSide, 0.0f, kMaxSafeMargin) * std::min(screen.x, screen.y);
    return {{m, m}, {screen.x - m, screen.y - m}};
}
Rect safeArea() { return safeAreaFor(screenSize(), safeMargin()); }
}  // namespace Ui

namespace {
/// What a rectangle is laid out in: its parent's whole rectangle (what stretching covers) and
/// the part of it inside the safe area (what anchors resolve against).
struct Frame {
    Ui::Rect whole, anchors;
};

/// The part of r inside the safe area, on each axis where r reaches into the margin; an axis on
/// which r lies wholly in the margin keeps r's own extent.
Ui::Rect insideSafeArea(Ui::Rect r) {
    const Ui::Rect safe = Ui::safeArea();
    auto clip = [](float& lo, float& hi, float safeLo, float safeHi) {
        const float a = std::max(lo, safeLo), b = std::min(hi, safeHi);
        if (a < b) {
            lo = a;
            hi = b;
        }
    };
    clip(r.min.x, r.max.x, safe.min.x, safe.max.x);
    clip(r.min.y, r.max.y, safe.min.y, safe.max.y);
    return r;
}

Frame parentFrame(const UiRect& r) {
    for (ObjectRef p = r.object().parent(); p; p = p.parent())
        if (const UiRect* pr = p.get<UiRect>()) {
            const Ui::Rect whole = pr->screenRect();
            return {whole, insideSafeArea(whole)};
        }
    // The canvas: the whole window, anchors inside its safe margin.
    return {{{0, 0}, Ui::screenSize()}, Ui::safeArea()};
}

float unitScale(const UiRect& r) { return r.screenPixels ? 1.0f : Ui::canvasScale(); }
}  // namespace

Vec2 UiRect::screenPosition() const {
    const Frame f = parentFrame(*this);
    if (stretch) {
        const Vec2 ws = f.whole.size();
        return f.whole.min + Vec2{pivot.x * ws.x, pivot.y * ws.y};
    }
    const Vec2 as = f.anchors.size();
    return f.anchors.min + Vec2{anchor.x * as.x, anchor.y * as.y} + position * unitScale(*this);
}

namespace {
/// The rectangle less the banner's strip, when the banner lies along the bottom or top edge
/// of the screen across it.
Ui::Rect clearedOfBanner(Ui::Rect r) {
    const auto banner = Ads::bannerArea();
    if (!banner) return r;
    const bool across = banner->min.x < r.max.x && banner->max.x > r.min.x;
    if (!across || banner->min.y >= r.max.y || banner->max.y <= r.min.y) return r;
    if (banner->min.y <= 0) r.min.y = std::min(banner->max.y, r.max.y);
    else if (banner->max.y >= Ui::screenSize().y) r.max.y = std::max(banner->min.y, r.min.y);
    return r;
}
}  // namespace

Ui::Rect UiRect::screenRect() const {
    Ui::Rect r;
    if (stretch) {
        r = parentFrame(*this).whole;
    } else {
        const Vec2 at = screenPosition();
        const Vec2 s = size * unitScale(*this);
        const Vec2 min = at - Vec2{pivot.x * s.x, pivot.y * s.y};
        r = {min, min + s};
    }
    return clearOfBanner ? clearedOfBanner(r) : r;
}

void ScreenPixelPlace::apply() {
    UiRect* rect = object().get<UiRect>();
    if (!rect) return;
    const float scale = Ui::canvasScale();
    if (scale == scale_ && rect->screenPixels) return;
    rect->position = scale_ > 0 && rect->screenPixels ? rect->position * (scale / scale_) : referenceOffset * scale;
    rect->size = referenceSize * scale;
    rect->screenPixels = true;
    scale_ = scale;
}

std::string UiRect::describe() const {
    const Ui::Rect r = screenRect();
    return floatText(r.min.x) + " " + floatText(r.min.y) + " " + floatText(r.max.x) + " " + floatText(r.max.y);
}

namespace Ui {
namespace {
template <class Fn>
void deliver(ObjectRef target, Fn fn) {
    if (!target.shownInScene()) return;
    const auto components = target.components();
    std::vector<ComponentId> ids;
    for (const auto& c : components)
        if (c->callbacks() & Component::kPointer) ids.push_back(c->id());
    for (ComponentId id : ids)
        if (Component* c = resolveComponent(id); c && c->object().shownInScene()) fn(*c);
}
}  // namespace

void pointerDown(ObjectRef target, const PointerEvent& e) {
    deliver(target, [&](Component& c) { c.onPointerDown(e); });
}
void drag(ObjectRef target, const PointerEvent& e) {
    deliver(target, [&](Component& c) { c.onDrag(e); });
}
void pointerUp(ObjectRef target, const PointerEvent& e) {
    deliver(target, [&](Component& c) { c.onPointerUp(e); });
}
}  // namespace Ui

}  // namespace rh
