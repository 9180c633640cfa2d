/*
 * Shows a short message at the top of the screen for showSeconds, through one shared label that
 * show() builds on first use and onFrame() hides again.
 */
#include "platform/InfoLabel.h"

#include "platform/Time.h"
#include "platform/UiBuild.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace {
ComponentRef<InfoLabel>& currentLabel() { return VehiclePackage::get().label; }
}  // namespace

InfoLabel* InfoLabel::current() { return currentLabel().get(); }

InfoLabel& InfoLabel::build(ObjectRef parent) {
    using namespace UiBuild;
    ObjectRef root = node(parent, "Info Label", {.anchor = Anchor::kTop, .offset = {0, -150}, .size = {1100, 90}});
    ObjectRef panel = UiBuild::panel(root, "Info Panel", centred({1100, 90}), kHudPanel);
    ObjectRef line = UiBuild::text(panel, "Info Text", "", centred({1060, 80}), boldText(40));
    auto& label = root.add<InfoLabel>();
    label.panel = panel;
    label.label = TextRef(line.get<UiText>());
    panel.hide();
    currentLabel() = label;
    return label;
}

void InfoLabel::show(std::string message) {
    // A label already in the scene is reused, since onCreated() registers it too.
    InfoLabel* l = current();
    if (!l) l = &build();
    l->display(std::move(message));
}

void InfoLabel::display(std::string message) {
    text = std::move(message);
    label.setText(text);
    panel.show();
    // A new message restarts the full time, even while an older one is showing.
    remaining_ = showSeconds;
}

void InfoLabel::onCreated() { currentLabel() = *this; }

void InfoLabel::onFrame() {
    // Zero or less means no message is running, so the panel is hidden once per message. Unscaled
    // time keeps the countdown independent of the game's time scale.
    if (remaining_ <= 0) return;
    remaining_ -= Time::unscaledDelta();
    if (remaining_ <= 0) panel.hide();
}

}  // namespace rh
