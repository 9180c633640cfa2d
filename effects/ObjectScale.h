#pragma once
#include "platform/Component.h"

namespace rh {

/// Makes an object's scale (typically a text's) pulse: a fixed step every frame that turns
/// back once the y scale passes a bound.
class ObjectScale : public Component {
public:
    ObjectRef TextScale;           ///< the object whose scale pulses
    Vec3 scaleChange;              ///< the current step per frame
    float MinValue = 0.9f;
    float MaxValue = 1.1f;
    float ScaleFactorX = 0.005f;
    float ScaleFactorY = 0.005f;
    float ScaleFactorZ = 0.005f;

    void onStart() override;
    void onFrame() override;
};

}  // namespace rh
