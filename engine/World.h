#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace rh {

class RoutineScheduler;

/// One scene object as the engine keeps it. Game code sees it only through ObjectRef.
struct GameObject {
    // What every frame reads of a crowd's objects comes first, so that it shares as few cache
    // lines as it can: the handle, the parent, the flags and the placement.
    ObjectId id;
    ObjectId parent;
    bool shownSelf = true;
    bool shownInScene = true;
    bool persistent = false;
    bool destroying = false;
    /// Whether any of its components hears contacts: most bodies and their parts have none.
    bool hearsContacts = false;
    /// Raised whenever its local placement or its parent changes (World::touched).
    std::uint64_t transformStamp = 0;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::one();
    /// Its world placement as last worked out, and the world stamp it holds for: the pose and
    /// physics code ask for the same placements many times a frame.
    struct Placement {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };
    mutable std::uint64_t placedAt = ~std::uint64_t{0};
    mutable Placement placed;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<ObjectId> children;
    std::string name;
    std::string tag;
};

/// Every live object and component of the running game, their callbacks and their removal.
/// One world is live per process; handles resolve through World::current().
class World {
public:
    explicit World(RoutineScheduler& routines);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// The live world, or null when no engine runs.
    static World* current() { return current_; }

    ObjectId create(std::string_view name, ObjectId parent = {});
    [[nodiscard]] GameObject* resolve(ObjectId id) const {
        if (id.index >= objects_.size()) return nullptr;
        GameObject* o = objects_[id.index].get();
        return o && o->id.serial == id.serial && id.serial != 0 ? o : nullptr;
    }
    [[nodiscard]] Component* resolve(ComponentId id) const {
        if (id.index >= components_.size() || id.serial == 0) return nullptr;
        // A slot holds a live component or nothing: the serial to match is the component's own,
        // on the line its caller reads next.
        Component* c = components_[id.index];
        return c && c->id_.serial == id.serial ? c : nullptr;
    }
    void attach(ObjectId owner, std::unique_ptr<Component> component, std::uint32_t callbacks);
    void setShown(ObjectId id, bool shown);
    void setParent(ObjectId child, ObjectId parent, bool keepWorld);

    [[nodiscard]] Vec3 worldPosition(const GameObject& o) const;
    [[nodiscard]] Quat worldRotation(const GameObject& o) const;
    [[nodiscard]] Vec3 worldScale(const GameObject& o) const;
    /// Position, rotation and scale in the world, worked out again only after something in its
    /// chain of parents moved.
    [[nodiscard]] const GameObject::Placement& placement(const GameObject& o) const;
    void setWorldPosition(GameObject& o, Vec3 p);
    void setWorldRotation(GameObject& o, Quat q);
    /// Marks the object's placement as changed; every change gets a later stamp than the last.
    void touched(GameObject& o) { o.transformStamp = ++transformStamps_; }
    /// The latest stamp on the object and its parents: it grows whenever the world placement may
    /// have changed, so physics and navigation can skip objects that nothing moved.
    [[nodiscard]] std::uint64_t worldTransformStamp(const GameObject& o) const {
        std::uint64_t s = o.transformStamp;
        for (const GameObject* p = resolve(o.parent); p; p = resolve(p->parent)) s = std::max(s, p->transformStamp);
        return s;
    }
    /// The stamp the next change will exceed.
    [[nodiscard]] std::uint64_t currentTransformStamp() const { return transformStamps_; }

    /// Destroy the object and its children delay seconds of game time after now.
    void requestDestroy(ObjectId id, double delay, double now);
    /// The safe point: tears down every object whose destruction is due.
    void flushDestroyed(double now);
    /// Tears down every root that is not persistent (a scene load).
    void clearScene();
    /// Tears down everything (shutdown).
    void clearAll();

    /// Components added between beginBuild and the outermost endBuild get their created and
    /// shown callbacks at that endBuild, after the build has filled their settings.
    void beginBuild() { ++buildDepth_; }
    void endBuild();

    /// Calls onStart on components that are about to have their first frame.
    void startPending();
    void runFrame();
    void runPhysicsStep();

    [[nodiscard]] ObjectId findByName(std::string_view name) const;
    [[nodiscard]] std::vector<ObjectId> findByTag(std::string_view tag) const;
    [[nodiscard]] std::vector<ObjectId> roots() const;
    /// Every live component, in the order they were created.
    [[nodiscard]] std::vector<Component*> componentsInCreationOrder() const;
    [[nodiscard]] std::size_t objectCount() const { return liveObjects_; }
    /// Objects on their way out: marked for removal and not yet torn down. Most frames have
    /// none, and then nothing needs sweeping for them.
    [[nodiscard]] std::size_t destroyingCount() const { return destroying_; }
    /// The live cameras, wherever they sit, in the order they were added: whoever looks for the
    /// one that draws need not walk the whole scene.
    [[nodiscard]] const std::vector<ComponentId>& cameras();

private:
    struct PendingDestroy {
        double due;
        std::uint64_t order;
        ObjectId id;
        bool operator>(const PendingDestroy& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    // A list of components that take a per-step callback; removal during a pass leaves a hole
    // that the next compaction closes, so a pass never runs a removed component.
    struct CallbackList {
        std::vector<Component*> items;
        bool holes = false;
        void add(Component& c, std::int32_t& slot);
        void remove(std::int32_t& slot);
        void compact(std::int32_t Component::*slotMember);
    };

    void deliverCreated(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void propagateShown(GameObject& o, bool parentShown);
    void markDestroying(GameObject& o);
    void teardown(ObjectId root);
    void unlinkFromParent(GameObject& o);
    void collectSubtree(const GameObject& o, std::vector<GameObject*>& out) const;

    static World* current_;
    RoutineScheduler& routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::uint32_t> freeObjects_;
    // By component index. Handles resolve through it every frame, so it holds only what that
    // needs; the order of creation, read by the console's listings, lies beside it.
    std::vector<Component*> components_;
    std::vector<std::uint64_t> createdOrders_;
    std::vector<std::uint32_t> freeComponents_;
    std::uint64_t componentOrder_ = 0;
    std::vector<ComponentId> cameras_;  // gone ones are dropped when next asked for
    std::size_t liveObjects_ = 0;
    std::size_t destroying_ = 0;
    CallbackList frameList_, physicsList_;
    std::vector<ComponentId> pendingStart_;
    std::vector<ComponentId> built_;
    int buildDepth_ = 0;
    std::vector<ObjectId> destroyNow_;
    std::priority_queue<PendingDestroy, std::vector<PendingDestroy>, std::greater<>> destroyLater_;
    std::uint64_t destroyOrder_ = 0;
    std::uint64_t transformStamps_ = 0;
};

}  // namespace rh
