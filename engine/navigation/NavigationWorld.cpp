#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/animation/PoseView.h"
#include "engine/navigation/CrowdPacing.h"
#include "engine/physics/PhysicsWorld.h"

namespace rh {
namespace {

constexpr float kMaxAgentRadius = 1.0f;
/// Within this of its path's end an agent has arrived, whatever its stopping distance.
constexpr float kArrival = 0.1f;
/// Seconds an agent may stand still near the end of its path before it counts as arrived.
constexpr float kStall = 0.5f;
/// How far from a destination (across, up and down) the mesh is searched for its nearest point.
constexpr float kSnapAcross = 2.0f, kSnapUp = 4.0f;
constexpr int kFilterSlots = DT_CROWD_MAX_QUERY_FILTER_TYPE;
/// A lane counts as running against the way an agent goes when their directions' cosine is below this.
constexpr float kAgainst = -0.3f;
constexpr int kFirstCrowdSize = 128;
/// A velocity no walker has (it equals nothing, itself included): faces no heading yet.
constexpr Vec3 kNotFacing{std::numeric_limits<float>::quiet_NaN(), 0, 0};

struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
    void operator()(rcPolyMesh* m) const { rcFreePolyMesh(m); }
    void operator()(rcPolyMeshDetail* m) const { rcFreePolyMeshDetail(m); }
};
template <class T>
using Owned = std::unique_ptr<T, MeshDeleter>;

Vec3 fromArray(const float* p) { return {p[0], p[1], p[2]}; }

/// Recast's area id for a kind of ground: unmarked ground keeps Recast's own walkable id.
unsigned char areaId(NavArea a) {
    return a == NavArea::Ground ? RC_WALKABLE_AREA : static_cast<unsigned char>(static_cast<int>(a) + 1);
}
NavArea kindOf(unsigned char id) {
    if (id == RC_WALKABLE_AREA || id == 0 || id > kNavAreaKinds) return NavArea::Ground;
    return static_cast<NavArea>(id - 1);
}

/// A box marked as one kind of ground, laid out in the world.
struct AreaMark {
    std::vector<float> outline;  // x, y, z of each corner of its footprint
    float minY = 0, maxY = 0;
    float lo[2] = {0, 0}, hi[2] = {0, 0};  // its footprint's bounds along x and z
    unsigned char id = RC_WALKABLE_AREA;
    int priority = 0;
};

/// The one-way lanes running against the way from `from` to `to`.
NavAreaMask lanesAgainst(Vec3 from, Vec3 to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (!(len > 0.5f)) return 0;
    NavAreaMask against = 0;
    if (dz / len < kAgainst) against |= navAreaBit(NavArea::RoadNorth);
    if (-dz / len < kAgainst) against |= navAreaBit(NavArea::RoadSouth);
    if (dx / len < kAgainst) against |= navAreaBit(NavArea::RoadEast);
    if (-dx / len < kAgainst) against |= navAreaBit(NavArea::RoadWest);
    return against;
}

/// The mesh point nearest point within maxDistance on the given kinds of ground, and its polygon.
std::optional<Vec3> nearestOn(const dtNavMeshQuery* query, Vec3 point, float maxDistance, NavAreaMask areas, dtPolyRef& ref) {
    ref = 0;
    if (!query || !(maxDistance >= 0) || !std::isfinite(point.x + point.y + point.z)) return std::nullopt;
    const float d = std::min(maxDistance, 1e4f);
    const float extents[3] = {d, d, d};
    dtQueryFilter filter;
    // Every polygon of the kinds asked for; with every kind, every walkable polygon.
    filter.setIncludeFlags((areas & kEveryNavArea) == kEveryNavArea ? 0xffff : areas);
    float nearest[3];
    // Detour answers success with no polygon when nothing is in the box.
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, &filter, &ref, nearest)) || ref == 0)
        return std::nullopt;
    const Vec3 found = fromArray(nearest);
    if (distance(found, point) > d + 1e-4f) {
        ref = 0;
        return std::nullopt;
    }
    return found;
}

// How many agents ahead the frame's passes fetch.
constexpr std::size_t kFetchAhead = 4;

int log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

NavigationWorld* NavigationWorld::current_ = nullptr;

struct NavigationWorld::Impl {
    struct AgentRec {
        NavAgent* component = nullptr;
        ObjectId object;
        // The agent's object. A record goes when its component is hidden or destroyed, before
        // the object can go, so this holds as long as the record; it spares the frame a look
        // through the world's table for every agent.
        GameObject* gameObject = nullptr;
        int index = -1;         // in the crowd
        bool wantsPath = false; // a destination waits for the agent to be on a mesh
        bool arrived = true;
        Vec3 target;
        float stalled = 0;      // seconds spent near the end without getting any closer
        NavAreaMask against = 0; // lanes the current path leaves out
        Vec3 written;           // where this module last put the object
        std::uint64_t stamp = 0;
        Vec3 faced = kNotFacing;       // the velocity whose heading the object already faces
        float left = 0;                // the way left, as this frame's update found it
        bool leftKnown = false;        // and nothing has moved the agent or its target since
        Vec3 velocity;                 // the velocity, as this frame's update left it
        bool velocityKnown = false;    // and nothing has stopped or moved the agent since
        bool leftWalked = false;       // left holds for the last update, and only walking on since
        dtCrowdAgentParams params{};
    };

