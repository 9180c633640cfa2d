#include "effects/PanelAnimation.h"

namespace rh {

void PanelAnimation::onStart() {
    PanelObj.setLocalScale({InitialScaleX, InitialScaleY, InitialScaleZ});
    scaleChange = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
}

void PanelAnimation::onFrame() {
    const Vec3 s = PanelObj.localScale();
    // Exact comparisons, as designed: the growth stops on z, or when x or y land exactly.
    if (s.y == FinalScaleY) return;
    if (s.x == FinalScaleX) return;
    if (s.z < FinalScaleZ) PanelObj.setLocalScale(s + scaleChange);
}

void PanelAnimation::ClosePanel() { PanelObj.setLocalScale({InitialScaleX, InitialScaleY, InitialScaleZ}); }

}  // namespace rh
