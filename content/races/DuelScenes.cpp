// The career's races against a computer car: both cars on the grid, a countdown, then the
// rival drives the course; whoever reaches the finish first decides the race.
#include "content/races/DuelScenes.h"

#include <string>

#include "challenges/PlayerTime.h"
#include "challenges/RaceManager.h"
#include "content/CarModels.h"
#include "content/SceneTable.h"
#include "content/driving/DrivingScene.h"
#include "content/races/RacePanels.h"
#include "content/races/RaceTrack.h"
#include "content/races/StartHold.h"
#include "platform/ComputerDriver.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

using namespace UiBuild;

constexpr float kGridSide = 3.2f;  // each car's lane from the middle of the road
constexpr float kGridBack = 6.0f;  // behind the start line

struct Duel {
    int buildIndex;
    RaceTrack::Course course;
    int rivalCar;      ///< which garage car the rival drives
    float rivalSpeed;  ///< the rival's top speed, km/h
    float rivalGrip;   ///< how hard it dares to corner, m/s²
};

/// The rival on the left of the grid, held until the countdown ends. It publishes nothing, so
/// the speed the HUD and the scoring read stays the player's.
VehicleController& buildRival(const Duel& duel, const RaceTrack::Start& start, const RaceTrack::Built& track) {
    const Vec3 at = start.position - start.heading * Vec3::forward() * kGridBack - start.right * kGridSide;
    ObjectRef car = CarModels::build(duel.rivalCar, {}, at, start.heading);
    car.setName("Rival");
    VehicleController& vehicle = makeDrivable(car, CarModels::drivable(duel.rivalCar));
    vehicle.canControl = false;
    vehicle.publishValues = false;
    auto& driver = car.add<ComputerDriver>();
    driver.waypoints = track.route;
    driver.loop = false;
    driver.maxSpeed = duel.rivalSpeed;
    driver.cornerGrip = duel.rivalGrip;
    return vehicle;
}

void buildDuel(const Duel& duel) {
    DrivingSceneDef def;
    const RaceTrack::Start start = RaceTrack::startOf(duel.course);
    def.start = start.position - start.heading * Vec3::forward() * kGridBack + start.right * kGridSide;
    def.heading = start.heading;
    def.carSpawnOffset = start.heading * Vec3{0, 0, -8};
    def.personOffset = start.right * 3.0f;
    def.tips = {"BEAT THE RIVAL TO THE FINISH", "A CLEAN LINE WINS, A CRASH LOSES"};
    RaceTrack::Built track;
    VehicleController* rival = nullptr;
    def.content = [&] {
        track = RaceTrack::build(duel.course);
        rival = &buildRival(duel, start, track);
    };
    def.readouts = [&](DrivingScene& scene) {
        auto& race = track.finish.add<RaceManager>();
        race.FinishObj = track.finish;  // only the first arrival counts
        race.CloseTime = 3;
        race.AIcar = rival;

        // The grid: the player's car held while the start panel is up.
        ObjectRef hold = panel(scene.hud, "Start Panel",
                               {.anchor = Anchor::kTop, .offset = {0, -330}, .size = {700, 90}}, kHudPanel);
        text(hold, "Start Panel Text", "GET READY", fill(), boldText(44, kAccent));
        auto& holdCars = hold.add<StartHold>();
        for (ObjectRef car : scene.cars) holdCars.Vehicles.emplace_back(car.get<VehicleController>());
        race.ControlPanel = hold;
        ObjectRef countdown = text(scene.hud, "Count Down", "1", centred({600, 260}), boldText(220, kWhite));
        race.CountDown = TextRef(countdown.get<UiText>());
        race.CountDownOBJ = countdown;

        // The race clock runs from the moment the rival is let go.
        TextRef clock = RacePanels::readout(scene.hud, "Race Time", "RACE TIME", {170, -80});
        ObjectRef clockPanel = clock.object().parent();
        clockPanel.add<PlayerTime>().timerText = clock;
        clockPanel.hide();
        race.NormalTimer = clockPanel;

        const int next = duel.buildIndex + 1;
        const RacePanels::Panel won = RacePanels::build(scene.hud, "Race Win Panel", "YOU WIN", kSuccess, "",
                                                        *scene.manager, {.retry = true, .next = next, .menu = true});
        race.RaceWin = won.root;
        race.RaceWINtimer = won.detail;
        const RacePanels::Panel lost = RacePanels::build(scene.hud, "Race Lose Panel", "RIVAL WINS", kDanger, "",
                                                         *scene.manager, {.retry = true, .menu = true});
        race.RaceLost = lost.root;
        race.RaceLOSEtimer = lost.detail;
    };
    const DrivingScene scene = buildDrivingScene(def);
    // The finish knows the player's car by its body's name; the car has no other collider.
    for (ObjectRef car : scene.cars)
        if (ObjectRef body = car.child("Collider")) body.setName("Player");
}

}  // namespace

void buildDuel1Scene() {
    // A wide oval-ish run with one hairpin: the rival is gentle.
    buildDuel({BuildIndex::kCareerFirst,
               {{{0, 0}, {0, 250}, {90, 320}, {180, 250}, {180, 60}, {280, 0}, {380, 60}, {380, 260}}},
               1,
               90,
               5.4f});
}

void buildDuel2Scene() {
    buildDuel({BuildIndex::kCareerFirst + 2,
               {{{0, 0},
                 {0, 180},
                 {-90, 260},
                 {-90, 380},
                 {30, 450},
                 {150, 380},
                 {150, 240},
                 {260, 180},
                 {260, 40},
                 {360, -20}}},
               2,
               86,
               5.4f});
}

void buildDuel3Scene() {
    buildDuel({BuildIndex::kCareerFirst + 4,
               {{{0, 0},
                 {0, 160},
                 {70, 230},
                 {140, 160},
                 {140, 20},
                 {210, -50},
                 {280, 20},
                 {280, 240},
                 {180, 330},
                 {0, 330},
                 {-80, 250}}},
               3,
               90,
               5.8f});
}

}  // namespace rh
