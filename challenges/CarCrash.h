#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Sound.h"
#include "platform/UiText.h"

namespace rh {

/// Ends a run on the endless highway: on the player's car, it takes a hit on a traffic car or
/// bike as the crash, shows the crash panel with the run's time, counts the distance up with a
/// counting sound and then saves the run's records.
class CarCrash : public Component {
public:
    ObjectRef CrashPanel;
    TextRef TimeTaken;
    TextRef DistanceTravelled;
    TextRef HighestDistanceText;
    ObjectRef NewHigh;
    SoundRef CrashSound;
    SoundRef CoinBuilder;

    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const Contact& other) override;

    /// What the count adds to the shown distance per frame for a run of this distance.
    [[nodiscard]] static std::int32_t countStep(std::int32_t runDistance);

private:
    friend void declareChallengeTypes(TypeRegistry&);
    void finishCount();

    std::int32_t HighestDistance = 0;
    bool Crashed = false;
    std::int32_t DistCounter = 0;
    std::int32_t HighestSpeed = 0;
    std::int32_t TotalDistance = 0;
};

}  // namespace rh
