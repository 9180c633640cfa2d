#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace rh {

/// A combat zone: the player coming in on foot or by car brings a wave of gunmen, and another
/// every 60 seconds while they stay.
class AreaControl : public Component {
public:
    std::vector<ObjectRef> Position;  ///< spawn places, one per template used
    std::vector<float> Rotation;      ///< headings at those places, degrees
    std::vector<TemplateRef> AIPrefab;  ///< a wave uses all but the last
    float RespawnTime = 60;
    ObjectRef OnFoot;
    static inline ObjectRef OnFootStatic;

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const Contact& contact) override;
    void onTriggerExit(const Contact& contact) override;

private:
    friend void declareOnFootTypes(TypeRegistry&);
    void spawnWave();
    Routine waveRoutine();
    bool PlayerEnter = false;
    bool SpawnerCalled = false;
    bool ready_ = false;
};

}  // namespace rh
