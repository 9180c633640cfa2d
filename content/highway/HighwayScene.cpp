// The endless highway the player drives until a crash.
#include "content/highway/HighwayScene.h"

#include "challenges/OriginShift.h"
#include "challenges/PlateSpawn.h"
#include "content/driving/DrivingScene.h"
#include "content/highway/HighwayHud.h"
#include "content/highway/HighwayPlate.h"

namespace rh {

void buildHighwayScene() {
    DrivingSceneDef def;
    // The middle lane of the player's way, a little into the first plate.
    def.start = {HighwayPlate::laneX(2), 0, 10};
    def.carSpawnOffset = {0, 0, 12};
    def.personOffset = {-2.5f, 0, 0};
    def.tips = {"OVERTAKE THE TRAFFIC", "ONE TOUCH OF A CAR OR BIKE ENDS THE RUN", "THE FURTHER, THE BETTER"};

    PlateSpawn* spawn = nullptr;
    def.content = [&spawn, start = def.start] {
        ObjectRef highway = createObject("Highway");
        spawn = &highway.add<PlateSpawn>();
        spawn->PlateOBJ = HighwayPlate::make();
        // A plate behind the start, so the road runs on behind the car as the run begins.
        spawn->Use2Plates = true;
        spawn->PlateDistance = -HighwayPlate::kLength;
        spawn->CarStartPos = -start.z;
        auto& origin = highway.add<OriginShift>();
        origin.Distance = ComponentRef<PlateSpawn>(*spawn);
        origin.Step = HighwayPlate::kLength;
        origin.ShiftAfter = 8 * HighwayPlate::kLength;
    };
    def.readouts = [&spawn](DrivingScene& scene) { HighwayHud::buildReadouts(scene.hud, *spawn); };
    DrivingScene scene = buildDrivingScene(def);
    HighwayHud::buildCrashPanel(scene);
}

}  // namespace rh
