#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ComponentRef.h"
#include "platform/Declare.h"

namespace rh {

/// One thing a click does: call a declared operation of a component with an argument.
struct ButtonAction {
    ComponentId target;
    std::string operation;
    Argument argument;
};

/// A button: a click while it is enabled and shown runs its actions in order.
class UiButton : public Component {
public:
    bool enabled = true;
    std::vector<ButtonAction> onClick;

    /// Binds a click to target's declared operation with an argument.
    void bind(Component& target, std::string operation, Argument argument = {}) {
        onClick.push_back({target.id(), std::move(operation), std::move(argument)});
    }
    /// Clicks the button; false when it is disabled or not shown.
    bool click();
    [[nodiscard]] std::string describe() const { return enabled ? "enabled" : "disabled"; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    bool pressed_ = false;
};

class ButtonRef : public ComponentRef<UiButton> {
public:
    using ComponentRef<UiButton>::ComponentRef;
    void setEnabled(bool on) const {
        if (UiButton* b = get()) b->enabled = on;
    }
    [[nodiscard]] bool enabled() const {
        const UiButton* b = get();
        return b && b->enabled;
    }
};

}  // namespace rh
