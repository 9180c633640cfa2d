#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/UiText.h"

namespace rh {

/// The endless highway's saved records, shown in the menu.
class MenuStats : public Component {
public:
    TextRef HighestDistanceText;
    TextRef HighestSpeedText;
    TextRef TotalDistanceText;

    void onStart() override;

private:
    friend void declareChallengeTypes(TypeRegistry&);

    std::int32_t HighestDistance = 0;
    std::int32_t HighestSpeed = 0;
    std::int32_t TotalDistance = 0;
};

}  // namespace rh
