#pragma once
#include <string>

#include "city/CityManager.h"
#include "platform/Object.h"
#include "platform/UiText.h"

// The result panels of the races and parking levels: a title, a line under it, and buttons
// through the scene's manager to try again, go on to the next scene or back to the menu.
namespace rh::RacePanels {

struct Panel {
    ObjectRef root;  ///< hidden until the result
    TextRef detail;  ///< the line under the title (a time, a reward)
};

struct Buttons {
    bool retry = true;
    int next = -1;  ///< build index of the Next button's scene; none below 0
    bool menu = true;
};

/// A result panel on the HUD, hidden; objectName names it for the console and the tests.
Panel build(ObjectRef hud, const std::string& objectName, const std::string& title, Color titleColor,
            const std::string& detail, CityManager& manager, const Buttons& buttons);

/// A read-out in a small panel at the top of the screen: a label above a large value.
TextRef readout(ObjectRef hud, const std::string& objectName, const std::string& label, Vec2 offset);

}  // namespace rh::RacePanels
