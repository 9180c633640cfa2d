// The fight on foot in the full city: 300 people, 30 cars, three zones holding 20 gunmen,
// 200 bullets in flight and 10 ray-gun shots a second. The frame step, and the live objects
// and memory over half an hour of it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/SceneTemplates.h"
#include "content/city/CityScene.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "onfoot/AICharacter.h"
#include "onfoot/AreaControl.h"
#include "onfoot/DestroyAIChar.h"
#include "onfoot/Gun.h"
#include "platform/EnterExit.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCity = 2;
constexpr int kFramesPerMinute = 60 * 60;
constexpr int kGunmen = 20;
constexpr int kBullets = 200;

/// Keeps the fight going: gunmen topped up to 20 across the three zones, player bullets
/// topped up to 200 (each fired at a gunman or a person from two metres), and the player's
/// gun firing its ray ten times a second while the view turns.
class FightLoad : public rh::Component {
public:
    std::vector<rh::TemplateRef> gunmen;
    std::vector<rh::ObjectRef> places;
    rh::TemplateRef bullet;
    rh::Gun* gun = nullptr;

    void onFrame() override {
        std::erase_if(bullets_, [](rh::ObjectRef b) { return !b.alive() || b.destroying(); });
        const auto aims = rh::findObjectsWithTag("AIPerson");
        std::vector<rh::ObjectRef> live;
        for (rh::ObjectRef g : aims)
            if (g.get<rh::AICharacter>() && !g.destroying()) live.push_back(g);
        for (std::size_t i = live.size(); i < static_cast<std::size_t>(kGunmen) && !places.empty(); ++i) {
            const std::size_t k = next_++ % places.size();
            live.push_back(rh::instantiate(gunmen[k % gunmen.size()], places[k].position(), rh::Quat::euler(0, 90, 0)));
        }
        while (bullets_.size() < static_cast<std::size_t>(kBullets) && !aims.empty()) {
            const rh::ObjectRef at = aims[static_cast<std::size_t>(rh::Random::range(0, static_cast<int>(aims.size())))];
            const rh::Vec3 to = at.position() + rh::Vec3{0, 1.1f, 0};
            const rh::Vec3 from = to + rh::Vec3{rh::Random::range(-2.0f, 2.0f), 0, rh::Random::range(-2.0f, 2.0f)};
            rh::ObjectRef b = rh::instantiate(bullet, from, rh::Quat::lookRotation(to - from));
            if (auto* body = b.get<rh::Rigidbody>()) body->setVelocity((to - from).normalized() * 8.0f);
            bullets_.push_back(b);
        }
        if (gun && ++frame_ % 6 == 0) gun->Shoot();
    }

private:
    std::vector<rh::ObjectRef> bullets_;
    std::size_t next_ = 0;
    int frame_ = 0;
};

struct Fight {
    Fight() {
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(kCity, "city", rh::buildCityScene);
        engine->loadNow(kCity);
        play(150 * 60);  // the crowd is full after 150 s
        if (auto* player = rh::EnterExitPlayer::current()) player->GetOut();
        play(10);
        // Into the car park's zone, where the player stays and its waves keep coming.
        rh::ObjectRef person = rh::findObject("Kiwi_TPSController (1)");
        person.setPosition(rh::findObject("Car Park Zone").position() + rh::Vec3{0, 0.3f, 0});
        play(10);
        rh::ObjectRef loadObject = rh::createObject("Fight Load");
        auto& load = loadObject.add<FightLoad>();
        for (const rh::TemplateRef& t : rh::SceneTemplates::all())
            if (t->name.find("Zone Gunman") != std::string::npos) load.gunmen.push_back(t);
        for (const char* zone : {"Car Park Zone", "Square Zone", "Back Street Zone"})
            for (rh::ObjectRef place : rh::findObject(zone).children())
                if (place.name().rfind("Spawn", 0) == 0) load.places.push_back(place);
        load.bullet = rh::SceneTemplates::find("Bullet");
        for (rh::ObjectRef held : rh::findObject("Gun Hand").children())
            if (auto* g = held.get<rh::Gun>()) {
                g->gunData->fireRate = 1200;  // ten shots a second are all accepted
                g->gunData->magSize = 1 << 20;
                g->gunData->currentAmmo = g->gunData->magSize;
                load.gun = g;
            }
        rh::Input::setAxis(rh::Input::kLookX, 0.3f);  // the view sweeps round, and the rays with it
        play(120);
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(kFrame);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kib = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> kib) return kib / 1024;
    return 0;
}

std::size_t countTagged(const char* tag) { return rh::findObjectsWithTag(tag).size(); }

std::size_t gunmenAlive() {
    std::size_t n = 0;
    for (rh::ObjectRef g : rh::findObjectsWithTag("AIPerson")) n += g.get<rh::AICharacter>() != nullptr;
    return n;
}

// One frame step (logic, physics, navigation) in the middle of the fight.
void BM_CombatFrame(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) fight.engine->step(kFrame);
    state.counters["gunmen"] = static_cast<double>(gunmenAlive());
    state.counters["player_bullets"] = static_cast<double>(countTagged("Gun"));
    state.counters["gunman_bullets"] = static_cast<double>(countTagged("AIGun"));
    state.counters["objects"] = static_cast<double>(fight.engine->world().objectCount());
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond);

// Thirty minutes of continuous fighting: live objects and resident memory every five minutes.
void BM_CombatThirtyMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Fight fight;
        state.counters["objects_at_0min"] = static_cast<double>(fight.engine->world().objectCount());
        state.counters["rss_mib_at_0min"] = residentMiB();
        for (int minute = 5; minute <= 30; minute += 5) {
            fight.play(5 * kFramesPerMinute);
            const std::string at = std::to_string(minute) + "min";
            state.counters["objects_at_" + at] = static_cast<double>(fight.engine->world().objectCount());
            state.counters["rss_mib_at_" + at] = residentMiB();
        }
        state.counters["gunmen_at_end"] = static_cast<double>(gunmenAlive());
    }
}
BENCHMARK(BM_CombatThirtyMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
