#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"

namespace rh {

/// A parking level's spot: anything entering its trigger completes the level, shows the win
/// panel and raises the career's "RaceComplete" to the next scene. The spot is sized so that
/// entering it means the car is parked.
class ParkComplete : public Component {
public:
    ObjectRef ParkWinPanel;

    void onStart() override;
    void onTriggerEnter(const Contact& other) override;

private:
    friend void declareChallengeTypes(TypeRegistry&);

    std::int32_t RacesCompleted = 0;
};

}  // namespace rh
