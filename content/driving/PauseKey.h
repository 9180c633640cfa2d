#pragma once
#include "city/CityManager.h"
#include "platform/Component.h"

namespace rh {

/// Esc, P or a gamepad's Start (the "Pause" axis) stops time through the scene's manager and
/// opens the pause panel; pressed again it closes the panel and lets time run on.
class PauseKey : public Component {
public:
    ComponentRef<CityManager> Manager;
    ObjectRef PausePanel;

    void onStart() override;
    void onFrame() override;

private:
    bool held_ = false;
};

}  // namespace rh