    Impl(Engine& e, PhysicsWorld& p) : engine(e), physics(p) {}

    World& scene() { return engine.world(); }

    // ---- agents ------------------------------------------------------------------------

    /// The crowd's filter slot that walks on exactly these kinds of ground; slot 0 walks
    /// everywhere, and so does a mask for which no slot is left.
    unsigned char filterSlot(NavAreaMask mask) {
        mask &= kEveryNavArea;
        if (mask == kEveryNavArea) return 0;
        for (std::size_t i = 1; i < filterMasks.size(); ++i)
            if (filterMasks[i] == mask) return static_cast<unsigned char>(i);
        if (filterMasks.size() >= kFilterSlots) return 0;
        filterMasks.push_back(mask);
        if (crowd) crowd->getEditableFilter(static_cast<int>(filterMasks.size() - 1))->setIncludeFlags(mask);
        return static_cast<unsigned char>(filterMasks.size() - 1);
    }

    const dtQueryFilter* filterOf(const AgentRec& r) const { return crowd->getFilter(r.params.queryFilterType); }

    dtCrowdAgentParams paramsOf(const AgentRec& r) {
        const NavAgent& a = *r.component;
        dtCrowdAgentParams p{};
        auto sane = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; };
        p.radius = sane(a.radius, 0.05f, kMaxAgentRadius);
        p.height = sane(a.height, 0.1f, 100.0f);
        p.maxAcceleration = sane(a.acceleration, 0.0f, 1000.0f);
        p.maxSpeed = sane(a.speed, 0.0f, 1000.0f);
        p.collisionQueryRange = p.radius * 8.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (a.avoidOthers) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = filterSlot(a.areas & static_cast<NavAreaMask>(~(a.keepToLanes ? r.against : 0)));
        return p;
    }

    static bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
        return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
               a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags && a.queryFilterType == b.queryFilterType;
    }

    int add(NavAgent& a) {
        int slot;
        if (!freeAgents.empty()) {
            slot = freeAgents.back();
            freeAgents.pop_back();
        } else {
            slot = static_cast<int>(agents.size());
            agents.emplace_back();
        }
        AgentRec& r = agents[std::size_t(slot)];
        r = AgentRec{};
        r.component = &a;
        r.object = a.object().id();
        r.gameObject = scene().resolve(r.object);
        place(slot);
        return slot;
    }

    void remove(int slot) {
        AgentRec& r = agents[std::size_t(slot)];
        if (!r.component) return;
        if (crowd && r.index >= 0) crowd->removeAgent(r.index);
        r.component->slot_ = -1;
        r = AgentRec{};
        freeAgents.push_back(slot);
    }

    /// Puts an agent into the crowd where its object stands.
    void place(int slot) {
        AgentRec& r = agents[std::size_t(slot)];
        const GameObject* o = scene().resolve(r.object);
        if (!crowd || !o) return;
        const Vec3 at = scene().worldPosition(*o) - Vec3{0, r.component->baseOffset, 0};
        r.params = paramsOf(r);
        r.params.userData = nullptr;
        forget(r);
        int index = crowd->addAgent(&at.x, &r.params);
        if (index < 0) {
            grow();
            index = crowd->addAgent(&at.x, &r.params);
        }
        r.index = index;
        r.written = scene().worldPosition(*o);
        r.stamp = scene().worldTransformStamp(*o);
        if (index >= 0 && r.wantsPath) request(slot, r.target);
    }

    /// A crowd twice the size, with every agent where it was and going where it went.
    void grow() {
        const int capacity = std::max(kFirstCrowdSize, crowdCapacity * 2);
        std::vector<Vec3> at(agents.size());
        for (std::size_t i = 0; i < agents.size(); ++i) {
            AgentRec& r = agents[i];
            if (!r.component || r.index < 0) continue;
            at[i] = fromArray(crowd->getAgent(r.index)->npos);
            if (!r.arrived) r.wantsPath = true;
            forget(r);
        }
        makeCrowd(capacity);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            AgentRec& r = agents[i];
            if (!r.component || r.index < 0) continue;
            r.index = crowd->addAgent(&at[i].x, &r.params);
            if (r.index >= 0 && r.wantsPath) request(static_cast<int>(i), r.target);
        }
    }

    void makeCrowd(int capacity) {
        crowd.reset(dtAllocCrowd());
        crowdCapacity = capacity;
        crowd->init(capacity, kMaxAgentRadius, mesh.get());
        // Slot 0 keeps Detour's own filter, which takes every polygon.
        for (std::size_t i = 1; i < filterMasks.size(); ++i)
            crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(filterMasks[i]);
        // Low-quality avoidance (few samples): enough to walk around each other in a city.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoid);
    }

    /// Asks the crowd for a path to the mesh point nearest target; false when there is none.
    bool request(int slot, Vec3 target) {
        AgentRec& r = agents[std::size_t(slot)];
        r.target = target;
        r.wantsPath = false;
        forget(r);
        if (!query || r.index < 0) {
            r.wantsPath = query != nullptr;  // asked before the agent is on the crowd
            r.arrived = true;
            return r.wantsPath;
        }
        r.against = 0;
        if (r.component->keepToLanes) {
            // Lanes against the way to go are left out, but never the one the agent stands on.
            const dtCrowdAgent* ag = crowd->getAgent(r.index);
            NavAreaMask against = lanesAgainst(fromArray(ag->npos), target);
            unsigned char standing = 0;
            if (ag->corridor.getFirstPoly() && dtStatusSucceed(mesh->getPolyArea(ag->corridor.getFirstPoly(), &standing)))
                against = static_cast<NavAreaMask>(against & ~navAreaBit(kindOf(standing)));
            r.against = against;
        }
        // The path is searched with the kinds of ground the agent has now.
        if (const dtCrowdAgentParams p = paramsOf(r); !sameParams(p, r.params)) {
            r.params = p;
            crowd->updateAgentParameters(r.index, &r.params);
        }
        const float extents[3] = {kSnapAcross, kSnapUp, kSnapAcross};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&target.x, extents, filterOf(r), &ref, nearest);
        if (ref == 0 || crowd->getAgent(r.index)->state == DT_CROWDAGENT_STATE_INVALID) {
            crowd->resetMoveTarget(r.index);
            r.arrived = true;
            return false;
        }
        crowd->requestMoveTarget(r.index, ref, nearest);
        r.arrived = false;
        return true;
    }

    void stop(AgentRec& r) {
        r.arrived = true;
        forget(r);
        r.stalled = 0;
        if (!crowd || r.index < 0) return;
        crowd->resetMoveTarget(r.index);
        dtCrowdAgent* ag = crowd->getEditableAgent(r.index);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }

    float remaining(const AgentRec& r) const {
        if (!crowd || r.index < 0 || r.arrived) return 0.0f;
        if (r.leftKnown) return r.left;  // the game asks after the frame's update, often twice
        const dtCrowdAgent* ag = crowd->getAgent(r.index);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) return 0.0f;
        switch (ag->targetState) {
            case DT_CROWDAGENT_TARGET_REQUESTING:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: return distance(fromArray(ag->npos), r.target);
            case DT_CROWDAGENT_TARGET_VALID: break;
            default: return 0.0f;
        }
        // Along the corners the crowd steers by, then straight on to the end of the corridor.
        Vec3 from = fromArray(ag->npos);
        float sum = 0;
        bool reachedEnd = false;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vec3 corner = fromArray(&ag->cornerVerts[i * 3]);
            sum += distance(from, corner);
            from = corner;
            if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
        }
        if (!reachedEnd) sum += distance(from, fromArray(ag->corridor.getTarget()));
        return sum;
    }

    /// What the frame's update found of an agent no longer holds: it was moved, stopped, given
    /// a new destination or put into the crowd again.
    static void forget(AgentRec& r) {
        r.leftKnown = false;
        r.velocityKnown = false;
        r.leftWalked = false;
    }

    /// Asks the memory for what a pass of the frame will read of agent slot, if there is one: a
    /// crowd's components, objects and crowd agents lie all over the heap, and fetching them a
    /// few agents ahead hides the wait behind the work on the ones before.
    void fetch(std::size_t slot, bool crowdAgentToo) const {
        if (slot >= agents.size()) return;
        const AgentRec& r = agents[slot];
        __builtin_prefetch(r.component);
        __builtin_prefetch(r.gameObject);
        if (!crowdAgentToo || r.index < 0) return;
        const dtCrowdAgent* ag = crowd->getAgent(r.index);
        __builtin_prefetch(ag);
        __builtin_prefetch(ag->npos);
        __builtin_prefetch(&ag->targetState);
    }

    void frame(float dt) {
        if (!crowd) return;
        World& w = scene();
        int inCrowd = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            fetch(i + kFetchAhead, false);
            AgentRec& r = agents[i];
            if (!r.component) continue;
            // The update moves everyone.
            r.leftKnown = false;
            r.velocityKnown = false;
            const GameObject* o = r.gameObject;
            if (!o || o->destroying) {  // leaves now; its callbacks come at the end of the frame
                remove(static_cast<int>(i));
                continue;
            }
            if (r.index < 0) {
                place(static_cast<int>(i));
                inCrowd += agents[i].index >= 0 ? 1 : 0;
                continue;
            }
            const dtCrowdAgentParams p = paramsOf(r);
            if (!sameParams(p, r.params)) {
                r.params = p;
                crowd->updateAgentParameters(r.index, &r.params);
            }
            if (r.component->updatePosition && w.worldTransformStamp(*o) > r.stamp)
                warp(static_cast<int>(i), w.worldPosition(*o));
            inCrowd += r.index >= 0 ? 1 : 0;
        }
        if (dt > 0) {
            const std::optional<Vec3> eye = cameraPosition();
            pacing.before(*crowd, eye ? &*eye : nullptr, inCrowd, &EngineModules::get<PoseView>());
            crowd->update(std::min(dt, 0.1f), nullptr);
            pacing.after(*crowd, std::min(dt, 0.1f));
        }
        for (std::size_t i = 0; i < agents.size(); ++i) {
            fetch(i + kFetchAhead, true);
            AgentRec& r = agents[i];
            if (!r.component || r.index < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(r.index);
            if (!r.arrived) {
                if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->state == DT_CROWDAGENT_STATE_INVALID) {
                    stop(r);
                } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                    // One who sat the update out walked straight on along the way it had left:
                    // that much less of it, without going over its corners again.
                    const bool walkedOn = r.leftWalked && pacing.restedThisFrame(r.index);
                    const float left = walkedOn ? std::max(0.0f, r.left - dtVlen(ag->vel) * dt) : remaining(r);
                    r.left = left;
                    r.leftKnown = true;
                    r.leftWalked = true;
                    const float stopAt = std::max(r.component->stoppingDistance, kArrival);
                    // Near a mesh edge or a crowd the crowd can hold an agent short of its end
                    // for good: standing still close to it counts as arriving.
                    const bool held = left < stopAt + ag->params.radius * 2 + 0.5f && dtVlen(ag->vel) < 0.05f;
                    r.stalled = held ? r.stalled + dt : 0.0f;
                    if (left <= stopAt || r.stalled >= kStall) stop(r);
                }
            }
            // Walk animations ask every frame; the crowd agent lies far from the record.
            r.velocity = fromArray(ag->vel);
            r.velocityKnown = true;
            if (!r.component->updatePosition) continue;  // the object is someone else's to move
            GameObject* o = r.gameObject;
            const bool turnedByOthers = w.worldTransformStamp(*o) > r.stamp;
            const Vec3 to = fromArray(ag->npos) + Vec3{0, r.component->baseOffset, 0};
            if (to != r.written) {
                w.setWorldPosition(*o, to);
                r.written = to;
            }
            const Vec3 v{ag->vel[0], 0, ag->vel[2]};
            // A walker going straight on (as far ones do between their turns) already faces
            // its way: nothing to work out again.
            const bool facing = v == r.faced && !turnedByOthers;
            if (r.component->updateRotation && v.length() > 0.1f && dt > 0 && !facing) {
                const float heading = std::atan2(v.x, v.z) * kRadToDeg;
                const Vec3 facing = w.worldRotation(*o) * Vec3::forward();  // agents stand upright
                const float current = std::atan2(facing.x, facing.z) * kRadToDeg;
                float turn = std::remainder(heading - current, 360.0f);
                const float most = std::max(r.component->angularSpeed, 0.0f) * dt;
                turn = std::clamp(turn, -most, most);
                if (std::abs(turn) > 1e-3f) {
                    w.setWorldRotation(*o, Quat::euler(0, current + turn, 0));
                    r.faced = kNotFacing;
                } else {
                    r.faced = v;
                }
            }
            r.stamp = w.worldTransformStamp(*o);
        }
    }

    /// Where the camera that draws the scene stands.
    std::optional<Vec3> cameraPosition() {
        World& w = scene();
        const GameObject* c = engine.drawingCamera().find(w);
        if (!c) return std::nullopt;
        return w.worldPosition(*c);
    }

    bool warp(int slot, Vec3 position) {
        AgentRec& r = agents[std::size_t(slot)];
        if (!crowd || !query) return false;
        const Vec3 at = position - Vec3{0, r.component->baseOffset, 0};
        const float extents[3] = {kSnapAcross, kSnapUp, kSnapAcross};
        dtPolyRef ref = 0;
        float nearest[3];
        // Onto its own kinds of ground when they are near, else onto any.
        query->findNearestPoly(&at.x, extents, filterOf(r), &ref, nearest);
        if (!ref) query->findNearestPoly(&at.x, extents, crowd->getFilter(0), &ref, nearest);
        const bool going = !r.arrived;
        forget(r);
        if (r.index >= 0) crowd->removeAgent(r.index);
        r.index = crowd->addAgent(ref ? nearest : &at.x, &r.params);
        if (r.index < 0) {
            grow();
            r.index = crowd->addAgent(ref ? nearest : &at.x, &r.params);
        }
        const GameObject* o = scene().resolve(r.object);
        if (o) {
            r.written = scene().worldPosition(*o);
            r.stamp = scene().worldTransformStamp(*o);
        }
        r.arrived = true;
        if (going && r.index >= 0) request(slot, r.target);
        return ref != 0;
    }

    // ---- baking ------------------------------------------------------------------------

    void clearMesh() {
        for (AgentRec& r : agents) r.index = -1;
        crowd.reset();
        query.reset();
        mesh.reset();
        crowdCapacity = 0;
        tiles = polygons = 0;
    }

    bool bake(const Navigation::BakeSettings& s) {
        const auto started = std::chrono::steady_clock::now();
        // Agents keep going where they went on the new mesh.
        for (AgentRec& r : agents)
            if (r.component && !r.arrived) r.wantsPath = true;
        clearMesh();
        const StaticGeometry g = physics.staticGeometry();
        hadGeometry = !g.triangles.empty();
        marks = areaMarks();
        const bool ok = build(g, s);
        marks.clear();
        if (ok) {
            query.reset(dtAllocNavMeshQuery());
            query->init(mesh.get(), 2048);
            makeCrowd(kFirstCrowdSize);
            for (std::size_t i = 0; i < agents.size(); ++i)
                if (agents[i].component) place(static_cast<int>(i));
        } else {
            clearMesh();
        }
        bakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return ok;
    }

    /// The shown area volumes laid out in the world, lowest priority first (later ones win).
    std::vector<AreaMark> areaMarks() {
        World& w = scene();
        std::vector<AreaMark> out;
        for (Component* c : w.componentsInCreationOrder()) {
            const auto* v = dynamic_cast<const NavAreaVolume*>(c);
            if (!v) continue;
            const GameObject* o = w.resolve(v->object().id());
            if (!o || !o->shownInScene || o->destroying) continue;
            const Vec3 pos = w.worldPosition(*o), scale = w.worldScale(*o);
            const Quat rot = w.worldRotation(*o);
            const Vec3 half{std::abs(v->size.x * scale.x) / 2, std::abs(v->size.y * scale.y) / 2,
                            std::abs(v->size.z * scale.z) / 2};
            const Vec3 centre = pos + rot * Vec3{v->center.x * scale.x, v->center.y * scale.y, v->center.z * scale.z};
            AreaMark m;
            m.id = areaId(v->area);
            m.priority = v->priority;
            m.minY = centre.y - half.y;
            m.maxY = centre.y + half.y;
            m.lo[0] = m.lo[1] = 1e30f;
            m.hi[0] = m.hi[1] = -1e30f;
            for (const auto& [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                const Vec3 corner = centre + rot * Vec3{sx * half.x, 0, sz * half.z};
                m.outline.insert(m.outline.end(), {corner.x, 0.0f, corner.z});
                m.lo[0] = std::min(m.lo[0], corner.x), m.hi[0] = std::max(m.hi[0], corner.x);
                m.lo[1] = std::min(m.lo[1], corner.z), m.hi[1] = std::max(m.hi[1], corner.z);
            }
            out.push_back(std::move(m));
        }
        std::stable_sort(out.begin(), out.end(), [](const AreaMark& a, const AreaMark& b) { return a.priority < b.priority; });
        return out;
    }

    bool build(const StaticGeometry& g, const Navigation::BakeSettings& s) {
        if (g.triangles.empty()) return false;
        std::vector<float> verts;
        verts.reserve(g.vertices.size() * 3);
        Vec3 lo = g.vertices[0], hi = g.vertices[0];
        for (Vec3 v : g.vertices) {
            verts.insert(verts.end(), {v.x, v.y, v.z});
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        const int nverts = static_cast<int>(g.vertices.size());
        const float cs = std::clamp(s.cellSize, 0.05f, 2.0f), ch = std::clamp(s.cellHeight, 0.02f, 2.0f);

        rcConfig cfg{};
        cfg.cs = cs;
        cfg.ch = ch;
        cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.0f);
        cfg.walkableHeight = static_cast<int>(std::ceil(std::max(s.agentHeight, ch) / ch));
        cfg.walkableClimb = static_cast<int>(std::floor(std::max(s.maxClimb, 0.0f) / ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(std::max(s.agentRadius, 0.0f) / cs));
        cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cs * 6.0f;
        cfg.detailSampleMaxError = ch;
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.tileSize = 64;

        // Tiles: enough bits must remain for the polygons of each tile.
        int tw = 0, th = 0, tileBits = 0;
        for (;;) {
            const float span = static_cast<float>(cfg.tileSize) * cs;
            tw = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / span)));
            th = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / span)));
            tileBits = log2Ceil(static_cast<unsigned>(tw * th));
            if (tileBits <= 14 || cfg.tileSize >= 1024) break;
            cfg.tileSize *= 2;
        }
        if (tileBits > 14) return false;
        cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
        const float tileSpan = static_cast<float>(cfg.tileSize) * cs;
        const float border = static_cast<float>(cfg.borderSize) * cs;

        dtNavMeshParams params{};
        params.orig[0] = lo.x;
        params.orig[1] = lo.y;
        params.orig[2] = lo.z;
        params.tileWidth = params.tileHeight = tileSpan;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = 1 << (22 - tileBits);
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(&params))) return false;

        // Which triangles and volumes touch which tile (with its border).
        std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tw * th));
        auto tileRange = [&](float x0, float z0, float x1, float z1, int& ax, int& az, int& bx, int& bz) {
            ax = std::clamp(static_cast<int>(std::floor((x0 - border - lo.x) / tileSpan)), 0, tw - 1);
            bx = std::clamp(static_cast<int>(std::floor((x1 + border - lo.x) / tileSpan)), 0, tw - 1);
            az = std::clamp(static_cast<int>(std::floor((z0 - border - lo.z) / tileSpan)), 0, th - 1);
            bz = std::clamp(static_cast<int>(std::floor((z1 + border - lo.z) / tileSpan)), 0, th - 1);
        };
        for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
            const Vec3 a = g.vertices[g.triangles[t]], b = g.vertices[g.triangles[t + 1]], c = g.vertices[g.triangles[t + 2]];
            int ax, az, bx, bz;
            tileRange(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}),
                      std::max({a.z, b.z, c.z}), ax, az, bx, bz);
            for (int z = az; z <= bz; ++z)
                for (int x = ax; x <= bx; ++x) tileTris[std::size_t(z * tw + x)].push_back(static_cast<int>(t / 3));
        }

        rcContext ctx(false);
        for (int tz = 0; tz < th; ++tz)
            for (int tx = 0; tx < tw; ++tx) {
                const std::vector<int>& list = tileTris[std::size_t(tz * tw + tx)];
                if (list.empty()) continue;
                rcConfig tc = cfg;
                tc.bmin[0] = lo.x + static_cast<float>(tx) * tileSpan - border;
                tc.bmin[1] = lo.y - 1.0f;
                tc.bmin[2] = lo.z + static_cast<float>(tz) * tileSpan - border;
                tc.bmax[0] = lo.x + static_cast<float>(tx + 1) * tileSpan + border;
                tc.bmax[1] = hi.y + 1.0f;
                tc.bmax[2] = lo.z + static_cast<float>(tz + 1) * tileSpan + border;
                std::vector<int> tris;
                tris.reserve(list.size() * 3);
                for (int t : list)
                    for (int k = 0; k < 3; ++k) tris.push_back(static_cast<int>(g.triangles[std::size_t(t * 3 + k)]));
                if (buildTile(ctx, tc, tx, tz, verts, nverts, tris, g.volumes, s)) ++tiles;
            }
        return tiles > 0;
    }

    bool buildTile(rcContext& ctx, const rcConfig& c, int tx, int tz, const std::vector<float>& verts, int nverts,
                   const std::vector<int>& tris, const std::vector<StaticGeometry::Volume>& volumes,
                   const Navigation::BakeSettings& s) {
        const int ntris = static_cast<int>(tris.size() / 3);
        Owned<rcHeightfield> solid(rcAllocHeightfield());
        if (!rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return false;
        std::vector<unsigned char> areas(std::size_t(ntris), 0);
        rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, c.walkableClimb))
            return false;
        rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);
        Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf)) return false;
        solid.reset();
        // Solid volumes: their inside never walkable, their top only when they allow it.
        const float climb = static_cast<float>(c.walkableClimb) * c.ch;
        for (const StaticGeometry::Volume& v : volumes) {
            float x0 = v.footprint[0].x, x1 = x0, z0 = v.footprint[0].z, z1 = z0;
            for (Vec3 p : v.footprint) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
            }
            if (x1 < c.bmin[0] || x0 > c.bmax[0] || z1 < c.bmin[2] || z0 > c.bmax[2]) continue;
            const float top = v.obstacle ? v.maxY + climb + c.ch : v.maxY - climb - c.ch;
            if (top <= v.minY) continue;
            std::vector<float> outline;
            for (Vec3 p : v.footprint) outline.insert(outline.end(), {p.x, 0.0f, p.z});
            rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(v.footprint.size()), v.minY - c.ch, top,
                                 RC_NULL_AREA, *chf);
        }
        if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return false;
        // Kinds of ground, marked on what erosion left walkable.
        for (AreaMark& m : marks) {
            if (m.hi[0] < c.bmin[0] || m.lo[0] > c.bmax[0] || m.hi[1] < c.bmin[2] || m.lo[1] > c.bmax[2]) continue;
            rcMarkConvexPolyArea(&ctx, m.outline.data(), static_cast<int>(m.outline.size() / 3), m.minY, m.maxY, m.id,
                                 *chf);
        }
        if (!rcBuildDistanceField(&ctx, *chf)) return false;
        if (!rcBuildRegions(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return false;
        Owned<rcContourSet> contours(rcAllocContourSet());
        if (!rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *contours)) return false;
        if (contours->nconts == 0) return false;
        Owned<rcPolyMesh> poly(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx, *contours, c.maxVertsPerPoly, *poly)) return false;
        Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
        if (!rcBuildPolyMeshDetail(&ctx, *poly, *chf, c.detailSampleDist, c.detailSampleMaxError, *detail)) return false;
        if (poly->npolys == 0 || poly->nverts >= 0xffff) return false;
        for (int i = 0; i < poly->npolys; ++i)
            if (poly->areas[i] != RC_NULL_AREA) poly->flags[i] = navAreaBit(kindOf(poly->areas[i]));

        dtNavMeshCreateParams p{};
        p.verts = poly->verts;
        p.vertCount = poly->nverts;
        p.polys = poly->polys;
        p.polyAreas = poly->areas;
        p.polyFlags = poly->flags;
        p.polyCount = poly->npolys;
        p.nvp = poly->nvp;
        p.detailMeshes = detail->meshes;
        p.detailVerts = detail->verts;
        p.detailVertsCount = detail->nverts;
        p.detailTris = detail->tris;
        p.detailTriCount = detail->ntris;
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.maxClimb;
        p.tileX = tx;
        p.tileY = tz;
        p.tileLayer = 0;
        rcVcopy(p.bmin, poly->bmin);
        rcVcopy(p.bmax, poly->bmax);
        p.cs = c.cs;
        p.ch = c.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return false;
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return false;
        }
        polygons += poly->npolys;
        return true;
    }

    Engine& engine;
    PhysicsWorld& physics;
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    int crowdCapacity = 0;
    int tiles = 0, polygons = 0;
    double bakeMs = 0;
    bool hadGeometry = false;
    std::vector<AgentRec> agents;
    std::vector<int> freeAgents;
    std::vector<NavAreaMask> filterMasks{kEveryNavArea};  // by the crowd's filter slot
    std::vector<AreaMark> marks;                          // while baking
    CrowdPacing pacing;
};

