#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/UiText.h"

namespace rh {

/// A plain speed read-out for a driving scene whose scoring shows no speed: the published
/// speed while the player drives, hidden on foot.
class Speedometer : public Component {
public:
    ObjectRef Panel;   ///< shown while the player drives
    TextRef SpeedText;

    void onFrame() override;
};

}  // namespace rh
