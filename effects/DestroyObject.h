#pragma once
#include "platform/Component.h"

namespace rh {

/// Removes its own object a set number of seconds after its first frame.
class DestroyObject : public Component {
public:
    float Timer = 1.0f;  ///< seconds

    void onFrame() override;

private:
    bool asked_ = false;
};

}  // namespace rh
