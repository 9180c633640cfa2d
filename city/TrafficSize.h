#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace rh {

/// Keeps the city's traffic at the crowd size's number of cars (see CrowdSize): builds cars
/// with its builder while there are too few and takes the newest away while there are too many.
class TrafficSize : public Component {
public:
    /// Builds car number n (counting from 0) and answers the objects it made, to be destroyed with it.
    std::function<std::vector<ObjectRef>(int n)> build;

    /// A car made with the scene, counted as one of those it keeps.
    void adopt(std::vector<ObjectRef> parts) { cars_.push_back(std::move(parts)); }

    void onStart() override;
    void onFrame() override;

    [[nodiscard]] int count() const { return static_cast<int>(cars_.size()); }

private:
    void follow();
    std::vector<std::vector<ObjectRef>> cars_;
};

}  // namespace rh
