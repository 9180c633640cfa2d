// Three races against the clock on courses of their own, each longer and twistier than the last.
#include "content/races/TimeTrialScenes.h"

#include <string>

#include "challenges/RaceControl.h"
#include "content/SceneTable.h"
#include "content/driving/DrivingScene.h"
#include "content/races/RacePanels.h"
#include "content/races/RaceTrack.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

// Filled by position in the three builders below, so adding or reordering a field changes what
// each of their values means.
struct TimeTrial {
    int raceIndex;
    RaceTrack::Course course;
    float limitSeconds;
    int reward;
    int next;  ///< the Next button's scene
};

// Describes the scene in def, then hands it over. The two callbacks capture locals by reference,
// so they may only run while this function is still on the stack. content has to run before
// readouts, because readouts hangs the RaceControl on the finish gate that content stored in
// track.
void buildTimeTrial(const TimeTrial& trial) {
    DrivingSceneDef def;
    const RaceTrack::Start start = RaceTrack::startOf(trial.course);
    // The first course starts at (0, 0) and heads for (0, 220), so this spot is at z = -6.
    def.start = start.position - start.heading * Vec3::forward() * 6.0f;  // just behind the line
    def.heading = start.heading;
    def.carSpawnOffset = start.heading * Vec3{0, 0, -8};
    // A negative step along the right-hand vector, so the person stands three metres to the left.
    def.personOffset = start.right * -3.0f;
    def.tips = {"FOLLOW THE ARROWS TO THE FINISH", "BEAT THE CLOCK TO WIN " + std::to_string(trial.reward) + " COINS"};
    RaceTrack::Built track;
    def.content = [&] { track = RaceTrack::build(trial.course); };
    def.readouts = [&](DrivingScene& scene) {
        auto& race = track.finish.add<RaceControl>();
        race.RaceIndex = trial.raceIndex;
        race.RaceFinishTimer = trial.limitSeconds;
        race.RaceWinPoints = trial.reward;
        race.timerText = RacePanels::readout(scene.hud, "Race Timer", "TIME LEFT", {170, -80});
        race.CurrentPoints = RacePanels::readout(scene.hud, "Current Points", "COINS", {490, -80});
        const int next = trial.next;
        race.RaceWonPanel = RacePanels::build(scene.hud, "Race Won Panel", "RACE WON", UiStyle::kSuccess,
                                              "+" + std::to_string(trial.reward) + " COINS", *scene.manager,
                                              {.retry = true, .next = next, .menu = true})
                                .root;
        // No next button here: a lost race offers only another try or the menu.
        race.RaceLostPanel = RacePanels::build(scene.hud, "Race Lost Panel", "TIME'S UP", UiStyle::kDanger,
                                               "TRY A CLEANER LINE", *scene.manager, {.retry = true, .menu = true})
                                 .root;
    };
    buildDrivingScene(def);
}

}  // namespace

// Point to point the legs add up to about 849 m, so 51 seconds asks for an average near 16.7 m/s.
// Moving a point changes that pace, so the limit has to move with it.
void buildTimeTrial1Scene() {
    // A fast opener: long straights and three open corners.
    buildTimeTrial({0,
                    {{{0, 0}, {0, 220}, {110, 300}, {270, 300}, {330, 170}, {330, -20}}},
                    51,
                    500,
                    BuildIndex::kTimeTrial1 + 1});
}

// About 1052 m in 72 seconds, an average near 14.6 m/s.
void buildTimeTrial2Scene() {
    // Esses and a long sweeper back.
    buildTimeTrial(
        {1,
         {{{0, 0}, {0, 160}, {-80, 240}, {-80, 340}, {40, 420}, {170, 350}, {170, 220}, {270, 160}, {270, 20}}},
         72,
         750,
         BuildIndex::kTimeTrial1 + 2});
}

// About 1225 m in 82 seconds, an average near 14.9 m/s. Its Next button leaves the time trials for
// the first career scene.
void buildTimeTrial3Scene() {
    // Hairpins: brake late, turn once.
    buildTimeTrial({2,
                    {{{0, 0},
                      {0, 180},
                      {60, 250},
                      {130, 180},
                      {130, 40},
                      {190, -20},
                      {250, 40},
                      {250, 260},
                      {150, 350},
                      {-40, 350}}},
                    82,
                    1000,
                    BuildIndex::kCareerFirst});
}

}  // namespace rh
