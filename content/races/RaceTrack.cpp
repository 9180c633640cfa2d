/*
 * Turns a course's list of flat points into a drivable track: ground, road, barriers, corner
 * boards, gates, a finish trigger and waypoints. Everything is derived from one centre line, which
 * is the course's points plus a run-off leg, so the finish is the second-to-last point of that
 * line and not its end. The builders rely on that layout and on neighbouring points being apart,
 * since directions come from their differences. The starting pose is worked out from the course
 * alone, so it can be asked for before the track is built.
 */
#include "content/races/RaceTrack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Text3D.h"

namespace rh::RaceTrack {
namespace {

using ModelParts::addRenderer;
using ModelParts::look;

constexpr float kBarrierHeight = 1.1f;
constexpr float kBarrierThickness = 0.7f;
constexpr float kRunOff = 60.0f;  // road past the finish, so a car at full speed can stop
// The first arrow comes half a spacing into a leg and none in its last 10 m: a 250 m leg gets
// five, at 22.5, 67.5, 112.5, 157.5 and 202.5.
constexpr float kArrowSpacing = 45.0f;

struct Looks {
    MaterialRef grass = Scenery::surface("track grass", 0x5a8a42, "lawn");
    MaterialRef asphalt = Scenery::surface("track asphalt", 0x484b52, "asphalt-worn");
    MaterialRef line = look("track line", 0xeeeeee);
    MaterialRef barrier = Scenery::surface("track barrier", 0xd8463b, "stripes");
    MaterialRef arrow = look("track arrow", 0xffb400);
    MaterialRef board = look("track board", 0x1d2026);
    MaterialRef dark = look("track chequer", 0x111111);
    MaterialRef post = look("track post", 0xd8d8d8);
};
// The materials are made on the first call and shared by every later track part.
const Looks& looks() {
    static const Looks l;
    return l;
}

// Course points are flat: their y becomes the world's z, and height is passed separately.
Vec3 ground(Vec2 p, float y = 0) {
    return {p.x, y, p.y};
}
// A quarter turn in the ground plane: forward (0, 0, 1) gives right (1, 0, 0). A level unit vector
// stays unit length.
Vec3 rightOf(Vec3 d) {
    return {d.z, 0, -d.x};
}
// Degrees from +z towards +x, so +z is 0 and +x is 90; the factor converts from radians. The
// arguments are x then z, not the usual y then x, to match the yaw given to Quat::euler.
float headingDeg(Vec3 d) {
    return std::atan2(d.x, d.z) * 57.2957795f;
}

/// The centre line with the run-off leg past the finish.
std::vector<Vec3> centreLine(const Course& course) {
    // Needs at least two points, the last two apart, to know which way the run-off goes. A course
    // ending (380, 60), (380, 260) gains a final point at (380, 320).
    std::vector<Vec3> line;
    for (Vec2 p : course.points) line.push_back(ground(p));
    const Vec3 last = line.back();
    const Vec3 dir = (last - line[line.size() - 2]).normalized();
    line.push_back(last + dir * kRunOff);
    return line;
}

/// The line offset sideways by `by` (right positive), mitred at every corner so barriers meet.
std::vector<Vec3> offsetLine(const std::vector<Vec3>& line, float by) {
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The first and last points have only one leg, so it serves as both directions and the
        // offset there is square to it.
        const Vec3 in = i > 0 ? (line[i] - line[i - 1]).normalized() : (line[1] - line[0]).normalized();
        const Vec3 outDir = i + 1 < line.size() ? (line[i + 1] - line[i]).normalized() : in;
        const Vec3 n = (rightOf(in) + rightOf(outDir)).normalized();
        // n halves the corner, so c is the cosine of half the turn, and dividing by it keeps both
        // edges at the full distance from their legs. A 90 degree turn has c = 0.707 and moves the
        // corner 1.41 times as far. The floor of 0.3 caps that at about 3.3 times, so a very sharp
        // corner doesn't shoot far out.
        const float c = std::max(dot(n, rightOf(in)), 0.3f);
        out.push_back(line[i] + n * (by / c));
    }
    return out;
}

// One size serves both mesh and collider, so a car stops where the box is seen to be.
ObjectRef solidBox(ObjectRef parent, const std::string& name, Vec3 at, Quat rot, Vec3 size, const MaterialRef& m) {
    ObjectRef o = parent.createChild(name);
    o.setPosition(at);
    o.setRotation(rot);
    addRenderer(o, Meshes::box(size), m);
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.navigation = NavContribution::None;
    return o;
}

/// Grass as far as the eye goes; under the course, ground tiles to drive on. The tiles stay
/// small because a wheel ray against one huge box loses its precision.
void buildGround(ObjectRef track, const std::vector<Vec3>& line) {
    ObjectRef grass = track.createChild("Grass");
    // Just below the tiles' top at 0. The grass is only drawn; the tiles made below carry the
    // colliders.
    grass.setPosition({0, -0.02f, 0});
    addRenderer(grass, Meshes::plane({3000, 3000}), looks().grass).castShadows = false;
    Vec3 lo = line[0], hi = line[0];
    for (Vec3 p : line) {
        lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
    }
    constexpr float kTile = 200, kMargin = 60;
    int n = 0;
    // Tiles start 60 m before the lowest corner and go on until they pass 60 m beyond the highest.
    // A course spanning 380 by 320 m takes three each way, nine in all.
    for (float x = lo.x - kMargin; x < hi.x + kMargin; x += kTile)
        for (float z = lo.z - kMargin; z < hi.z + kMargin; z += kTile) {
            ObjectRef tile = track.createChild("Ground " + std::to_string(n++));
            // The box is 1 m thick, so a centre at -0.5 puts its top at height 0, where the road
            // is laid.
            tile.setPosition({x + kTile / 2, -0.5f, z + kTile / 2});
            auto& box = tile.add<BoxCollider>();
            box.size = {kTile, 1, kTile};
            box.navigation = NavContribution::None;  // nobody walks here: no mesh to bake
        }
}

/// Asphalt legs with round joints, white edge lines and arrows pointing the way.
void buildRoad(ObjectRef track, const std::vector<Vec3>& line, float width) {
    // Gathered by material and merged into one mesh each at the end. The layers' tops rise from
    // asphalt (0.02) to lines (0.035) to arrows (0.04), so they don't flicker against each other;
    // keep that order when changing heights.
    std::vector<Meshes::Part> asphalt, lines, arrows;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = line[i], b = line[i + 1];
        const Vec3 d = (b - a).normalized();
        const float len = distance(a, b);
        const Quat rot = Quat::euler(0, headingDeg(d), 0);
        asphalt.push_back({Meshes::box({width, 0.02f, len}), (a + b) * 0.5f + Vec3{0, 0.01f, 0}, rot});
        // Two straight legs leave an open wedge on the outside of a corner; a disc as wide as the
        // road fills it.
        asphalt.push_back({Meshes::cylinder(width / 2, 0.02f, 24), b + Vec3{0, 0.01f, 0}, {}});
        for (float side : {-1.0f, 1.0f})
            lines.push_back({Meshes::box({0.25f, 0.02f, len}),
                             (a + b) * 0.5f + rightOf(d) * (side * (width / 2 - 0.6f)) + Vec3{0, 0.025f, 0}, rot});
        // A chevron of two bars every stretch, pointing along the leg.
        for (float s = kArrowSpacing * 0.5f; s < len - 10; s += kArrowSpacing) {
            const Vec3 at = a + d * s + Vec3{0, 0.03f, 0};
            for (float side : {-1.0f, 1.0f}) {
                const Quat bar = Quat::euler(0, headingDeg(d) + side * 40.0f, 0);
                arrows.push_back({Meshes::box({0.5f, 0.02f, 3.2f}), at + rightOf(d) * (side * 1.0f) - d * 1.0f, bar});
            }
        }
    }
    addRenderer(track.createChild("Road"), Meshes::combine("track road", asphalt), looks().asphalt).castShadows = false;
    addRenderer(track.createChild("Road Lines"), Meshes::combine("track lines", lines), looks().line).castShadows =
        false;
    addRenderer(track.createChild("Road Arrows"), Meshes::combine("track arrows", arrows), looks().arrow).castShadows =
        false;
}

