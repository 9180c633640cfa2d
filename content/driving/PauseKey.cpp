#include "content/driving/PauseKey.h"

#include "platform/Input.h"

namespace rh {
namespace {

bool pauseHeld() { return Input::axis(Input::kPause) > 0.5f; }

}  // namespace

// A key still down from the scene before (Esc on a result panel) is not a press here.
void PauseKey::onStart() { held_ = pauseHeld(); }

void PauseKey::onFrame() {
    const bool held = pauseHeld();
    const bool pressed = held && !held_;
    held_ = held;
    CityManager* manager = Manager.get();
    if (!pressed || !manager) return;
    if (PausePanel.shown()) {
        manager->ResumeTime();
        PausePanel.hide();
    } else {
        manager->StopTime();
        PausePanel.show();
    }
}

}  // namespace rh
