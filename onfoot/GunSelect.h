#pragma once
#include "platform/Component.h"
#include "platform/Sound.h"

namespace rh {

/// A gun lying in the city: the on-foot player walking over it hears the pickup.
class GunSelect : public Component {
public:
    SoundRef GunPickup;

    void onTriggerEnter(const Contact& contact) override;
};

}  // namespace rh
