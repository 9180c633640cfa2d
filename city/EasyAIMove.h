#pragma once
#include "platform/Component.h"

namespace rh {

/// Slides its object along world x (and MoveAngle along z per unit of x) at a steady speed:
/// no turning, no collisions, no end.
class EasyAIMove : public Component {
public:
    bool MoveForward = true;
    float speed = 1.0f;
    float MoveAngle = 0.0f;

    void onFrame() override;
};

}  // namespace rh
