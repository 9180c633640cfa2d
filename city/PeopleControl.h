#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace rh {

/// Places people at fixed points in waves: one wave at start and another whenever the
/// countdown from RespawnTime falls below one second. It never removes anyone; the people's
/// templates carry their own lifetime.
class PeopleControl : public Component {
public:
    std::vector<ObjectRef> Position;  ///< spawn point i (position and rotation) for template i
    std::vector<TemplateRef> AIPrefab;
    float RespawnTime = 10.0f;
    /// When above zero, each wave places this share of the city's crowd size (see CrowdSize),
    /// taking the spawn points in turn from where the last wave left off and standing repeats
    /// around them; otherwise one person per spawn point.
    float CrowdShare = 0.0f;

    void onStart() override;
    void onFrame() override;

private:
    friend void declareCityTypes(TypeRegistry&);
    void spawnWave();
    void spawnShare();

    float timerCounter = 0.0f;
    bool reportedMissingPoint_ = false;
    std::size_t nextPoint_ = 0;
    double owed_ = 0.5;  // people of the share not yet placed; a half rounds the first wave
};

}  // namespace rh
