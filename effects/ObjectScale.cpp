#include "effects/ObjectScale.h"

namespace rh {

void ObjectScale::onStart() { scaleChange = {ScaleFactorX, ScaleFactorY, ScaleFactorZ}; }

void ObjectScale::onFrame() {
    const Vec3 s = TextScale.localScale() + scaleChange;
    TextScale.setLocalScale(s);
    // Only the y scale is tested, after the step, so the scale passes each bound by up to a step.
    if (s.y < MinValue || s.y > MaxValue) scaleChange = -scaleChange;
}

}  // namespace rh
