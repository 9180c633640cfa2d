#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Renderer.h"

namespace rh {

/// Sits on a car's wheel renderer and gives it the chosen wheel material, at start and in
/// every frame, in the menu and in every driving scene.
class WheelColorControl : public Component {
public:
    std::vector<MaterialRef> material;       ///< one material per wheel colour index
    static inline std::int32_t BDcolor = 0;  ///< the chosen wheel colour index

    void onStart() override;
    void onFrame() override;

    /// Steps the wheel colour through the first three colours.
    void NextColor();

private:
    friend void declareMenuTypes(TypeRegistry&);
    void apply() const;

    RendererRef rend;
};

}  // namespace rh
