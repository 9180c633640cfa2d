#include "onfoot/PlayerShoot.h"

#include <algorithm>

namespace rh {

void PlayerShoot::ShootGun() { invoke(shootInput); }
void PlayerShoot::ReloadGun() { invoke(reloadInput); }

void PlayerShoot::invoke(const std::vector<Hook>& list) {
    // A copy: a hook may destroy a gun (and so shorten the list) while the list runs.
    const std::vector<Hook> calls = list;
    for (const Hook& hook : calls) {
        const bool stillThere = std::any_of(list.begin(), list.end(), [&](const Hook& h) { return h.owner == hook.owner; });
        if (stillThere && hook.call) hook.call();
    }
}

void PlayerShoot::remove(ComponentId owner) {
    for (auto* list : {&shootInput, &reloadInput})
        std::erase_if(*list, [&](const Hook& h) { return h.owner == owner; });
}

}  // namespace rh
