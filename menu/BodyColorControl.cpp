#include "menu/BodyColorControl.h"

namespace rh {

void BodyColorControl::onStart() {
    rend = object().get<Renderer>();
    if (Renderer* r = rend.get()) r->enabled = true;
    apply();
}

void BodyColorControl::onFrame() { apply(); }

void BodyColorControl::NextColor() {
    if (BDcolor < 2) BDcolor = BDcolor + 1;
    else BDcolor = 0;
}

void BodyColorControl::apply() const {
    Renderer* r = rend.get();
    // An index with no material keeps whatever the renderer has.
    if (!r || BDcolor < 0 || static_cast<std::size_t>(BDcolor) >= material.size()) return;
    r->sharedMaterial = material[static_cast<std::size_t>(BDcolor)];
}

}  // namespace rh