NavigationWorld::NavigationWorld(Engine& engine, PhysicsWorld& physics)
    : impl_(std::make_unique<Impl>(engine, physics)) {
    current_ = this;
}

NavigationWorld::~NavigationWorld() {
    if (current_ == this) current_ = nullptr;
}

void NavigationWorld::frame(float dt) { impl_->frame(dt); }

void NavigationWorld::sceneLoaded(int) {
    rebuild();
}

void NavigationWorld::rebuild() {
    if (impl_->bake(settings_))
        impl_->engine.log().line("NAV: baked " + std::to_string(impl_->tiles) + " tiles, " +
                                 std::to_string(impl_->polygons) + " polygons in " +
                                 std::to_string(static_cast<int>(std::lround(impl_->bakeMs))) + " ms");
    else if (impl_->hadGeometry)
        impl_->engine.log().line("NAV: the static colliders leave nothing walkable; no navigation mesh");
}

void NavigationWorld::addAgent(NavAgent& agent) {
    if (agent.slot_ < 0) agent.slot_ = impl_->add(agent);
}
void NavigationWorld::removeAgent(NavAgent& agent) {
    if (agent.slot_ >= 0) impl_->remove(agent.slot_);
}

bool NavigationWorld::setDestination(NavAgent& agent, Vec3 target) {
    agent.destination_ = target;
    if (agent.slot_ < 0) return false;
    return impl_->request(agent.slot_, target);
}

