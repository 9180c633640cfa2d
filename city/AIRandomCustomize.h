#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Renderer.h"

namespace rh {

/// Dresses a person at random when it is created: one shirt, trousers and headwear variant,
/// one trouser colour and one shirt colour of the first five.
class AIRandomCustomize : public Component {
public:
    std::vector<ObjectRef> ShirtType;
    std::vector<ObjectRef> PantType;
    std::vector<ObjectRef> HeadWear;
    std::vector<RendererRef> ShirtObj;
    std::vector<MaterialRef> ShirtColor;
    std::vector<RendererRef> PantObj;
    std::vector<MaterialRef> PantColor;

    void onStart() override;
};

}  // namespace rh
