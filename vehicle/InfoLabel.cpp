#include "platform/InfoLabel.h"

#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace {
ComponentRef<InfoLabel>& currentLabel() { return VehiclePackage::get().label; }

ObjectRef rectNode(ObjectRef parent, std::string_view name, Vec2 anchor, Vec2 position, Vec2 size) {
    ObjectRef o = parent ? parent.createChild(name) : createObject(name);
    auto& r = o.add<UiRect>();
    r.anchor = anchor;
    r.position = position;
    r.size = size;
    return o;
}
}  // namespace

InfoLabel* InfoLabel::current() { return currentLabel().get(); }

InfoLabel& InfoLabel::build(ObjectRef parent) {
    ObjectRef root = rectNode(parent, "Info Label", {0.5f, 1.0f}, {0, -150}, {1100, 90});
    ObjectRef panel = rectNode(root, "Info Panel", {0.5f, 0.5f}, {}, {1100, 90});
    auto& image = panel.add<UiImage>();
    image.color = Color::hex(0x16181d, 0.85f);
    image.cornerRadius = 18;
    ObjectRef line = rectNode(panel, "Info Text", {0.5f, 0.5f}, {}, {1060, 80});
    auto& t = line.add<UiText>();
    t.fontSize = 40;
    t.bold = true;
    auto& label = root.add<InfoLabel>();
    label.panel = panel;
    label.label = t;
    panel.hide();
    currentLabel() = label;
    return label;
}

void InfoLabel::show(std::string message) {
    InfoLabel* l = current();
    if (!l) l = &build();
    l->display(std::move(message));
}

void InfoLabel::display(std::string message) {
    text = std::move(message);
    label.setText(text);
    panel.show();
    remaining_ = showSeconds;
}

void InfoLabel::onCreated() { currentLabel() = *this; }

void InfoLabel::onFrame() {
    if (remaining_ <= 0) return;
    remaining_ -= Time::unscaledDelta();
    if (remaining_ <= 0) panel.hide();
}

}  // namespace rh
