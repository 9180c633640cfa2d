#pragma once
#include "platform/Component.h"

namespace rh {

/// Resolves a component handle in the live world; null once its object is gone.
Component* resolveComponent(ComponentId id);

/// A weak handle to a component of class T: get() is null once its object is destroyed.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* c) : id_(c ? c->id() : ComponentId{}) {}  // NOLINT: handles convert from pointers
    ComponentRef(T& c) : id_(c.id()) {}                        // NOLINT

    [[nodiscard]] T* get() const { return static_cast<T*>(resolveComponent(id_)); }
    [[nodiscard]] bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    [[nodiscard]] ComponentId id() const { return id_; }
    /// The component's object, absent with it.
    [[nodiscard]] ObjectRef object() const {
        T* c = get();
        return c ? c->object() : ObjectRef();
    }
    friend bool operator==(const ComponentRef& a, const ComponentRef& b) { return a.id_ == b.id_; }

private:
    ComponentId id_;
};

}  // namespace rh
