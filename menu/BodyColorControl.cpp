/*
 * Hands its object's renderer the colour at the shared BDcolor index, at start and again on each
 * frame, so a change made elsewhere needs no call here.
 */
#include "menu/BodyColorControl.h"

#include "menu/PaintOnRenderer.h"

namespace rh {

void BodyColorControl::onStart() {
    rend = PaintOnRenderer::takeRenderer(object());
    apply();
}

void BodyColorControl::onFrame() { apply(); }

void BodyColorControl::NextColor() { BDcolor = PaintOnRenderer::nextOfFirstThree(BDcolor); }

void BodyColorControl::apply() const { PaintOnRenderer::apply(rend, material, BDcolor); }

}  // namespace rh
