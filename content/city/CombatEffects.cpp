/*
 * Builds the bullets and puffs of a fight as templates and lists them with the scene, so that
 * shooters and targets can share one set. A bullet is a weightless physics body with a glowing
 * ball, a puff is geometry alone, and both carry a timer that ends them.
 */
#include "content/city/CombatEffects.h"

#include "content/ModelParts.h"
#include "content/SceneTemplates.h"
#include "content/city/OnFootGlue.h"
#include "effects/DestroyObject.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"

namespace rh::CombatEffects {
namespace {

using ModelParts::look;
using ModelParts::part;

// The builder captures name and tag as bare pointers, so they must stay valid for as long as it
// can run; build passes string literals.
TemplateRef bullet(const char* name, const char* tag, float radius, unsigned rgb, float lifetime) {
    return makeTemplate(name, [=](ObjectRef root) {
        const MaterialRef glow = look(std::string(name) + " glow", rgb);
        root.setTag(tag);
        auto& body = root.add<Rigidbody>();
        body.mass = 0.05f;
        body.useGravity = false;
        // A bullet this small could otherwise jump past a thin collider between two physics steps.
        body.continuousCollision = true;
        root.add<SphereCollider>().radius = radius;
        root.add<RemoveOnImpact>();
        root.add<DestroyObject>().Timer = lifetime;
        part(root, "Tracer", {}, Meshes::sphere(radius, 8, 4), glow);
    });
}

TemplateRef puff(const char* name, unsigned rgb, float size, float lifetime) {
    return makeTemplate(name, [=](ObjectRef root) {
        const MaterialRef colour = look(std::string(name) + " colour", rgb);
        part(root, "Puff", {}, Meshes::sphere(size, 8, 4), colour);
        // The smaller ball scales with the puff: at size 0.1 it has radius 0.06 and sits 0.08
        // aside and 0.04 up.
        part(root, "Puff Side", {size * 0.8f, size * 0.4f, 0}, Meshes::sphere(size * 0.6f, 6, 3), colour);
        root.add<DestroyObject>().Timer = lifetime;
    });
}

}  // namespace

Set build() {
    Set set;
    set.playerBullet = bullet("Bullet", "Gun", 0.06f, 0xffe07a, 3.0f);
    set.gunmanBullet = bullet("Gunman Bullet", "AIGun", 0.12f, 0xff5a3c, 8.0f);
    set.smoke = puff("Smoke", 0xd8d8d8, 0.12f, 0.4f);
    set.blood = puff("Blood", 0xb3121b, 0.1f, 0.6f);
    for (const TemplateRef& t : {set.playerBullet, set.gunmanBullet, set.smoke, set.blood}) SceneTemplates::add(t);
    return set;
}

}  // namespace rh::CombatEffects
