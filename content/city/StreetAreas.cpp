#include "content/city/StreetAreas.h"

#include <cmath>
#include <string>

#include "content/city/CityLayout.h"
#include "platform/Object.h"

namespace rh::StreetAreas {
namespace {

using namespace CityLayout;

/// High enough to take in the road and the kerb-high blocks, and nothing on top of them.
constexpr float kSpanLow = -0.4f, kSpanHigh = 0.6f;
/// Crossings lie on the lanes they cross.
constexpr int kOverLanes = 1;

void volume(ObjectRef parent, const char* name, NavArea area, float x0, float x1, float z0, float z1,
            int priority = 0) {
    ObjectRef o = parent.createChild(name);
    o.setPosition({(x0 + x1) / 2, (kSpanLow + kSpanHigh) / 2, (z0 + z1) / 2});
    auto& v = o.add<NavAreaVolume>();
    v.area = area;
    v.size = {std::abs(x1 - x0), kSpanHigh - kSpanLow, std::abs(z1 - z0)};
    v.priority = priority;
}

}  // namespace

void mark() {
    ObjectRef areas = createObject("Street Areas");
    constexpr float half = kStreet / 2;
    for (int k = 0; k <= kBlocks; ++k) {
        const float line = streetLine(k);
        // The ring street's crossings lead only to the wall, so they stay lanes.
        const bool ring = k == 0 || k == kBlocks;
        for (int b = 0; b < kBlocks; ++b) {
            // The stretch of street k beside block b, between two crossroads. Traffic keeps
            // right: northbound on the +x side of a north-south street, eastbound on the -z
            // side of an east-west one.
            const float from = streetLine(b) + half, to = streetLine(b + 1) - half;
            volume(areas, "Lane North", NavArea::RoadNorth, line, line + half, from, to);
            volume(areas, "Lane South", NavArea::RoadSouth, line - half, line, from, to);
            volume(areas, "Lane East", NavArea::RoadEast, from, to, line - half, line);
            volume(areas, "Lane West", NavArea::RoadWest, from, to, line, line + half);
        }
        for (int j = 0; j <= kBlocks; ++j) {
            const float cross = streetLine(j);
            volume(areas, "Crossroads", NavArea::Road, line - half, line + half, cross - half, cross + half);
            // The zebra crossings on the arms of crossroads (k, j), as the road marks paint them.
            for (float side : {-1.0f, 1.0f}) {
                const float arm = cross + side * (half + 2.0f);
                if (ring || std::abs(arm) > kHalfSize - kStreet) continue;
                volume(areas, "Crossing", NavArea::Crossing, line - half, line + half, arm - 1.5f, arm + 1.5f, kOverLanes);
                volume(areas, "Crossing", NavArea::Crossing, arm - 1.5f, arm + 1.5f, line - half, line + half, kOverLanes);
            }
        }
    }
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            const Vec3 c = blockCentre(i, j);
            const BlockKind kind = kindOf(i, j);
            // The car park and the squares stay plain ground: people may cross them, cars not.
            if (kind != BlockKind::Buildings && kind != BlockKind::Park) continue;
            volume(areas, kind == BlockKind::Park ? "Park" : "Pavement", kind == BlockKind::Park ? NavArea::Park : NavArea::Pavement,
                   c.x - kBlock / 2, c.x + kBlock / 2, c.z - kBlock / 2, c.z + kBlock / 2);
        }
}

}  // namespace rh::StreetAreas
