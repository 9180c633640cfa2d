/*
 * Button handlers that show or hide each listed object, or load the menu scene.
 */
#include "content/SceneGlue.h"

#include "platform/Scenes.h"

namespace rh {

void PanelSwitch::Show() {
    for (ObjectRef o : Targets) o.show();
}

void PanelSwitch::Hide() {
    for (ObjectRef o : Targets) o.hide();
}

void ComingSoon::BackToMenu() { Scenes::load(Scenes::kMenuScene); }

}  // namespace rh
