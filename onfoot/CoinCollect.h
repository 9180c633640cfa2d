#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"

namespace rh {

/// A money pickup: the on-foot player walking over it is paid, and the pay is saved at once.
class CoinCollect : public Component {
public:
    std::int32_t MoneyEarned = 100;
    ObjectRef ObjectToSetInactive;

    void onStart() override;
    void onTriggerEnter(const Contact& contact) override;

private:
    bool ready_ = false;
};

}  // namespace rh
