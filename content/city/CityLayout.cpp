/*
 * Lays out a square street grid from primitive shapes and hands back the spots the rest of the
 * scene needs. build() makes the materials once, then the ground and markings, then walks the
 * blocks in order, letting kindOf choose which builder fills each, and finishes with lamps and
 * scenery. Parts are placed in world coordinates worked out from streetLine and blockCentre, so
 * the block objects only group their contents. One set of dice runs through the buildings and the
 * park, so the order of blocks and draws decides the layout.
 */
#include "content/city/CityLayout.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/LayoutDice.h"
#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "content/city/DriftSquareMarks.h"
#include "content/city/KnockablePosts.h"
#include "platform/Meshes.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"

namespace rh::CityLayout {
namespace {

constexpr float kLaneMarkLength = 3.0f;
constexpr float kLaneMarkGap = 4.0f;
// Marks are boxes centred at half this height, so they rest on the ground and stand just proud of
// it; at zero height they would flicker against the surface below.
constexpr float kMarkHeight = 0.02f;
constexpr float kLampSpacing = 35.0f;
constexpr float kWallHeight = 4.0f;

using ModelParts::look;

using Scenery::surface;

// Materials and meshes the builders share. The member initialisers run once, when build() creates
// its Looks, and the same references are then handed to every part.
struct Looks {
    MaterialRef asphalt = surface("asphalt", 0x45484e, "asphalt-worn");
    MaterialRef pavement = surface("pavement", 0xc4c1b8, "slabs");
    MaterialRef grass = surface("grass", 0x6fa84f, "lawn");
    MaterialRef paint = look("road paint", 0xf2f2ee);
    MaterialRef square = surface("square paving", 0xcfc8ba, "paving");
    MaterialRef steel = look("lamp steel", 0x5c6370);
    MaterialRef lamp = look("lamp glow", 0xfff2c4);
    MaterialRef ramp = surface("ramp", 0xffb400, "stripes");
    MaterialRef wall = surface("city wall", 0x4f7d3e, "hedge");
    Scenery::Kit kit = Scenery::kit();
    MeshRef driftMarks = DriftSquareMarks::marks(kBlock);
};

/// A drawn part placed in the world, under parent.
ObjectRef solid(ObjectRef parent, const std::string& name, Vec3 at, MeshRef mesh, MaterialRef material) {
    // The local position is left at zero because setPosition then places the part in world space.
    ObjectRef o = ModelParts::part(parent, name, {}, std::move(mesh), std::move(material));
    o.setPosition(at);
    return o;
}

// Adds a box collider that also tells navigation whether it can be walked on or must be gone
// round. Callers pass the same size as the drawn box, so shape and collider agree.
BoxCollider& boxCollider(ObjectRef o, Vec3 size, NavContribution nav, Vec3 centre = {}) {
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.center = centre;
    box.navigation = nav;
    return box;
}

/// The asphalt under everything, the grass beyond the ring street and the walls at its edge.
void buildGround(ObjectRef city, const Looks& looks) {
    // With four blocks at a pitch of 70 and streets 14 wide, kHalfSize is 147 and this side is
    // 294.
    const float side = 2 * kHalfSize;
    // The slab is 1 thick and centred at -0.5, which puts the road surface at y = 0, the level the
    // other heights are measured from.
    ObjectRef road = solid(city, "Road", {0, -0.5f, 0}, Meshes::box({side, 1, side}), looks.asphalt);
    road.setTag("Road");
    boxCollider(road, {side, 1, side}, NavContribution::Walkable);

    const float verge = 30.0f;
    // Its top lies 0.01 below the asphalt, so the road hides it wherever the two overlap. It gets
    // no collider, as it only shows beyond the walls.
    ObjectRef grass = solid(city, "Verge", {0, -0.51f, 0}, Meshes::box({side + 2 * verge, 1, side + 2 * verge}),
                            looks.grass);
    grass.get<Renderer>()->castShadows = false;
    for (int edge = 0; edge < 4; ++edge) {
        // Even edges run along x and stand at either end of z, odd edges the reverse; edges 0 and
        // 1 take the positive side, 2 and 3 the negative.
        const bool alongX = edge % 2 == 0;
        const float sign = edge < 2 ? 1.0f : -1.0f;
        const Vec3 at = alongX ? Vec3{0, kWallHeight / 2, sign * (kHalfSize + 0.5f)}
                               : Vec3{sign * (kHalfSize + 0.5f), kWallHeight / 2, 0};
        // The walls are 1 thick with their inner faces at kHalfSize, so the extra 2 in length
        // carries each one across its neighbours' ends and leaves no gap at the corners.
        const Vec3 size = alongX ? Vec3{side + 2, kWallHeight, 1} : Vec3{1, kWallHeight, side + 2};
        ObjectRef wall = solid(city, "City Wall " + std::to_string(edge), at, Meshes::box(size), looks.wall);
        wall.setTag("Wall");
        boxCollider(wall, size, NavContribution::Obstacle);
    }
}

/// Dashed centre lines between the intersections, and zebra crossings at every corner.
void buildMarkings(ObjectRef city, const Looks& looks) {
    std::vector<Meshes::Part> dashes;
    std::vector<Meshes::Part> stripes;
    const MeshRef dash = Meshes::box({0.15f, kMarkHeight, kLaneMarkLength});
    const MeshRef stripe = Meshes::box({0.6f, kMarkHeight, 3.0f});
    for (int k = 0; k <= kBlocks; ++k) {
        // One value serves two streets: it is x for north-south street k and z for east-west
        // street k. Each mark below is therefore added twice with x and z swapped, the second copy
        // turned by 90 degrees.
        const float line = streetLine(k);
        for (int b = 0; b < kBlocks; ++b) {
            // The stretch of this street beside block b, clear of the crossings at its ends.
            const float from = streetLine(b) + kStreet / 2 + 4.0f;
            const float to = streetLine(b + 1) - kStreet / 2 - 4.0f;
            // s is a dash's middle, so the test keeps its far end inside the stretch. For b = 0
            // the stretch runs from -129 to -81 and takes seven dashes, centred from -127.5 to
            // -85.5.
            for (float s = from + kLaneMarkLength / 2; s + kLaneMarkLength / 2 <= to;
                 s += kLaneMarkLength + kLaneMarkGap) {
                dashes.push_back({dash, {line, kMarkHeight / 2, s}, {}});                           // north-south
                dashes.push_back({dash, {s, kMarkHeight / 2, line}, Quat::euler(0, 90, 0)});        // east-west
            }
        }
        for (int j = 0; j <= kBlocks; ++j) {
            const float cross = streetLine(j);
            // A crossing on each of the four arms of intersection (k, j), across its street.
            for (float side : {-1.0f, 1.0f}) {
                // The crossing's middle lies 9 from the intersection's centre. Its bars are 3 long
                // and end at 10.5, just short of the dashes, which start at 11.
                const float arm = cross + side * (kStreet / 2 + 2.0f);
                // At j = 0 the arms are -149 and -131; the limit is 133, so only the inner one is
                // painted.
                if (std::abs(arm) > kHalfSize - kStreet) continue;  // no street beyond the ring
                // Bars lie along the street, spaced across it.
                for (float across = -kStreet / 2 + 1.0f; across <= kStreet / 2 - 1.0f; across += 1.2f) {
                    stripes.push_back({stripe, {line + across, kMarkHeight / 2, arm}, {}});
                    stripes.push_back({stripe, {arm, kMarkHeight / 2, line + across}, Quat::euler(0, 90, 0)});
                }
            }
        }
    }
    // The dashes already hold world coordinates, so the combined object has to stay at the origin.
    ObjectRef lanes = solid(city, "Lane Marks", {0, 0, 0}, Meshes::combine("city lane marks", dashes), looks.paint);
    lanes.get<Renderer>()->castShadows = false;
    ObjectRef crossings =
        solid(city, "Crossings", {0, 0, 0}, Meshes::combine("city crossings", stripes), looks.paint);
    crossings.get<Renderer>()->castShadows = false;
}

/// A pavement slab a kerb above the road, walkable by people.
ObjectRef buildPavement(ObjectRef block, Vec3 centre, const Looks& looks) {
    // Raising the middle by half a kerb stands the slab on the road with its top at kKerb, the
    // height buildings and pavement spots use.
    const Vec3 size{kBlock, kKerb, kBlock};
    ObjectRef slab = solid(block, "Pavement", centre + Vec3{0, kKerb / 2, 0}, Meshes::box(size), looks.pavement);
    slab.setTag("Pavement");
    boxCollider(slab, size, NavContribution::Walkable);
    return slab;
}

/// Two to four buildings on a block, each a box of its own height with bands of windows.
void buildBuildings(ObjectRef block, Vec3 centre, const Looks& looks, LayoutDice& dice) {
    constexpr float kInset = 6.0f;   // pavement left between the kerb and the fronts
    constexpr float kGap = 3.0f;     // alleys between buildings
    // 56 less an inset of 6 on both sides leaves 44 to build on.
    const float usable = kBlock - 2 * kInset;
    const int across = 1 + dice.below(2);
    const int deep = 2;
    // One plot across is the full 44 wide; two are 20.5 each with the alley of 3 between them.
    // Depth is always split in two.
    const float w = (usable - kGap * static_cast<float>(across - 1)) / static_cast<float>(across);
    const float d = (usable - kGap * static_cast<float>(deep - 1)) / static_cast<float>(deep);
    for (int a = 0; a < across; ++a) {
        for (int b = 0; b < deep; ++b) {
            const float height = dice.between(9.0f, 42.0f);
            // Each side shrinks by up to 3 while the building stays centred on its plot, so alleys
            // can only widen. Braces fix the order of the two draws from left to right, which
            // keeps the layout independent of the compiler.
            const Vec3 size{w - dice.between(0.0f, 3.0f), height, d - dice.between(0.0f, 3.0f)};
            const Vec3 foot = centre + Vec3{-usable / 2 + w / 2 + static_cast<float>(a) * (w + kGap), kKerb,
                                            -usable / 2 + d / 2 + static_cast<float>(b) * (d + kGap)};
            // Its kind follows its height: shops under low roofs, flats, offices in the towers.
            const int colour = dice.below(6);
            // A height of 35 gives offices, 20 flats and 12 shops; exactly 30 still counts as
            // flats and exactly 16 as shops.
            const Scenery::Facade kind = height > 30   ? Scenery::Facade::Office
                                         : height > 16 ? Scenery::Facade::Flats
                                                       : Scenery::Facade::Shops;
            ObjectRef building = Scenery::house(block, "Building", foot, size,
                                                looks.kit.facades[static_cast<std::size_t>(kind)][static_cast<std::size_t>(colour % 3)]);
            building.setTag("Building");
            boxCollider(building, size, NavContribution::Obstacle);
        }
    }
}

/// Trees on a lawn with a cross of paths.
void buildPark(ObjectRef block, Vec3 centre, const Looks& looks, LayoutDice& dice) {
    const Vec3 lawnSize{kBlock, kKerb, kBlock};
    ObjectRef lawn = solid(block, "Park Lawn", centre + Vec3{0, kKerb / 2, 0}, Meshes::box(lawnSize), looks.grass);
    lawn.setTag("Grass");
    boxCollider(lawn, lawnSize, NavContribution::Walkable);
    for (int axis = 0; axis < 2; ++axis) {
        const Vec3 size = axis == 0 ? Vec3{kBlock, 0.02f, 4} : Vec3{4, 0.02f, kBlock};
        ObjectRef path = solid(block, "Park Path", centre + Vec3{0, kKerb + 0.01f, 0}, Meshes::box(size), looks.pavement);
        path.get<Renderer>()->castShadows = false;
    }
    for (int t = 0; t < 14; ++t) {
        Vec3 at = centre + Vec3{dice.between(-24, 24), kKerb, dice.between(-24, 24)};
        if (std::abs(at.x - centre.x) < 4 || std::abs(at.z - centre.z) < 4) at.x += 7;  // off the paths
        // Kinds and sizes follow the tree's number rather than the dice: kinds take turns, and the
        // scale steps through 0.85 to 1.05 every five trees.
        const auto kind = static_cast<Scenery::TreeKind>(t % Scenery::kTreeKinds);
        ObjectRef tree = Scenery::tree(block, looks.kit, kind, at, 0.85f + 0.05f * static_cast<float>(t % 5),
                                       static_cast<float>(t) * 47.0f);
        tree.setTag("Tree");
        auto& c = tree.add<CylinderCollider>();
        // Collider sizes are scaled with their object, so dividing by the tree's scale keeps the
        // trunk at radius 0.3 and height 3 in the world, whatever the tree's size.
        c.radius = 0.3f / tree.localScale().x;
        c.height = 3.0f / tree.localScale().y;
        c.center = {0, c.height / 2, 0};
        c.navigation = NavContribution::Obstacle;
    }
}

/// Painted bays in rows; the bays' centres go to the parked cars.
void buildCarPark(ObjectRef block, Vec3 centre, const Looks& looks, Built& built) {
    const Vec3 size{kBlock, kKerb, kBlock};
    ObjectRef lot = solid(block, "Car Park", centre + Vec3{0, kKerb / 2, 0}, Meshes::box(size), looks.asphalt);
    lot.setTag("Road");
    boxCollider(lot, size, NavContribution::Walkable);
    std::vector<Meshes::Part> lines;
    const MeshRef line = Meshes::box({0.12f, kMarkHeight, 5.0f});
    constexpr float kBay = 2.8f;
    for (float row : {-16.0f, -5.0f, 6.0f, 17.0f}) {
        // Bay lines are placed relative to the block's centre. They start at -22 and step by 2.8,
        // the small allowance absorbing rounding, so each row gets 16 lines, the last near 20.
        for (float x = -22.0f; x <= 22.0f + 0.01f; x += kBay) {
            lines.push_back({line, {x, kKerb + kMarkHeight / 2, row}, {}});
            // A bay is recorded only when another line follows to close it, giving 15 per row, the
            // first centred at x = -20.6. Unlike the lines, bays are stored in world coordinates.
            if (x + kBay <= 22.0f + 0.01f) built.parkedCarBays.push_back(centre + Vec3{x + kBay / 2, kKerb, row});
        }
    }
    ObjectRef marks = solid(block, "Bay Lines", centre, Meshes::combine("car park bays", lines), looks.paint);
    marks.get<Renderer>()->castShadows = false;
}

/// An open paved square at road height with two ramps to jump and room to drift.
void buildSquare(ObjectRef block, Vec3 centre, const Looks& looks, Built& built) {
    // The paving has no collider of its own; the road slab just beneath it carries whatever drives
    // here.
    ObjectRef floor = solid(block, "Square", centre + Vec3{0, 0.01f, 0}, Meshes::box({kBlock, 0.02f, kBlock}),
                            looks.square);
    floor.get<Renderer>()->castShadows = false;
    DriftSquareMarks::paint(block, centre + Vec3{0, 0.02f, 0}, looks.driftMarks, looks.paint);
    const Vec3 rampSize{6, 1.4f, 9};
    for (float side : {-1.0f, 1.0f}) {
        ObjectRef ramp = solid(block, "Ramp", centre + Vec3{side * 14, 0, side * 10},
                               Meshes::wedge(rampSize), looks.ramp);
        ramp.setTag("Ramp");
        // The second ramp is turned right round, so the pair face opposite ways from opposite
        // corners of the square.
        if (side > 0) ramp.setRotation(Quat::euler(0, 180, 0));
        auto& c = ramp.add<MeshCollider>();
        // Using the drawn wedge as the collider keeps the slope that is seen and the slope that is
        // driven the same.
        c.mesh = ramp.get<Renderer>()->mesh;
        c.navigation = NavContribution::Obstacle;
    }
    built.squareCentres.push_back(centre);
}

/// Lamp posts along both kerbs of every street.
void buildLamps(ObjectRef city, const Looks& looks) {
    // The post stands at the local origin and its arm points along local +z, which the headings
    // below rely on.
    const MeshRef post = Meshes::combine("lamp post", {
        {Meshes::cylinder(0.12f, 6.0f, 8), {0, 3.0f, 0}, {}},
        {Meshes::box({0.12f, 0.12f, 1.6f}), {0, 5.9f, 0.7f}, {}},
    });
    const MeshRef head = Meshes::box({0.5f, 0.2f, 0.7f});
    KnockedPosts& keeper = KnockablePosts::keeper();
    int n = 0;
    for (int k = 0; k <= kBlocks; ++k) {
        for (int b = 0; b < kBlocks; ++b) {
            // Lamps start 13 past one street line and stop short of 9 before the next. For b = 0
            // that gives s = -127 and -92, two per kerb.
            for (float s = streetLine(b) + kStreet / 2 + 6; s < streetLine(b + 1) - kStreet / 2 - 2; s += kLampSpacing) {
                for (float side : {-1.0f, 1.0f}) {
                    // Posts stand 0.6 behind the kerb: for the middle street, k = 2, at -7.6 and
                    // 7.6.
                    const float kerb = streetLine(k) + side * (kStreet / 2 + 0.6f);
                    // North-south street k, then east-west street k; the arm reaches over the road.
                    const Vec3 spots[] = {{kerb, kKerb, s}, {s, kKerb, kerb}};
                    // The arm must turn back towards the street's centre line. A post on the +x
                    // side needs -90 to point it at -x, and one on the +z side needs 180.
                    const float headings[] = {side > 0 ? -90.0f : 90.0f, side > 0 ? 180.0f : 0.0f};
                    for (int i = 0; i < 2; ++i) {
                        ObjectRef lamp = solid(city, "Lamp Post " + std::to_string(n++), spots[i], post, looks.steel);
                        lamp.setRotation(Quat::euler(0, headings[i], 0));
                        lamp.setTag("Lamp");
                        auto& c = lamp.add<CylinderCollider>();
                        c.radius = 0.15f;
                        c.height = 6.0f;
                        c.center = {0, 3.0f, 0};
                        c.navigation = NavContribution::Obstacle;
                        // The keeper takes the collider's radius, so it has to be set before this
                        // call.
                        keeper.add(lamp, c.radius);
                        ObjectRef light = lamp.createChild("Lamp");
                        // Hangs the lamp head under the far end of the arm, which reaches to 1.5.
                        light.setLocalPosition({0, 5.75f, 1.4f});
                        auto& r = light.add<Renderer>();
                        r.mesh = head;
                        r.sharedMaterial = looks.lamp;
                        r.castShadows = false;
                    }
                }
            }
        }
    }
}

}  // namespace

// Streets lie evenly about the origin: k from 0 to 4 gives -140, -70, 0, 70 and 140. Dividing by
// 2.0f keeps the half when kBlocks is odd.
float streetLine(int k) { return (static_cast<float>(k) - kBlocks / 2.0f) * kPitch; }

// Half a step on from streetLine, so block 0 is centred at -105, midway between the streets at
// -140 and -70. The height is road level; builders add the kerb themselves.
Vec3 blockCentre(int i, int j) {
    return {(static_cast<float>(i) + 0.5f - kBlocks / 2.0f) * kPitch, 0,
            (static_cast<float>(j) + 0.5f - kBlocks / 2.0f) * kPitch};
}

// The indices are written for a grid of four: (3, 3) is the corner opposite (0, 0) only while
// kBlocks is 4, so changing the grid size means choosing these again.
BlockKind kindOf(int i, int j) {
    if (i == 1 && j == 2) return BlockKind::Park;
    if (i == 2 && j == 1) return BlockKind::CarPark;
    if ((i == 0 && j == 0) || (i == 3 && j == 3)) return BlockKind::Square;
    return BlockKind::Buildings;
}

Built build() {
    const Looks looks;
    // Shared by all the blocks, so an extra draw in one block changes what the blocks after it
    // receive.
    LayoutDice dice;
    Built built;
    ObjectRef city = createObject("City");
    buildGround(city, looks);
    buildMarkings(city, looks);
    for (int i = 0; i < kBlocks; ++i) {
        for (int j = 0; j < kBlocks; ++j) {
            const Vec3 centre = blockCentre(i, j);
            ObjectRef block = city.createChild("Block " + std::to_string(i) + " " + std::to_string(j));
            switch (kindOf(i, j)) {
                case BlockKind::Buildings:
                    buildPavement(block, centre, looks);
                    buildBuildings(block, centre, looks, dice);
                    break;
                case BlockKind::Park: buildPark(block, centre, looks, dice); break;
                case BlockKind::CarPark: buildCarPark(block, centre, looks, built); break;
                case BlockKind::Square: buildSquare(block, centre, looks, built); break;
            }
            // Squares have no raised slab and the car park is kept for cars, so neither offers
            // spots for people. The other 13 blocks give four each, 25.5 from the centre along
            // both axes, outside the building fronts at 22.
            if (kindOf(i, j) != BlockKind::Square && kindOf(i, j) != BlockKind::CarPark) {
                for (float sx : {-1.0f, 1.0f})
                    for (float sz : {-1.0f, 1.0f})
                        built.pavementSpots.push_back(centre + Vec3{sx * (kBlock / 2 - 2.5f), kKerb, sz * (kBlock / 2 - 2.5f)});
            }
        }
    }
    buildLamps(city, looks);
    // Beyond the wall: woods on the verge, then a far-off town whose roofs close every street.
    Scenery::woods(city, looks.kit, {}, kHalfSize + 4, kHalfSize + 28, 40, 7);
    Scenery::backdrop(city, looks.kit, {}, kHalfSize, 40, 110, 11);
    return built;
}

// Gives the loop's four corners at road height. The inset counts streets in from the edge and must
// be 0 or 1 here, since at 2 both sides fall on the middle street. A positive offset shrinks the
// loop and a negative one widens it, which trafficLoops uses, with the order reversed, for
// oncoming cars.
std::vector<Vec3> ringRoute(int inset, float laneOffset) {
    // Clockwise seen from above; the right-hand lane of a clockwise loop is its inner one.
    const float lo = streetLine(inset);
    const float hi = streetLine(kBlocks - inset);
    const float in = laneOffset;
    // For inset 0 and offset 3.5 the corners run (-136.5, 136.5), (136.5, 136.5), (136.5, -136.5),
    // (-136.5, -136.5) in x and z. trafficCar joins the last back to the first, so the order
    // matters.
    return {{lo + in, 0, hi - in}, {hi - in, 0, hi - in}, {hi - in, 0, lo + in}, {lo + in, 0, lo + in}};
}

}  // namespace rh::CityLayout
