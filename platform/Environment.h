#pragma once
#include "platform/ComponentRef.h"
#include "platform/FieldText.h"

namespace rh {

/// How a scene's air looks: ambient light and distance fog. The sky colour is the drawing
/// camera's background; a scene with no Environment gets these defaults.
class Environment : public Component {
public:
    Color ambient = Color::hex(0x9aa6b8);  ///< light from the sky on every surface
    float ambientIntensity = 0.55f;
    bool fog = true;
    float fogStart = 90.0f;  ///< metres from the camera where fog begins
    float fogEnd = 320.0f;   ///< metres where it hides everything
    bool fogMatchesSky = true;  ///< fog takes the sky's horizon colour, else fogColor
    Color fogColor = Color::hex(0xc8d8e8);

    [[nodiscard]] std::string describe() const { return fog ? "fog" : "clear"; }
};

}  // namespace rh
