#pragma once
#include "platform/Component.h"

namespace rh {

/// Removes a gunman after the shared delay the zones set, or after its own.
class DestroyAIChar : public Component {
public:
    static inline float Timer = 0;
    bool UseLocalTimer = false;
    float LocalTimer = 60;

    void onFrame() override;

private:
    double due_ = -1;  ///< game time of the earliest removal asked for; below 0 when none
};

}  // namespace rh
