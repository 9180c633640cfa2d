#pragma once
#include <string>

#include "platform/ComponentRef.h"
#include "platform/FieldText.h"

namespace rh {

/// A coloured image on the screen canvas; its opacity is the colour's alpha.
class UiImage : public Component {
public:
    Color color;
    std::string sprite;  ///< name of a procedural picture; empty draws a plain panel
    float cornerRadius = 0;

    [[nodiscard]] float opacity() const { return color.a; }
    void setOpacity(float a) { color.a = a; }
    [[nodiscard]] std::string describe() const {
        return floatText(color.r) + " " + floatText(color.g) + " " + floatText(color.b) + " " + floatText(color.a);
    }
};

class ImageRef : public ComponentRef<UiImage> {
public:
    using ComponentRef<UiImage>::ComponentRef;
    [[nodiscard]] Color color() const {
        const UiImage* i = get();
        return i ? i->color : Color{};
    }
    void setColor(Color c) const {
        if (UiImage* i = get()) i->color = c;
    }
    [[nodiscard]] float opacity() const { return color().a; }
    void setOpacity(float a) const {
        if (UiImage* i = get()) i->color.a = a;
    }
};

}  // namespace rh
