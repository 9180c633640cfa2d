/*
 * Builds the drop as a hidden child of the owner: visuals, a kinematic body, a trigger sphere and
 * the CoinCollect that pays. It is returned hidden, so nothing can be collected until something
 * shows it.
 */
#include "content/city/MoneyDrop.h"

#include "content/ModelParts.h"
#include "onfoot/CoinCollect.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"

namespace rh {

ObjectRef buildMoneyDrop(ObjectRef owner, int money, MoneyDropLook look) {
    using ModelParts::part;
    static const MaterialRef notes = ModelParts::look("money notes", 0x30a46c);
    ObjectRef drop = owner.createChild("Money");
    drop.setLocalPosition({0, 0.1f, look.ahead});
    part(drop, "Notes", {}, Meshes::box({0.5f, 0.14f, 0.3f}), notes);
    if (look.withCoin)
        part(drop, "Coin", {0, 0.2f, 0}, Meshes::cylinder(0.18f, 0.05f, 12), ModelParts::look("money coin", 0xffb400));
    drop.add<Rigidbody>().type = BodyType::Kinematic;
    auto& volume = drop.add<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 0.8f;
    volume.navigation = NavContribution::None;
    auto& pay = drop.add<CoinCollect>();
    pay.MoneyEarned = money;
    // The pickup switches off the drop itself, not the owner, whose figure stays.
    pay.ObjectToSetInactive = drop;
    drop.hide();
    return drop;
}

}  // namespace rh
