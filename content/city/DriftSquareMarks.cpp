/*
 * Works out the painted lines of a drifting square and lays them on its floor. The marks are
 * gathered as a list of flat bars and discs around the origin, then combined into one mesh that
 * depends only on the side length. That mesh can be made once and passed to paint for each square
 * of the same size.
 */
#include "content/city/DriftSquareMarks.h"

#include <cmath>
#include <vector>

#include "content/ModelParts.h"
#include "platform/Meshes.h"

namespace rh::DriftSquareMarks {
namespace {

constexpr float kThick = 0.02f;
constexpr float kRing = 7.5f;  // a doughnut ring's radius
constexpr int kRingPieces = 40;

void ring(std::vector<Meshes::Part>& out, Vec3 at, float radius, float width) {
    // The extra 4% makes neighbouring straight bars overlap, closing the gaps at the ring's outer
    // edge: at radius 7.5 a piece is 1.18 m of arc, drawn 1.23 m long.
    const float piece = 2 * kPi * radius / kRingPieces * 1.04f;
    const MeshRef bar = Meshes::plane({width, piece});
    for (int i = 0; i < kRingPieces; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kRingPieces;
        // Turning by -a keeps the bar's width pointing away from the centre and its length along
        // the circle.
        out.push_back({bar, at + Vec3{radius * std::cos(a), 0, radius * std::sin(a)}, Quat::euler(0, -a * kRadToDeg, 0)});
    }
}

/// Chevrons along the ring, pointing the way round (clockwise from above).
void arrows(std::vector<Meshes::Part>& out, Vec3 at, float radius) {
    const MeshRef bar = Meshes::plane({0.35f, 1.6f});
    for (int i = 0; i < 6; ++i) {
        // The half step puts the six at 30, 90, 150 degrees and so on.
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / 6.0f;
        const Vec3 p = at + Vec3{(radius + 1.8f) * std::cos(a), 0, (radius + 1.8f) * std::sin(a)};
        const float heading = -a * kRadToDeg + 180.0f;  // along the tangent
        for (float side : {-1.0f, 1.0f})
            out.push_back({bar, p + Quat::euler(0, heading, 0) * Vec3{side * 0.5f, 0, 0}, Quat::euler(0, heading + side * 35, 0)});
    }
}

}  // namespace

MeshRef marks(float side) {
    std::vector<Meshes::Part> parts;
    const float h = side / 2 - 1.5f;
    // Two doughnut rings in the corners the ramps leave free, a dot at each centre.
    for (float s : {-1.0f, 1.0f}) {
        // Opposite signs pick one diagonal: (11, -11) and (-11, 11).
        const Vec3 c{s * -11.0f, 0, s * 11.0f};
        ring(parts, c, kRing, 0.35f);
        ring(parts, c, kRing - 3.2f, 0.2f);
        arrows(parts, c, kRing);
        parts.push_back({Meshes::cylinder(0.9f, kThick, 12), c, {}});
    }
    // A dashed border and solid corner marks.
    const MeshRef dash = Meshes::plane({0.3f, 2.0f});
    // The first dash begins 4 m from the corner, just where the solid corner arm ends, and steps
    // of 4 m leave 2 m gaps.
    for (float t = -h + 5; t <= h - 5; t += 4.0f)
        for (float s : {-1.0f, 1.0f}) {
            parts.push_back({dash, {s * h, 0, t}, {}});
            parts.push_back({dash, {t, 0, s * h}, Quat::euler(0, 90, 0)});
        }
    const MeshRef corner = Meshes::plane({0.3f, 4.0f});
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // Centred 2 m short of the corner, the 4 m arm ends exactly on it.
            parts.push_back({corner, {sx * h, 0, sz * (h - 2.0f)}, {}});
            parts.push_back({corner, {sx * (h - 2.0f), 0, sz * h}, Quat::euler(0, 90, 0)});
        }
    // A start box on the square's middle line, between the rings.
    const MeshRef line = Meshes::plane({5.0f, 0.3f});
    const MeshRef edge = Meshes::plane({0.3f, 6.0f});
    parts.push_back({line, {0, 0, -3}, {}});
    parts.push_back({line, {0, 0, 3}, {}});
    parts.push_back({edge, {-2.5f, 0, 0}, {}});
    parts.push_back({edge, {2.5f, 0, 0}, {}});
    return Meshes::combine("drift square marks", parts);
}

void paint(ObjectRef parent, Vec3 centre, const MeshRef& marks, const MaterialRef& white) {
    ObjectRef o = ModelParts::part(parent, "Drift Marks", {}, marks, white);
    // Raised 1 cm so the paint does not flicker against the floor at the same height.
    o.setPosition(centre + Vec3{0, kThick / 2, 0});
    o.get<Renderer>()->castShadows = false;
}

}  // namespace rh::DriftSquareMarks
