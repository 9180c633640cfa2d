#pragma once
#include <cstdint>

#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace rh {

struct ComponentType;

/// What a contact callback learns about the other side of a touch.
struct Contact {
    ObjectRef collider;  ///< the other collider's own object (its name and tag)
    ObjectRef body;      ///< the object of the other collider's body, or the collider's object
    Vec3 point;          ///< a contact point in world space (collision enter)
    Vec3 normal;         ///< contact normal pointing towards this side (collision enter)
    float relativeSpeed = 0;  ///< closing speed at the contact (collision enter)
};

/// A pointer (mouse or finger) over a UI rectangle, in screen pixels.
struct PointerEvent {
    Vec2 position;
    int pointer = 0;
};

/// Slot index plus serial of a component, like ObjectId.
struct ComponentId {
    std::uint32_t index = 0;
    std::uint32_t serial = 0;
    friend constexpr bool operator==(ComponentId, ComponentId) = default;
};

/// The base of every game and engine component. A component overrides only the callbacks it
/// needs, as public members; the engine never calls per-frame callbacks a class does not have.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// When the component has been added and its settings filled (end of a scene or template build).
    virtual void onCreated() {}
    /// Once, before its first frame, after every component of the scene was created.
    virtual void onStart() {}
    /// Every frame step while its object is shown in the scene.
    virtual void onFrame() {}
    /// Every fixed physics step while its object is shown in the scene.
    virtual void onPhysicsStep() {}
    /// When its object starts taking part in the scene (also right after onCreated if it does).
    virtual void onShown() {}
    /// When its object stops taking part in the scene; its routines have been abandoned.
    virtual void onHidden() {}
    /// Just before the component goes away with its object.
    virtual void onDestroyed() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}

    /// The object this component sits on.
    [[nodiscard]] ObjectRef object() const;
    [[nodiscard]] ComponentId id() const { return id_; }
    /// Whether onStart has run.
    [[nodiscard]] bool started() const { return started_; }
    /// The registered class of this component, or null for an unregistered class.
    [[nodiscard]] const ComponentType* type() const { return type_; }

    /// Runs a routine owned by this component: at once up to its first wait, then on the
    /// main thread when the wait is over. It is abandoned when the object is hidden or destroyed.
    void start(Routine routine);

    enum Callback : std::uint32_t {
        kFrame = 1u << 0,
        kPhysicsStep = 1u << 1,
        kContacts = 1u << 2,
        kPointer = 1u << 3,
    };
    /// Which per-step callbacks class T overrides: a member pointer taken through T keeps
    /// Component's type unless T (or a base between them) declares the function.
    template <class T>
    static constexpr std::uint32_t callbacksOverriddenBy() {
        std::uint32_t mask = 0;
        if (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>) mask |= kFrame;
        if (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>) mask |= kPhysicsStep;
        if (!std::is_same_v<decltype(&T::onTriggerEnter), decltype(&Component::onTriggerEnter)> ||
            !std::is_same_v<decltype(&T::onTriggerStay), decltype(&Component::onTriggerStay)> ||
            !std::is_same_v<decltype(&T::onTriggerExit), decltype(&Component::onTriggerExit)> ||
            !std::is_same_v<decltype(&T::onCollisionEnter), decltype(&Component::onCollisionEnter)>)
            mask |= kContacts;
        if (!std::is_same_v<decltype(&T::onPointerDown), decltype(&Component::onPointerDown)> ||
            !std::is_same_v<decltype(&T::onDrag), decltype(&Component::onDrag)> ||
            !std::is_same_v<decltype(&T::onPointerUp), decltype(&Component::onPointerUp)>)
            mask |= kPointer;
        return mask;
    }

    /// Which per-step callbacks this component takes.
    [[nodiscard]] std::uint32_t callbacks() const { return callbacks_; }

private:
    friend class World;
    friend class RoutineScheduler;
    ComponentId id_;
    std::uint32_t objectIndex_ = 0;
    std::uint32_t objectSerial_ = 0;
    const ComponentType* type_ = nullptr;
    std::uint32_t callbacks_ = 0;
    std::int32_t frameSlot_ = -1;
    std::int32_t physicsSlot_ = -1;
    std::vector<RoutineTicket> routines_;
    bool started_ = false;
    bool created_ = false;
};

template <class T>
std::uint32_t ObjectRef::callbackMaskOf() {
    return Component::callbacksOverriddenBy<T>();
}

template <class T>
T* ObjectRef::getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (ObjectRef c : children())
        if (auto* t = c.getInChildren<T>()) return t;
    return nullptr;
}

}  // namespace rh
