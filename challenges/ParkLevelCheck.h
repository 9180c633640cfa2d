#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/UiButton.h"

namespace rh {

/// The menu's career list: opens every level button the saved career has reached. Button i
/// opens once "RaceComplete" is at least i + 1; it never closes one the scene left open.
class ParkLevelCheck : public Component {
public:
    std::vector<ButtonRef> LevelBTN;  ///< in level order; an empty entry is no button

    void onStart() override;

private:
    friend void declareChallengeTypes(TypeRegistry&);

    std::int32_t RacesCompleted = 0;  // "RaceComplete" minus 1: the highest button to open
};

}  // namespace rh
