#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Sound.h"

namespace rh {

/// The network side of an online car: the owner's copy sends its horn with its state; on the
/// others' copies the driving is off (the client moves the body from the owner's states) and
/// the horn sounds as the owner holds it.
class NetworkCar : public Component {
public:
    static constexpr unsigned kHornFlag = 1;

    SoundRef HornSound;

    void onStart() override;
    void onFrame() override;

    [[nodiscard]] bool remote() const { return remote_; }
    [[nodiscard]] std::string describe() const { return remote_ ? "remote" : "own"; }

private:
    bool remote_ = false;
};

}  // namespace rh
