#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rh {

/// Spins its object about its own axes at a constant rate, whatever the frame rate.
class RotateMISC : public Component {
public:
    std::int32_t X = 0;  ///< degrees per second about the object's own x axis
    std::int32_t Y = 0;
    std::int32_t Z = 0;

    void onFrame() override;
};

}  // namespace rh