float NavigationWorld::remainingDistance(const NavAgent& agent) const {
    return agent.slot_ < 0 ? 0.0f : impl_->remaining(impl_->agents[std::size_t(agent.slot_)]);
}

bool NavigationWorld::hasPath(const NavAgent& agent) const {
    if (agent.slot_ < 0 || !impl_->crowd) return false;
    const Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    return r.index >= 0 && !r.arrived && impl_->crowd->getAgent(r.index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationWorld::pathPending(const NavAgent& agent) const {
    if (agent.slot_ < 0 || !impl_->crowd) return false;
    const Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    if (r.wantsPath) return true;
    if (r.index < 0 || r.arrived) return false;
    const unsigned char s = impl_->crowd->getAgent(r.index)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 NavigationWorld::velocity(const NavAgent& agent) const {
    if (agent.slot_ < 0 || !impl_->crowd) return {};
    const Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    if (r.index < 0) return {};
    return r.velocityKnown ? r.velocity : fromArray(impl_->crowd->getAgent(r.index)->vel);
}

void NavigationWorld::resetPath(NavAgent& agent) {
    if (agent.slot_ < 0) return;
    Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    r.wantsPath = false;
    impl_->stop(r);
}

bool NavigationWorld::warp(NavAgent& agent, Vec3 position) {
    if (agent.slot_ < 0) return false;
    if (GameObject* o = impl_->scene().resolve(agent.object().id())) impl_->scene().setWorldPosition(*o, position);
    return impl_->warp(agent.slot_, position);
}

bool NavigationWorld::onNavMesh(const NavAgent& agent) const {
    if (agent.slot_ < 0 || !impl_->crowd) return false;
    const Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    return r.index >= 0 && impl_->crowd->getAgent(r.index)->state == DT_CROWDAGENT_STATE_WALKING;
}

std::optional<Vec3> NavigationWorld::nearestPoint(Vec3 point, float maxDistance) const {
    return nearestPoint(point, maxDistance, kEveryNavArea);
}

std::optional<Vec3> NavigationWorld::nearestPoint(Vec3 point, float maxDistance, NavAreaMask areas) const {
    dtPolyRef ref = 0;
    return nearestOn(impl_->query.get(), point, maxDistance, areas, ref);
}

std::optional<NavArea> NavigationWorld::areaAt(Vec3 point, float maxDistance) const {
    dtPolyRef ref = 0;
    unsigned char id = 0;
    if (!nearestOn(impl_->query.get(), point, maxDistance, kEveryNavArea, ref) || dtStatusFailed(impl_->mesh->getPolyArea(ref, &id)))
        return std::nullopt;
    return kindOf(id);
}

std::vector<NavArea> NavigationWorld::pathAreas(const NavAgent& agent) const {
    std::vector<NavArea> out;
    if (agent.slot_ < 0 || !impl_->crowd) return out;
    const Impl::AgentRec& r = impl_->agents[std::size_t(agent.slot_)];
    if (r.index < 0) return out;
    const dtPathCorridor& corridor = impl_->crowd->getAgent(r.index)->corridor;
    for (int i = 0; i < corridor.getPathCount(); ++i) {
        unsigned char id = 0;
        if (dtStatusSucceed(impl_->mesh->getPolyArea(corridor.getPath()[i], &id))) out.push_back(kindOf(id));
    }
    return out;
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }

NavigationStats NavigationWorld::stats() const {
    NavigationStats s;
    s.tiles = impl_->tiles;
    s.polygons = impl_->polygons;
    for (const auto& a : impl_->agents)
        if (a.component) ++s.agents;
    s.bakeMilliseconds = impl_->bakeMs;
    s.restingAgents = impl_->pacing.restedLastFrame();
    return s;
}

// ---- the platform's face ----------------------------------------------------------------------

namespace {
NavigationWorld* nav() { return NavigationWorld::current(); }
}  // namespace

void NavAgent::onShown() {
    if (auto* n = nav()) n->addAgent(*this);
}
void NavAgent::onHidden() {
    if (auto* n = nav()) n->removeAgent(*this);
}
void NavAgent::onDestroyed() { onHidden(); }

bool NavAgent::setDestination(Vec3 target) {
    auto* n = nav();
    if (!n) {
        destination_ = target;
        return false;
    }
    return n->setDestination(*this, target);
}
float NavAgent::remainingDistance() const {
    auto* n = nav();
    return n ? n->remainingDistance(*this) : 0.0f;
}
bool NavAgent::hasPath() const {
    auto* n = nav();
    return n && n->hasPath(*this);
}
bool NavAgent::pathPending() const {
    auto* n = nav();
    return n && n->pathPending(*this);
}
Vec3 NavAgent::velocity() const {
    auto* n = nav();
    return n ? n->velocity(*this) : Vec3{};
}
void NavAgent::resetPath() {
    if (auto* n = nav()) n->resetPath(*this);
}
bool NavAgent::warp(Vec3 position) {
    auto* n = nav();
    return n && n->warp(*this, position);
}
bool NavAgent::onNavMesh() const {
    auto* n = nav();
    return n && n->onNavMesh(*this);
}

namespace Navigation {
std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance) {
    auto* n = nav();
    return n ? n->nearestPoint(point, maxDistance) : std::nullopt;
}
std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance, NavAreaMask areas) {
    auto* n = nav();
    return n ? n->nearestPoint(point, maxDistance, areas) : std::nullopt;
}
std::optional<NavArea> areaAt(Vec3 point, float maxDistance) {
    auto* n = nav();
    return n ? n->areaAt(point, maxDistance) : std::nullopt;
}
bool hasMesh() {
    auto* n = nav();
    return n && n->hasMesh();
}
void rebuild() {
    if (auto* n = nav()) n->rebuild();
}
BakeSettings bakeSettings() {
    auto* n = nav();
    return n ? n->bakeSettings() : BakeSettings{};
}
void setBakeSettings(const BakeSettings& settings) {
    if (auto* n = nav()) n->setBakeSettings(settings);
}
}  // namespace Navigation

}  // namespace rh