/// Barriers along both edges, closed behind the start and at the end of the run-off.
void buildBarriers(ObjectRef track, const std::vector<Vec3>& line, float width) {
    // Half a thickness beyond the road's edge, so the barrier's inner face lies right on that
    // edge.
    const float by = width / 2 + kBarrierThickness / 2;
    int n = 0;
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<Vec3> edge = offsetLine(line, side * by);
        for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
            const Vec3 a = edge[i], b = edge[i + 1];
            const Vec3 d = (b - a).normalized();
            // The extra 0.6 m makes neighbouring pieces overlap at corners, where square ends
            // would otherwise leave a notch. The counter runs on over both sides, so each name is
            // unique.
            solidBox(track, "Barrier " + std::to_string(n++), (a + b) * 0.5f + Vec3{0, kBarrierHeight / 2, 0},
                     Quat::euler(0, headingDeg(d), 0), {kBarrierThickness, kBarrierHeight, distance(a, b) + 0.6f},
                     looks().barrier);
        }
    }
    for (std::size_t end : {std::size_t{0}, line.size() - 1}) {
        const Vec3 d = end == 0 ? (line[1] - line[0]).normalized() : (line[end] - line[end - 1]).normalized();
        // The start's barrier stands 15 m back, behind the grid, which DuelScenes sets 6 m behind
        // the line. The other stands right at the end of the run-off.
        const Vec3 at = line[end] + d * (end == 0 ? -15.0f : 0.0f);
        solidBox(track, "Barrier End " + std::to_string(end), at + Vec3{0, kBarrierHeight / 2, 0},
                 Quat::euler(0, headingDeg(d), 0), {width + 2 * kBarrierThickness, kBarrierHeight, kBarrierThickness},
                 looks().barrier);
    }
}

