#include "platform/UiRect.h"

#include <algorithm>

#include "engine/Engine.h"
#include "platform/Ads.h"
#include "platform/FieldText.h"

namespace rh {

namespace Ui {
Vec2 screenSize() { return Engine::current()->screenSize; }
void setScreenSize(Vec2 pixels) { Engine::current()->screenSize = pixels; }
float canvasScale() {
    const Vec2 s = screenSize();
    return std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
}
}  // namespace Ui

namespace {
Ui::Rect parentRect(const UiRect& r) {
    for (ObjectRef p = r.object().parent(); p; p = p.parent())
        if (const UiRect* pr = p.get<UiRect>()) return pr->screenRect();
    // The canvas: reference size scaled to fit, centred in the window.
    const Vec2 screen = Ui::screenSize();
    const Vec2 canvas = Ui::kReferenceSize * Ui::canvasScale();
    const Vec2 min = (screen - canvas) * 0.5f;
    return {min, min + canvas};
}
}  // namespace

Vec2 UiRect::screenPosition() const {
    const Ui::Rect p = parentRect(*this);
    const Vec2 ps = p.size();
    return p.min + Vec2{anchor.x * ps.x, anchor.y * ps.y} + position * Ui::canvasScale();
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
    const Vec2 at = screenPosition();
    const Vec2 s = size * Ui::canvasScale();
    const Vec2 min = at - Vec2{pivot.x * s.x, pivot.y * s.y};
    const Ui::Rect r{min, min + s};
    return clearOfBanner ? clearedOfBanner(r) : r;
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
