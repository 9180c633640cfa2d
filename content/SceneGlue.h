#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace rh {

/// Shows or hides a set of panels from a button: opening the mode list, the settings, and
/// going back from them.
class PanelSwitch : public Component {
public:
    std::vector<ObjectRef> Targets;

    void Show();
    void Hide();
};

/// The controller of a scene that is not built yet: it names the mode and takes the player
/// back to the menu.
class ComingSoon : public Component {
public:
    std::string ModeName;

    /// Bound to the scene's back button.
    void BackToMenu();
};

}  // namespace rh
