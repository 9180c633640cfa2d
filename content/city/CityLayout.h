#pragma once
#include <vector>

#include "platform/Math.h"

// The free-roam city's street grid: blocks of buildings on two-lane streets, a park, a car
// park and two open squares with ramps, all built from primitives at scene load.
namespace rh::CityLayout {

inline constexpr int kBlocks = 4;         ///< blocks along each side of the grid
inline constexpr float kBlock = 56.0f;    ///< a block's side, kerb to kerb
inline constexpr float kStreet = 14.0f;   ///< a street's width, kerb to kerb
inline constexpr float kPitch = kBlock + kStreet;
inline constexpr float kKerb = 0.15f;     ///< pavements stand this much above the road
/// Half the city's side to the outer kerbs of the ring street.
inline constexpr float kHalfSize = kBlocks * kPitch / 2 + kStreet / 2;

enum class BlockKind { Buildings, Park, CarPark, Square };

/// Where street k (0 to kBlocks) runs: its centre line's x for north-south streets and z for
/// east-west streets.
[[nodiscard]] float streetLine(int k);
/// The centre of block (i, j), i along x and j along z.
[[nodiscard]] Vec3 blockCentre(int i, int j);
[[nodiscard]] BlockKind kindOf(int i, int j);

/// What the rest of the scene needs to know about the built city.
struct Built {
    std::vector<Vec3> pavementSpots;   ///< pavement corners for people to appear at
    std::vector<Vec3> parkedCarBays;   ///< car park bays, heading along +z
    std::vector<Vec3> squareCentres;   ///< open squares for drifting
};

/// Builds the ground, streets with lane marks and crossings, pavements, buildings, the park,
/// the car park, the squares with their ramps, lamp posts and the city's outer walls.
Built build();

/// Intersections of street k's loop round block ring `ring` (0 = the outer ring street),
/// clockwise as seen from above: the traffic cars' waypoints.
[[nodiscard]] std::vector<Vec3> ringRoute(int ring, float laneOffset);

}  // namespace rh::CityLayout
