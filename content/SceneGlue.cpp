#include "content/SceneGlue.h"

#include "content/BuildIndex.h"
#include "platform/Scenes.h"

namespace rh {

void PanelSwitch::Show() {
    for (ObjectRef o : Targets) o.show();
}

void PanelSwitch::Hide() {
    for (ObjectRef o : Targets) o.hide();
}

void ComingSoon::BackToMenu() { Scenes::load(BuildIndex::kMenu); }

}  // namespace rh
