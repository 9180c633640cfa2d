/*
 * Builds user interface objects from a placement and a style. Every helper that creates an object
 * starts from node(), which gives it a UiRect, and then adds the component that makes it a panel,
 * picture, text or control. Most return the new object so that children can be hung under it,
 * while button() and textField() return the control for further setup.
 */
#include "platform/UiBuild.h"

namespace rh::UiBuild {

ObjectRef node(ObjectRef parent, std::string_view name, const Place& place) {
    // Without a parent the object becomes a root.
    ObjectRef o = parent ? parent.createChild(name) : createObject(name);
    auto& rect = o.add<UiRect>();
    rect.anchor = place.anchor;
    rect.position = place.offset;
    rect.size = place.size;
    rect.pivot = place.pivot;
    rect.clearOfBanner = place.clearOfBanner;
    rect.stretch = place.stretch;
    return o;
}

void inScreenPixels(ObjectRef o) {
    UiRect* rect = o.get<UiRect>();
    // Leaves alone an object that has no rect or is already placed in screen pixels, so pixel
    // values are not taken for reference values.
    if (!rect || rect->screenPixels) return;
    auto& place = o.add<ScreenPixelPlace>();
    // The reference values must be copied from the rect before apply() runs.
    place.referenceOffset = rect->position;
    place.referenceSize = rect->size;
    place.apply();
}

ObjectRef panel(ObjectRef parent, std::string_view name, const Place& place, const Panel& style) {
    ObjectRef o = node(parent, name, place);
    auto& image = o.add<UiImage>();
    image.color = style.color;
    image.cornerRadius = style.cornerRadius;
    return o;
}

ObjectRef modal(ObjectRef parent, std::string_view name, const Place& place, Color dim) {
    ObjectRef o = node(parent, name, place);
    o.add<UiModal>().dim = dim;
    return o;
}

ObjectRef picture(ObjectRef parent, std::string_view name, const Place& place, std::string sprite, Color color) {
    ObjectRef o = node(parent, name, place);
    auto& image = o.add<UiImage>();
    image.sprite = std::move(sprite);
    image.color = color;
    return o;
}

ObjectRef text(ObjectRef parent, std::string_view name, std::string line, const Place& place, const Text& style) {
    ObjectRef o = node(parent, name, place);
    auto& t = o.add<UiText>();
    t.text = std::move(line);
    t.fontSize = style.fontSize;
    t.color = style.color;
    t.bold = style.bold;
    t.align = style.align;
    t.shadow = style.shadow;
    return o;
}

UiButton& button(ObjectRef parent, std::string_view name, std::string label, const Place& place,
                 const Button& style) {
    // The panel style is filled by position: colour first, then corner radius.
    ObjectRef o = panel(parent, name, place, {style.color, style.cornerRadius});
    auto& b = o.add<UiButton>();
    // An empty label creates no child. Otherwise the text is a child object with the button's own
    // size, taken from place at this moment.
    if (!label.empty()) text(o, "Label", std::move(label), centred(place.size), boldText(style.fontSize));
    return b;
}

UiTextField& textField(ObjectRef parent, std::string_view name, const Place& place, int maxBytes,
                       std::string placeholder, float fontSize) {
    ObjectRef o = node(parent, name, place);
    auto& f = o.add<UiTextField>();
    f.maxBytes = maxBytes;
    f.placeholder = std::move(placeholder);
    f.fontSize = fontSize;
    return f;
}

}  // namespace rh::UiBuild