/// A board beyond the outside barrier of each corner, with chevrons the way the road turns.
void buildCornerBoards(ObjectRef track, const std::vector<Vec3>& line, float width) {
    // Skips the first point, the finish and the run-off's end, as none of them is a corner.
    for (std::size_t i = 1; i + 2 < line.size(); ++i) {
        const Vec3 in = (line[i] - line[i - 1]).normalized();
        const Vec3 out = (line[i + 1] - line[i]).normalized();
        // For example, going from +z to +x gives 1, a right turn, so the outside is on the left. A
        // point with no bend counts as a left turn.
        const float turn = cross(in, out).y;  // above 0: the road turns right
        const float outside = turn > 0 ? -1.0f : 1.0f;
        const Vec3 at = line[i] + in * (width / 2 + 3) + rightOf(in) * (outside * (width / 2 + 3));
        ObjectRef board = track.createChild("Corner Board " + std::to_string(i));
        board.setPosition(at);
        board.setRotation(Quat::euler(0, headingDeg(in * -1.0f), 0));
        ModelParts::part(board, "Board", {0, 2.2f, 0}, Meshes::box({6, 1.8f, 0.2f}), looks().board);
        ModelParts::part(board, "Post L", {-2.4f, 0.7f, 0}, Meshes::box({0.2f, 1.4f, 0.2f}), looks().post);
        ModelParts::part(board, "Post R", {2.4f, 0.7f, 0}, Meshes::box({0.2f, 1.4f, 0.2f}), looks().post);
        // Chevrons pointing the way the road goes: seen from the car, right is the board's -x.
        const float pointing = -outside;
        for (int c = -1; c <= 1; ++c)
            for (float arm : {-1.0f, 1.0f}) {
                ObjectRef bar = ModelParts::part(board, "Chevron", {c * 1.5f, 2.2f + arm * 0.35f, -0.15f},
                                                 Meshes::box({0.3f, 0.9f, 0.05f}), looks().arrow);
                bar.setLocalRotation(Quat::euler(0, 0, arm * pointing * 35.0f));
            }
    }
}

