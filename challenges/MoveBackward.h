#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rh {

/// Drives an oncoming highway vehicle towards the world's -z at a steady speed, whichever way
/// it is turned.
class MoveBackward : public Component {
public:
    std::int32_t speed = 18;  ///< metres per second

    void onFrame() override;
};

}  // namespace rh
