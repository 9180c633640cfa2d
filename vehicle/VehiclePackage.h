#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/EngineModule.h"
#include "platform/EnterExit.h"
#include "platform/InfoLabel.h"
#include "platform/OnFootCharacter.h"
#include "platform/PlayerVehicle.h"

namespace rh {

/// Everything the vehicle package keeps between calls: the player's vehicle and camera, the
/// enter-exit hooks and vehicles, the on-screen controls' axis shares, the scene's information
/// label and the on-foot input hooks. An engine module, so it is made with the engine's first
/// use of the package and goes with the engine: the next engine starts with none of it.
class VehiclePackage final : public EngineModule {
public:
    /// The live engine's vehicle package state.
    [[nodiscard]] static VehiclePackage& get() { return EngineModules::get<VehiclePackage>(); }

    struct Player {
        VehicleRef current;
        VehicleRef controlled;
        ChaseCameraRef camera;
        std::optional<VehicleInput> held;
    } player;

    struct EnterExitState {
        EnterExitHooks hooks;
        std::vector<EnterExitVehicleRef> vehicles;
        ComponentRef<EnterExitPlayer> player;
        // The "EnterExit" axis as last read: one press is taken once per frame.
        std::uint64_t pressFrame = ~std::uint64_t{0};
        float lastAxis = 0;
        bool pressed = false;
    } enterExit;

    /// A control's share of an axis, and what the controls last wrote to each axis.
    struct AxisShare {
        ComponentId control;
        std::string axis;
        float value;
    };
    struct AxisTotal {
        std::string axis;
        float written;
    };
    struct Controls {
        std::vector<AxisShare> shares;
        std::vector<AxisTotal> totals;
    } controls;

    ComponentRef<InfoLabel> label;
    OnFootInput onFoot;
};

}  // namespace rh
