/*
 * Builds UI objects in layers: node makes an object with a rectangle, panel and text add an image
 * or a line of text to a node, and button adds a UiButton and a label to a panel. Placement is
 * therefore applied in node alone.
 */
#include "content/UiBuild.h"

namespace rh::UiBuild {

// Covers the reference screen by having its exact size and being centred on it.
Place fill() { return {{0.5f, 0.5f}, {}, Ui::kReferenceSize, {0.5f, 0.5f}}; }

ObjectRef node(ObjectRef parent, std::string_view name, const Place& place) {
    // An empty parent makes a root object instead of a child.
    ObjectRef o = parent ? parent.createChild(name) : createObject(name);
    auto& rect = o.add<UiRect>();
    rect.anchor = place.anchor;
    rect.position = place.position;
    rect.size = place.size;
    rect.pivot = place.pivot;
    return o;
}

ObjectRef panel(ObjectRef parent, std::string_view name, const Place& place, Color color, float cornerRadius) {
    ObjectRef o = node(parent, name, place);
    auto& image = o.add<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return o;
}

ObjectRef text(ObjectRef parent, std::string_view name, std::string line, const Place& place, float fontSize,
               Color color, bool bold, TextAlign align) {
    ObjectRef o = node(parent, name, place);
    auto& t = o.add<UiText>();
    t.text = std::move(line);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.align = align;
    return o;
}

// Returns the component rather than the object, so a caller can bind it straight away.
UiButton& button(ObjectRef parent, std::string_view name, std::string label, const Place& place, float fontSize,
                 Color color) {
    ObjectRef o = panel(parent, name, place, color, 18);
    auto& b = o.add<UiButton>();
    // The label is centred with the button's own size; an empty one adds no child.
    if (!label.empty()) text(o, "Label", std::move(label), {{0.5f, 0.5f}, {}, place.size}, fontSize, kWhite, true);
    return b;
}

}  // namespace rh::UiBuild
