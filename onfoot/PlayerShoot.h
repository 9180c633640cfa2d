#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace rh {

/// One gun's operation in the shoot or reload list.
struct ShootHook {
    ComponentId owner;  ///< the gun that added it, so it can leave again
    std::function<void()> call;
};

/// The shoot and reload buttons: each calls every gun that signed up, in the order they did.
class PlayerShoot : public Component {
public:
    using Hook = ShootHook;
    static inline std::vector<Hook> shootInput;
    static inline std::vector<Hook> reloadInput;

    void ShootGun();
    void ReloadGun();

    /// Every operation of one list, in order; a gun that leaves during the call is not called.
    static void invoke(const std::vector<Hook>& list);
    /// Takes every operation of that owner out of both lists.
    static void remove(ComponentId owner);
};

}  // namespace rh
