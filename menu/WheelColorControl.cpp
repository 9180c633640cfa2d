#include "menu/WheelColorControl.h"

namespace rh {

void WheelColorControl::onStart() {
    rend = object().get<Renderer>();
    if (Renderer* r = rend.get()) r->enabled = true;
    apply();
}

void WheelColorControl::onFrame() { apply(); }

void WheelColorControl::NextColor() {
    if (BDcolor < 2) BDcolor = BDcolor + 1;
    else BDcolor = 0;
}

void WheelColorControl::apply() const {
    Renderer* r = rend.get();
    // An index with no material keeps whatever the renderer has.
    if (!r || BDcolor < 0 || static_cast<std::size_t>(BDcolor) >= material.size()) return;
    r->sharedMaterial = material[static_cast<std::size_t>(BDcolor)];
}

}  // namespace rh
