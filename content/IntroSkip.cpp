#include "content/IntroSkip.h"

#include <initializer_list>

#include "platform/Input.h"
#include "platform/Scenes.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

bool skipKeyHeld() {
    for (std::string_view axis : {Input::kSubmit, Input::kHandbrake, Input::kPause})
        if (Input::axis(axis) > 0.5f) return true;
    return false;
}

}  // namespace

IntroSkip& IntroSkip::over(ObjectRef parent, ObjectCloseTimer& timer, bool passIfSkippedBefore) {
    ObjectRef area = UiBuild::node(parent, "Intro Skip", UiBuild::fill());
    auto& skip = area.add<IntroSkip>();
    skip.Timer = ComponentRef<ObjectCloseTimer>(timer);
    skip.PassIfSkippedBefore = passIfSkippedBefore;
    area.add<UiButton>().bind(skip, "Skip");
    return skip;
}

void IntroSkip::onStart() {
    // A key still down from the screen before is no new press.
    keyHeld_ = skipKeyHeld();
    if (Skipped && PassIfSkippedBefore) Skip();
}

void IntroSkip::onFrame() {
    const bool held = skipKeyHeld();
    const bool pressed = held && !keyHeld_;
    keyHeld_ = held;
    if (pressed) Skip();
}

void IntroSkip::Skip() {
    if (done_) return;
    done_ = true;
    Skipped = true;
    ObjectCloseTimer* timer = Timer.get();
    object().hide();  // later presses reach what lies beneath
    if (!timer || !timer->CloseTheObject) return;  // a screen that never closes is not skipped
    // The close step, now; hiding the timer's object ends its routines.
    for (ObjectRef o : timer->TurnObjectsONafterClose) o.show();
    timer->Panel.hide();
    const bool changeScene = timer->ChangeToScene;
    timer->object().hide();
    if (changeScene) Scenes::load(Scenes::kMenuScene);
}

}  // namespace rh
