// Prints the garage's cars' driving figures under every driving behaviour, measured on the
// real vehicle package in a headless engine: `build/bench/rh_car_figures`.
#include <cstdio>
#include <memory>

#include "bench/CarTrials.h"
#include "content/CarModels.h"
#include "headless/HeadlessBackend.h"
#include "platform/VehicleSettings.h"
#include "vehicle/DrivingBehaviour.h"

// Prints two Markdown tables to standard output. The first has a row for each pair of car and
// behaviour, filled by running the trials; the second has a row per car and needs no engine.
int main() {
    std::printf(
        "| car | behaviour | mass kg | 0-100 km/h s | top speed km/h | braking 100-0 m | cornering g | swerve rear "
        "slip |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int car = 0; car < rh::CarModels::kCount; ++car) {
        for (int behaviour = 0; behaviour < rh::VehicleSettings::kDrivingBehaviours; ++behaviour) {
            // A new engine per row, with the same seed, so a row does not depend on the engine
            // that ran before it. The backend is declared first because the engine keeps a pointer
            // to it and must go before it.
            rh::HeadlessBackend backend;
            rh::EngineOptions options;
            options.seed = 1;
            options.backend = &backend;
            auto engine = std::make_unique<rh::Engine>(std::move(options));
            // A trial that never reaches its speed gives -1, which shows in the 0-100 column as
            // -1.00.
            const rh::CarTrials::Figures f = rh::CarTrials::measure(*engine, car, behaviour);
            std::printf("| %s | %s | %.0f | %.2f | %.1f | %.1f | %.2f | %.3f |\n",
                        std::string(rh::CarModels::info(car).name).c_str(),
                        std::string(rh::drivingBehaviour(behaviour).name).c_str(), rh::CarModels::drivable(car).mass,
                        f.zeroTo100, f.topSpeed, f.braking100, f.cornering, f.swerveSlip);
            // Output to a pipe or file is buffered, so without this finished rows would stay
            // hidden during the long trials.
            std::fflush(stdout);
        }
    }
    // The garage's bars, worked out from the same tuning without running the physics.
    std::printf("\n| car | speed bar | acceleration bar | handling bar |\n|---|---|---|---|\n");
    for (int car = 0; car < rh::CarModels::kCount; ++car) {
        const rh::CarModels::Ratings r = rh::CarModels::ratings(car);
        std::printf("| %s | %.2f | %.2f | %.2f |\n", std::string(rh::CarModels::info(car).name).c_str(), r.speed,
                    r.acceleration, r.handling);
    }
    return 0;
}
