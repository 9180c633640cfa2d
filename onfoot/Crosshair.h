#pragma once
#include "platform/Component.h"
#include "platform/UiImage.h"

namespace rh {

/// The centre mark: red while a person or a car is inside its volume along the view.
class Crosshair : public Component {
public:
    ImageRef CrosshairMark;

    void onTriggerEnter(const Contact& contact) override;
    void onTriggerStay(const Contact& contact) override;
    void onTriggerExit(const Contact& contact) override;
};

}  // namespace rh
