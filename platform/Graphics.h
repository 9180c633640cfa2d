#pragma once
#include <string>

// Graphics quality levels: each sets a resolution scale and a shadow map size.
namespace rh::Graphics {

struct QualityLevel {
    std::string name;
    float resolutionScale;
    int shadowMapSize;
};

[[nodiscard]] int qualityLevel();
/// Selects a level; out-of-range levels are ignored.
void setQualityLevel(int level);
[[nodiscard]] int qualityLevelCount();
[[nodiscard]] const QualityLevel& quality(int level);

}  // namespace rh::Graphics
