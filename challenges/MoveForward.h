#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rh {

/// Drives a highway traffic vehicle straight ahead along its own forward at a steady speed.
class MoveForward : public Component {
public:
    std::int32_t speed = 16;  ///< metres per second

    void onFrame() override;
};

}  // namespace rh
