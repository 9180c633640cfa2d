/*
 * Repaints from the shared index in every frame, so a colour set elsewhere needs no call to this
 * component.
 */
#include "menu/WheelColorControl.h"

#include "menu/PaintOnRenderer.h"

namespace rh {

void WheelColorControl::onStart() {
    // The renderer has to be taken first, as apply() does nothing without one.
    rend = PaintOnRenderer::takeRenderer(object());
    apply();
}

void WheelColorControl::onFrame() { apply(); }

void WheelColorControl::NextColor() { BDcolor = PaintOnRenderer::nextOfFirstThree(BDcolor); }

void WheelColorControl::apply() const { PaintOnRenderer::apply(rend, material, BDcolor); }

}  // namespace rh
