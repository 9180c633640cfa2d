#pragma once
#include "platform/ComponentRef.h"
#include "platform/FieldText.h"

namespace rh {

/// A perspective camera looking along its object's forward.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Color background = Color::hex(0x9cc9f2);
    int depth = 0;  ///< the shown camera with the highest depth draws the scene

    [[nodiscard]] std::string describe() const { return floatText(fieldOfView); }
};

class CameraRef : public ComponentRef<Camera> {
public:
    using ComponentRef<Camera>::ComponentRef;
    void setFieldOfView(float degrees) const {
        if (Camera* c = get()) c->fieldOfView = degrees;
    }
    [[nodiscard]] float fieldOfView() const {
        const Camera* c = get();
        return c ? c->fieldOfView : 0.0f;
    }
};

}  // namespace rh
