#include "platform/UiButton.h"

#include "platform/UiRect.h"

namespace rh {

bool UiButton::click() {
    if (!enabled || !object().shownInScene()) return false;
    // Copy first: an action may load a scene, destroy this button or rebind it.
    const std::vector<ButtonAction> actions = onClick;
    for (const ButtonAction& a : actions)
        if (Component* target = resolveComponent(a.target)) callOperation(*target, a.operation, a.argument);
    return true;
}

void UiButton::onPointerDown(const PointerEvent&) { pressed_ = enabled; }

void UiButton::onPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    const UiRect* rect = object().get<UiRect>();
    // A press that slides off the button before release does not click.
    if (wasPressed && (!rect || rect->screenRect().contains(e.position))) click();
}

}  // namespace rh
