#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Renderer.h"

namespace rh {

/// Gives the renderer on its object one of the first six materials at random (parked cars).
class RandomColorAssign : public Component {
public:
    std::vector<MaterialRef> material;

    void onStart() override;

private:
    friend void declareCityTypes(TypeRegistry&);
    RendererRef rend;
};

}  // namespace rh
