// How the city's streets live, measured headless: how well traffic keeps to its lane, how the
// crowd spreads over the city, and what a hit on a traffic car does to the player's speed.
// Each prints its figures as counters; the timings themselves mean little.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "content/GameContent.h"
#include "content/city/CityLayout.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "platform/Navigation.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"
#include "platform/Renderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCity = 2;

struct City {
    City() {
        rh::declareGameTypes(rh::TypeRegistry::instance());
        rh::EngineOptions options;
        options.seed = 1234;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        for (auto& s : rh::gameScenes()) engine->registerScene(s.buildIndex, s.name, s.build);
        console = std::make_unique<rh::Console>(*engine);
        run("load " + std::to_string(kCity));
    }
    std::string run(const std::string& line) {
        std::ostringstream out;
        console->execute(line, out);
        return out.str();
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(kFrame);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
    std::unique_ptr<rh::Console> console;
};

float distanceAcross(rh::Vec3 a, rh::Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

/// The lowest point of everything drawn of a car (its tyres' bottoms): the road is at 0.
float lowestDrawnPoint(rh::ObjectRef car) {
    float lowest = 1e9f;
    std::vector<rh::ObjectRef> open{car};
    while (!open.empty()) {
        const rh::ObjectRef o = open.back();
        open.pop_back();
        for (rh::ObjectRef c : o.children()) open.push_back(c);
        const auto* r = o.get<rh::Renderer>();
        if (!r || !r->mesh) continue;
        for (rh::Vec3 v : r->mesh->positions) lowest = std::min(lowest, (o.position() + o.rotation() * v).y);
    }
    return lowest;
}

/// The street line nearest a coordinate.
float nearestStreet(float c) {
    float best = rh::CityLayout::streetLine(0);
    for (int k = 1; k <= rh::CityLayout::kBlocks; ++k)
        if (std::abs(c - rh::CityLayout::streetLine(k)) < std::abs(c - best)) best = rh::CityLayout::streetLine(k);
    return best;
}

struct Route {
    std::vector<rh::Vec3> corners;  // the loop the car drives, waypoints 1 to the last
};

Route routeOf(const std::string& car) {
    Route r;
    const rh::ObjectRef route = rh::findObject(car + " Route");
    const std::vector<rh::ObjectRef> points = route.children();
    for (std::size_t i = 1; i < points.size(); ++i) r.corners.push_back(points[i].position());
    return r;
}

struct LaneSample {
    float offRoute = 0;   // from the line through the car's own waypoints
    float offLane = 0;    // from the middle of the right-hand lane of the street it drives
    bool oncoming = false;
    bool offStreet = false;
};

/// Where a car stands against the nearest leg of its loop and the street that leg runs along.
LaneSample sample(rh::Vec3 p, const Route& route) {
    LaneSample best;
    float bestD = 1e9f;
    const std::size_t n = route.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const rh::Vec3 a = route.corners[i], b = route.corners[(i + 1) % n];
        rh::Vec3 d{b.x - a.x, 0, b.z - a.z};
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (len < 1e-3f) continue;
        d = {d.x / len, 0, d.z / len};
        const float t = std::clamp((p.x - a.x) * d.x + (p.z - a.z) * d.z, 0.0f, len);
        const float dx = p.x - (a.x + d.x * t), dz = p.z - (a.z + d.z * t);
        const float dist = std::sqrt(dx * dx + dz * dz);
        if (dist >= bestD) continue;
        bestD = dist;
        // The right-hand side of travel along d, and how far across the street the car stands.
        const rh::Vec3 right{d.z, 0, -d.x};
        const bool alongX = std::abs(d.x) > std::abs(d.z);
        const float centre = alongX ? nearestStreet(a.z) : nearestStreet(a.x);
        const float across = alongX ? (p.z - centre) * right.z : (p.x - centre) * right.x;
        best.offRoute = dist;
        best.offLane = std::abs(across - rh::CityLayout::kStreet / 4);
        best.oncoming = across < 0;
        // Off the street: beyond its kerb, away from the crossroads at the leg's ends.
        const bool nearCorner = t < rh::CityLayout::kStreet || t > len - rh::CityLayout::kStreet;
        best.offStreet = !nearCorner && std::abs(across) > rh::CityLayout::kStreet / 2;
    }
    return best;
}

// Every traffic car's place once a second for three minutes: the share of samples more than
// 1.75 m from the line the car was sent along and from its lane's middle, the worst of each,
// how many samples had a car on the oncoming side or off the street, the closest two cars of
// one loop came (middle to middle), and how high above the road the drawn cars' lowest
// points (their tyres) were.
void BM_CityTrafficKeepsToItsLane(benchmark::State& state) {
    for (auto _ : state) {
        City city;
        city.play(5 * 60);
        std::map<std::string, Route> routes;
        struct Tally {
            int samples = 0, offRoute = 0, offLane = 0, oncoming = 0, offStreet = 0;
            float worstRoute = 0, worstLane = 0;
        };
        Tally all, inner;
        float closest = 1e9f, highest = 0, heightSum = 0;
        int heights = 0;
        for (int second = 0; second < 180; ++second) {
            city.play(60);
            std::vector<std::pair<int, rh::Vec3>> places;  // the loop each car drives, and where it is
            for (rh::ObjectRef car : rh::findObjectsWithTag("Car")) {
                if (car.name().rfind("Traffic Car ", 0) != 0) continue;
                const int loop = std::stoi(car.name().substr(12)) % 30 / 10;
                for (const auto& [otherLoop, other] : places)
                    if (otherLoop == loop) closest = std::min(closest, distanceAcross(other, car.position()));
                places.emplace_back(loop, car.position());
                const float lowest = lowestDrawnPoint(car);
                highest = std::max(highest, lowest);
                heightSum += lowest;
                ++heights;
                auto [it, fresh] = routes.try_emplace(car.name());
                if (fresh) it->second = routeOf(car.name());
                if (it->second.corners.size() < 2) continue;
                const LaneSample s = sample(car.position(), it->second);
                const int number = std::stoi(car.name().substr(12));
                for (Tally* t : {&all, number % 30 >= 10 && number % 30 < 20 ? &inner : nullptr}) {
                    if (!t) continue;
                    ++t->samples;
                    t->offRoute += s.offRoute > 1.75f;
                    t->offLane += s.offLane > 1.75f;
                    t->oncoming += s.oncoming;
                    t->offStreet += s.offStreet;
                    t->worstRoute = std::max(t->worstRoute, s.offRoute);
                    t->worstLane = std::max(t->worstLane, s.offLane);
                }
            }
        }
        const auto share = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
        state.counters["samples"] = all.samples;
        state.counters["off_route_pct"] = share(all.offRoute, all.samples);
        state.counters["off_lane_pct"] = share(all.offLane, all.samples);
        state.counters["worst_off_route_m"] = all.worstRoute;
        state.counters["worst_off_lane_m"] = all.worstLane;
        state.counters["oncoming_samples"] = all.oncoming;
        state.counters["off_street_samples"] = all.offStreet;
        state.counters["inner_off_route_pct"] = share(inner.offRoute, inner.samples);
        state.counters["inner_off_lane_pct"] = share(inner.offLane, inner.samples);
        state.counters["inner_worst_off_route_m"] = inner.worstRoute;
        state.counters["closest_two_cars_of_a_loop_m"] = closest;
        state.counters["drawn_car_above_road_mean_m"] = heights ? heightSum / static_cast<float>(heights) : 0.0f;
        state.counters["drawn_car_above_road_most_m"] = highest;
    }
}
BENCHMARK(BM_CityTrafficKeepsToItsLane)->Unit(benchmark::kSecond)->Iterations(1);

// The default crowd after five minutes: the share of all walking people in the fullest 30 m
// square, over grids laid every 10 m so no cluster hides on a cell edge.
void BM_CityCrowdSpread(benchmark::State& state) {
    for (auto _ : state) {
        City city;
        city.play(5 * 60 * 60);
        std::vector<rh::Vec3> people;
        for (rh::ObjectRef o : rh::findObjectsWithTag("AIPerson"))
            if (o.name() == "Pedestrian") people.push_back(o.position());
        int fullest = 0;
        for (float sx = 0; sx < 30; sx += 10)
            for (float sz = 0; sz < 30; sz += 10) {
                std::map<std::pair<int, int>, int> cells;
                for (rh::Vec3 p : people) {
                    const auto key = std::make_pair(static_cast<int>(std::floor((p.x + sx) / 30)),
                                                    static_cast<int>(std::floor((p.z + sz) / 30)));
                    fullest = std::max(fullest, ++cells[key]);
                }
            }
        state.counters["people"] = static_cast<double>(people.size());
        state.counters["fullest_30m_square"] = fullest;
        state.counters["fullest_share_pct"] = people.empty() ? 0.0 : 100.0 * fullest / static_cast<double>(people.size());
    }
}
BENCHMARK(BM_CityCrowdSpread)->Unit(benchmark::kSecond)->Iterations(1);

// The player's car sent at 108 km/h, full throttle, head-on into a traffic car on a straight:
// its speed just before the touch and a quarter of a second after (also along the way it was
// going, below zero when it bounced back), and how fast the traffic car moves then.
void BM_CityTrafficHit(benchmark::State& state) {
    for (auto _ : state) {
        City city;
        city.play(5 * 60);
        rh::VehicleController* player = rh::PlayerVehicle::current();
        if (!player) {
            state.SkipWithError("no player vehicle");
            return;
        }
        const rh::ObjectRef me = player->object();
        // A traffic car of the inner loop with a long straight ahead of it.
        rh::ObjectRef target;
        rh::Vec3 ahead;
        for (int n = 10; n < 20 && !target; ++n) {
            const rh::ObjectRef car = rh::findObject("Traffic Car " + std::to_string(n));
            const auto* agent = car.get<rh::NavAgent>();
            if (!agent) continue;
            const rh::Vec3 to = agent->destination() - car.position();
            const float left = std::sqrt(to.x * to.x + to.z * to.z);
            if (left < 50) continue;
            target = car;
            ahead = {to.x / left, 0, to.z / left};
        }
        if (!target) {
            state.SkipWithError("no traffic car on a long straight");
            return;
        }
        const rh::Vec3 from = target.position() + ahead * 32.0f;
        const float heading = std::atan2(-ahead.x, -ahead.z) * 57.29578f;
        std::ostringstream place;
        place << "place " << me.name() << " " << from.x << " " << from.y + 0.3f << " " << from.z << " " << heading;
        city.run(place.str());
        std::ostringstream push;
        push << "velocity " << me.name() << " " << -ahead.x * 30 << " 0 " << -ahead.z * 30;
        city.run(push.str());
        city.run("drive 1 0 0");  // full throttle, so it meets the car near 108 km/h
        auto* body = me.get<rh::Rigidbody>();
        const auto speedOf = [](const rh::Rigidbody* b) {
            const rh::Vec3 v = b ? b->velocity() : rh::Vec3{};
            return std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
        };
        float before = speedOf(body), after = -1, lowest = before, struck = 0;
        int since = -1;
        for (int f = 0; f < 240 && (since < 0 || since < 15); ++f) {
            const float was = speedOf(body);
            city.play(1);
            const rh::Vec3 gap = target.position() - me.position();
            const bool touching = std::sqrt(gap.x * gap.x + gap.z * gap.z) < 5.5f;
            if (since < 0 && (touching || was - speedOf(body) > 3)) {
                since = 0;
                before = was;
            } else if (since >= 0) {
                ++since;
            }
            if (since >= 0) lowest = std::min(lowest, speedOf(body));
        }
        after = speedOf(body);
        // Along the way it was going: below zero it bounced back as off a wall.
        const rh::Vec3 v = body ? body->velocity() : rh::Vec3{};
        const float along = -(v.x * ahead.x + v.z * ahead.z) * 3.6f;
        city.run("drive 0 0 0");
        if (const auto* tb = target.get<rh::Rigidbody>()) struck = speedOf(tb);
        state.counters["touched"] = since >= 0;
        state.counters["player_kmh_before"] = before;
        state.counters["player_kmh_after_0_25s"] = after;
        state.counters["player_kmh_lowest"] = lowest;
        state.counters["player_kmh_onward_after_0_25s"] = along;
        state.counters["traffic_car_kmh_after"] = struck;
    }
}
BENCHMARK(BM_CityTrafficHit)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
