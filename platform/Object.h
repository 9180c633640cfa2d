#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.h"

namespace rh {

class Component;
struct Template;

/// Slot index plus the serial of the object that held it when the handle was taken. Serial 0
/// is "no object", and serials are never reused in a process, so a handle to a destroyed
/// object can never match a later one.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t serial = 0;
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

/// A weak handle to a scene object. Every operation on an absent object is a no-op that
/// answers a neutral value, so a reference to a destroyed object simply reads as absent.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjectId id) : id_(id) {}

    /// True while the object exists (not yet torn down).
    [[nodiscard]] bool alive() const;
    explicit operator bool() const { return alive(); }
    [[nodiscard]] ObjectId id() const { return id_; }
    friend bool operator==(ObjectRef a, ObjectRef b) { return a.id_ == b.id_; }

    [[nodiscard]] const std::string& name() const;
    void setName(std::string_view name) const;
    [[nodiscard]] const std::string& tag() const;
    void setTag(std::string_view tag) const;

    /// Own shown flag, as show() and hide() set it.
    [[nodiscard]] bool shown() const;
    /// Shown and every parent shown: what takes part in the scene.
    [[nodiscard]] bool shownInScene() const;
    void show() const { setShown(true); }
    void hide() const { setShown(false); }
    void setShown(bool shown) const;

    [[nodiscard]] ObjectRef parent() const;
    /// Re-parents the object; keepWorld keeps its world placement, otherwise its local one.
    void setParent(ObjectRef parent, bool keepWorld = true) const;
    [[nodiscard]] std::vector<ObjectRef> children() const;
    /// The first direct child with that name.
    [[nodiscard]] ObjectRef child(std::string_view name) const;
    /// The first object with that name in this object's subtree, itself included.
    [[nodiscard]] ObjectRef findInChildren(std::string_view name) const;

    [[nodiscard]] Vec3 localPosition() const;
    void setLocalPosition(Vec3 p) const;
    [[nodiscard]] Quat localRotation() const;
    void setLocalRotation(Quat q) const;
    [[nodiscard]] Vec3 localScale() const;
    void setLocalScale(Vec3 s) const;
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 p) const;
    [[nodiscard]] Quat rotation() const;
    void setRotation(Quat q) const;
    /// World rotation as Euler degrees, and setting it from them.
    [[nodiscard]] Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) const { setRotation(Quat::euler(deg)); }
    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::forward(); }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3::right(); }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3::up(); }
    /// Turns the object so that its forward points at target.
    void lookAt(Vec3 target, Vec3 up = Vec3::up()) const;
    /// Turns the object about its own axes by Euler degrees.
    void rotate(Vec3 eulerDeg) const;
    /// Moves the object along its own axes.
    void translate(Vec3 localOffset) const;

    /// Keeps the object (a root) alive through scene loads.
    void setPersistent() const;
    [[nodiscard]] bool persistent() const;

    /// Asks for the object and its children to be destroyed delay seconds of game time from
    /// now; with 0, at the end of this frame step. The earliest of several requests wins.
    void destroy(float delaySeconds = 0.0f) const;
    /// True once a destroy has taken effect or is due at the end of this frame step.
    [[nodiscard]] bool destroying() const;

    /// Every component on this object, in the order they were added.
    [[nodiscard]] std::span<const std::unique_ptr<Component>> components() const;

    template <class T>
    [[nodiscard]] T* get() const {
        for (const auto& c : components())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] T* getInChildren() const;

    /// Adds a component. Inside a scene or template build, its created and shown callbacks
    /// run when the build ends (after its settings are filled); otherwise at once. On an
    /// object that is gone or being destroyed nothing is added (one log line): the reference is
    /// to a detached component on no object that gets no callbacks and lasts to the frame's end.
    template <class T, class... Args>
    T& add(Args&&... args) const {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), callbackMaskOf<T>());
        return ref;
    }

    /// A new child object.
    ObjectRef createChild(std::string_view name) const;

private:
    template <class T>
    static std::uint32_t callbackMaskOf();
    void attach(std::unique_ptr<Component> component, std::uint32_t callbackMask) const;

    ObjectId id_;
};

/// A new root object in the current scene.
ObjectRef createObject(std::string_view name);
/// The first object with that name that is not being destroyed, shown or not.
ObjectRef findObject(std::string_view name);
/// Every object with that tag.
std::vector<ObjectRef> findObjectsWithTag(std::string_view tag);

}  // namespace rh

