#pragma once
#include <string>

#include "platform/ComponentRef.h"

namespace rh {

/// Text standing in the 3D scene at its object's place, facing the object's forward.
class Text3D : public Component {
public:
    std::string text;
    Color color = Color::hex(0xffffff);
    float size = 1.0f;  ///< letter height in metres

    [[nodiscard]] std::string describe() const { return text; }
};

class Text3DRef : public ComponentRef<Text3D> {
public:
    using ComponentRef<Text3D>::ComponentRef;
    void setText(std::string text) const {
        if (Text3D* t = get()) t->text = std::move(text);
    }
};

}  // namespace rh
