#pragma once
#include "platform/Component.h"

namespace rh {

/// Sits on the persistent service object: when a scene removes that object (the menu and the
/// driving scenes do, after online play), the connection goes with it.
class MultiplayerService final : public Component {
public:
    void onDestroyed() override;
};

}  // namespace rh
