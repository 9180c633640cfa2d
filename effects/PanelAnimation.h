#pragma once
#include "platform/Component.h"

namespace rh {

/// Pops a panel in by growing its scale a fixed step a frame from an initial to a final size;
/// a close button puts it back to the initial size.
class PanelAnimation : public Component {
public:
    ObjectRef PanelObj;
    Vec3 scaleChange;  ///< the step per frame
    float ScaleFactorX = 0.1f;
    float ScaleFactorY = 0.1f;
    float ScaleFactorZ = 0.1f;
    float InitialScaleX = 0;
    float InitialScaleY = 0;
    float InitialScaleZ = 0;
    float FinalScaleX = 1;
    float FinalScaleY = 1;
    float FinalScaleZ = 1;

    void onStart() override;
    void onFrame() override;

    /// Bound to a close button: back to the initial size, ready to pop in again.
    void ClosePanel();
};

}  // namespace rh
