#pragma once

namespace rh {

/// Anything a gun's ray can hurt.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(float damage) = 0;
};

}  // namespace rh
