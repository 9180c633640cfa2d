#pragma once
#include <cstdint>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/Template.h"

namespace rh {

/// A hostile gunman: walks; once hurt it either faces the player and shoots slow bullets
/// every 1.5 seconds or runs; the fifth hit kills it and drops its money.
class AICharacter : public Component {
public:
    AnimatorRef anim;
    ObjectRef WalkingPos, HurtPos, ShootPos;
    ObjectRef MoneyDropped;
    TemplateRef Blood;
    ObjectRef BloodPos;
    SoundRef GunShoot;
    ObjectRef bulletSpawnPoint;
    TemplateRef bulletPrefab;
    ObjectRef SmokeSpawnPoint;
    TemplateRef SmokePrefab;

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const Contact& contact) override;
    void onCollisionEnter(const Contact& contact) override;

private:
    friend void declareOnFootTypes(TypeRegistry&);
    void hit();
    void fire();
    Routine hurtRoutine();
    Routine shootingRoutine();
    std::int32_t health = 50;
    std::int32_t ShootMode = 0;
    std::int32_t PlayingHurtAnim = 0;
    bool ready_ = false;
};

}  // namespace rh