/// A gate over the road: two posts, a beam with its word on it, and a chequered line.
void buildGate(ObjectRef track, const std::string& name, const std::string& word, Vec3 at, Vec3 d, float width) {
    ObjectRef gate = track.createChild(name);
    gate.setPosition(at);
    gate.setRotation(Quat::euler(0, headingDeg(d), 0));
    // Sets the posts' inner faces 0.5 m outside the road, clear of cars on it.
    const float half = width / 2 + 0.8f;
    for (float side : {-1.0f, 1.0f}) {
        ObjectRef post = gate.createChild(name + (side < 0 ? " Post L" : " Post R"));
        post.setLocalPosition({side * half, 3, 0});
        addRenderer(post, Meshes::box({0.6f, 6, 0.6f}), looks().post);
        auto& box = post.add<BoxCollider>();
        box.size = {0.6f, 6, 0.6f};
        box.navigation = NavContribution::None;
    }
    ModelParts::part(gate, name + " Beam", {0, 6.2f, 0}, Meshes::box({2 * half + 0.6f, 1.4f, 0.5f}), looks().board);
    ObjectRef label = gate.createChild(name + " Word");
    label.setLocalPosition({0, 5.75f, -0.3f});
    label.setLocalRotation(Quat::euler(0, 180, 0));  // faces the cars coming up to it
    auto& t = label.add<Text3D>();
    t.text = word;
    t.size = 1.0f;
    t.color = Color::hex(0xffb400);
    std::vector<Meshes::Part> dark, light;
    const float square = 1.0f;
    // Two rows of 1 m squares, one on each side of the line. Only whole squares are laid from the
    // left edge, so a fraction of a metre in the width stays bare on the right. Their tops, at
    // 0.045, lie above the road's paint.
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < static_cast<int>(width / square); ++k) {
            const Vec3 p{-width / 2 + square * (static_cast<float>(k) + 0.5f), 0.035f,
                         square * (static_cast<float>(row) - 0.5f)};
            ((k + row) % 2 ? dark : light).push_back({Meshes::box({square, 0.02f, square}), p, {}});
        }
    addRenderer(gate.createChild(name + " Line Dark"), Meshes::combine("chequer dark", dark), looks().dark);
    addRenderer(gate.createChild(name + " Line Light"), Meshes::combine("chequer light", light), looks().line);
}

}  // namespace

// Gives the first point itself, facing the second; callers move back and sideways from there to
// make a grid. The first two points must differ.
Start startOf(const Course& course) {
    const Vec3 a = ground(course.points[0]);
    const Vec3 d = (ground(course.points[1]) - a).normalized();
    return {a, Quat::euler(0, headingDeg(d), 0), rightOf(d)};
}

Built build(const Course& course, std::string_view finishName) {
    Built built;
    ObjectRef track = createObject("Track");
    const std::vector<Vec3> line = centreLine(course);
    buildGround(track, line);
    buildRoad(track, line, course.width);
    buildBarriers(track, line, course.width);
    buildCornerBoards(track, line, course.width);
    Scenery::treesAlong(track, Scenery::kit(), line, course.width / 2 + 8, course.width / 2 + 45, 18, 5);

    const Vec3 d0 = (line[1] - line[0]).normalized();
    buildGate(track, "Start Gate", "START", line[0], d0, course.width);
    // Eight course points make a line of nine, so the finish is index 7 and the run-off's end
    // index 8.
    const std::size_t last = line.size() - 2;  // the finish; the run-off follows
    const Vec3 dl = (line[last] - line[last - 1]).normalized();
    buildGate(track, "Finish Gate", "FINISH", line[last], dl, course.width);

    built.finish = createObject(finishName);
    built.finish.setPosition(line[last] + Vec3{0, 2, 0});
    built.finish.setRotation(Quat::euler(0, headingDeg(dl), 0));
    auto& trigger = built.finish.add<BoxCollider>();
    // As wide as the road and 4 m high; with its centre at 2 it stands on the ground, and its 2 m
    // depth straddles the line.
    trigger.size = {course.width, 4, 2};
    trigger.isTrigger = true;
    trigger.navigation = NavContribution::None;

    ObjectRef route = createObject("Route");
    // Starts at 1 because cars already stand near point 0. The run-off's end is a waypoint too,
    // which leads the rival on through the finish, but the length counts only the legs up to the
    // finish.
    for (std::size_t i = 1; i < line.size(); ++i) {
        ObjectRef w = route.createChild("Waypoint " + std::to_string(i));
        w.setPosition(line[i]);
        built.route.push_back(w);
        if (i <= last) built.length += distance(line[i - 1], line[i]);
    }
    return built;
}

}  // namespace rh::RaceTrack
