/*
 * Paints named surface textures by arithmetic alone, one texel at a time. A request looks up a
 * recipe by name, calls its painter at the centre of every texel with u and v between 0 and 1, and
 * packs the resulting colour and tint into RGBA bytes. The painters draw on a small set of
 * periodic noise functions, which all rest on one integer hash, and the façade painters first
 * translate u and v into a storey, a bay and metres. Fixed seeds make the result repeatable, and
 * the only shared state is two constant tables built on first use.
 */
#include "desktop/SurfaceLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace rh::gfx {
namespace {

// ---- periodic noise: everything repeats over the unit tile, so edges meet ---------------------

std::uint32_t hash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic is what makes this well defined: negative cells and overflowing products
    // simply wrap modulo 2^32. Changing a constant or a seed changes the painted pixels.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// The remainder of a negative number is negative in C++, hence the second step: cell -1 with
// period 8 gives -1, then 7, the last cell of the tile.
int wrap(int i, int period) { return ((i % period) + period) % period; }
// Uses only the low 16 bits; callers that want a second value from the same hash shift or rotate
// the high half down. Both 0 and 1 can occur.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xffff) / 65535.0f; }
float lattice(int x, int y, int period, std::uint32_t seed) {
    return unit(hash(wrap(x, period), wrap(y, period), seed));
}
/// Smooth noise repeating every periodX cells along x and periodY along y.
float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed) {
    // Blends the values at the four corners of the cell holding the point. The 3t² - 2t³ weights
    // are flat at both ends, so no crease shows where cells meet. The periods must match the scale
    // of x and y across the tile, or the edges will not join.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int cx, int cy) { return unit(hash(wrap(cx, periodX), wrap(cy, periodY), seed)); };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}
/// Octaves of value noise from `base` cells across the tile, 0 to 1.
float fbm(float u, float v, int base, int octaves, std::uint32_t seed) {
    // Each octave doubles the cells and halves the weight, and its whole-number period keeps the
    // tile seamless. Dividing by the summed weights restores the range: three octaves weigh 0.5 +
    // 0.25 + 0.125 = 0.875.
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const int period = base << o;
        sum += amp * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, period,
                                seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}
/// The gap between the nearest and second-nearest of one random point per cell (cells across
/// the tile): near 0 along the borders between cells, which draws a net of cracks.
float cellBorder(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    // Starts above any distance the search can meet: points in the 3 by 3 block of cells lie less
    // than 3 away, so both values get replaced.
    float first = 9, second = 9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx, cy = iy + dy;
            const std::uint32_t h = hash(wrap(cx, cells), wrap(cy, cells), seed);
            // The point keeps 0.15 away from its cell's sides, so two neighbours never coincide.
            // The unwrapped cell places it and the wrapped one seeds it, which lets a border run
            // on across the tile's edge.
            const float px = static_cast<float>(cx) + 0.15f + 0.7f * unit(h);
            const float py = static_cast<float>(cy) + 0.15f + 0.7f * unit(h >> 16 | h << 16);
            const float d = std::hypot(px - x, py - y);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    return second - first;
}
/// The distance from u to c on a circle of circumference 1.
float around(float u, float c) {
    // The result is signed, from -0.5 to 0.5, so callers take its absolute value. For u = 0.95 and
    // c = 0.05 the difference 0.9 becomes -0.1, the short way across the edge.
    float d = u - c;
    d -= std::floor(d + 0.5f);
    return d;
}

// ---- texels -------------------------------------------------------------------------------------

struct Texel {
    float r, g, b;
    float tint = 1;  ///< 1 takes the material's colour, 0 keeps this colour
};
Texel grey(float v, float tint = 1) { return {v, v, v, tint}; }
Texel own(float r, float g, float b) { return {r, g, b, 0}; }
// Scales the colour but leaves the tint alone, so a shaded wall still takes the material's colour.
Texel shade(Texel t, float s) { return {t.r * s, t.g * s, t.b * s, t.tint}; }
// The upper bounds are excluded, so a point on a shared edge belongs to just one of two adjoining
// rectangles.
bool inside(float x, float y, float x0, float x1, float y0, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

// Façade cells: a bay is kBay metres wide and a storey kStorey high; the image holds two bays
// side by side, so neighbouring bays can differ (a door beside a window).
constexpr float kBay = 3.0f;
constexpr float kStorey = 3.4f;
// The order is that of the image's three rows, since facadeSpot casts the row number straight to a
// Cell.
enum class Cell { Ground, Upper, Roof };
struct FacadeSpot {
    Cell cell;
    int bay;     // 0 or 1
    float x, y;  // metres from the bay's left and the storey's floor
    float u, v;  // across the whole image, for noise
};
// Rows are counted from v = 0, which holds the ground storey, but height inside a storey runs the
// other way. For u = 0.75 and v = 0.5 the row is 1, so Upper; bay 1, x = 0.5 * 3 = 1.5 m and y =
// 0.5 * 3.4 = 1.7 m. The min calls keep u or v of exactly 1 in the last cell.
FacadeSpot facadeSpot(float u, float v) {
    const int row = std::min(static_cast<int>(v * 3), 2);
    const float up = 1.0f - (v * 3 - static_cast<float>(row));
    const float across = u * 2;
    const int bay = std::min(static_cast<int>(across), 1);
    return {static_cast<Cell>(row), bay, (across - static_cast<float>(bay)) * kBay, up * kStorey, u, v};
}

/// Window glass: the sky's reflection, lighter at the top, with a slanting sheen.
Texel glass(float x, float y, float x0, float x1, float y0, float y1, float deep) {
    const float fy = (y - y0) / std::max(y1 - y0, 0.01f);
    const float fx = (x - x0) / std::max(x1 - x0, 0.01f);
    // The sheen leans with height: it is centred at 0.2 of the pane's width at the bottom and at
    // 0.8 at the top.
    const float sheen = std::abs(fx - fy * 0.6f - 0.2f) < 0.07f ? 0.1f : 0.0f;
    const float k = 0.55f + 0.45f * fy;
    return own((0.26f + 0.18f * k + sheen) * deep, (0.36f + 0.22f * k + sheen) * deep, (0.48f + 0.26f * k + sheen) * deep);
}
/// A framed window with a centre mullion, a sill below and its shadow on the wall.
std::optional<Texel> window(float x, float y, float x0, float x1, float y0, float y1, Texel frame, float deep) {
    constexpr float f = 0.08f;
    // Must come before the bounds test, because the sill lies below y0 and reaches 0.1 m past the
    // opening on both sides. An empty result tells the caller that its wall shows here.
    if (inside(x, y, x0 - 0.1f, x1 + 0.1f, y0 - 0.12f, y0)) return own(0.82f, 0.81f, 0.78f);  // sill
    if (!inside(x, y, x0, x1, y0, y1)) return std::nullopt;
    const float mid = (x0 + x1) / 2;
    if (x < x0 + f || x > x1 - f || y < y0 + f || y > y1 - f || std::abs(x - mid) < f / 2) return frame;
    return glass(x, y, x0, x1, y0, y1, deep);
}
// Returns its own colour with tint 0, so roofs stay grey whatever the wall's material. The speck
// grid of 512 by 768 gives one value per texel in the façade images.
Texel roofGravel(float u, float v) {
    const float n = fbm(u, v, 8, 4, 71);
    const float speck = unit(hash(static_cast<int>(u * 512), static_cast<int>(v * 768), 73));
    return own(0.5f + 0.12f * n + 0.06f * speck, 0.5f + 0.12f * n + 0.06f * speck, 0.52f + 0.12f * n + 0.06f * speck);
}

Texel facadeFlats(float u, float v) {
    const FacadeSpot s = facadeSpot(u, v);
    if (s.cell == Cell::Roof) return roofGravel(u, v);
    // Built up first and returned only where no door or window claims the point, so the tests
    // below run from the front-most part backwards.
    Texel wall = grey(0.86f + 0.08f * fbm(u, v, 6, 4, 81));
    if (s.y < 0.12f) wall = shade(wall, 0.84f);  // the line between storeys
    const Texel frame = own(0.93f, 0.93f, 0.9f);
    if (s.cell == Cell::Ground) {
        // Overlaps the storey line: below 0.12 m both factors apply, 0.84 * 0.72, or about 0.6.
        if (s.y < 0.45f) wall = shade(wall, 0.72f);  // plinth
        if (s.bay == 0) {
            if (inside(s.x, s.y, 0.75f, 2.25f, 2.3f, 2.45f)) return own(0.3f, 0.32f, 0.36f);  // canopy
            if (inside(s.x, s.y, 0.7f, 2.3f, 2.22f, 2.3f)) return shade(wall, 0.6f);        // its shadow
            if (inside(s.x, s.y, 0.9f, 2.1f, 0.0f, 2.22f)) {
                if (s.y < 0.12f) return own(0.62f, 0.62f, 0.6f);  // step
                if (s.x < 0.98f || s.x > 2.02f || s.y > 2.14f) return frame;
                if (inside(s.x, s.y, 1.1f, 1.9f, 1.45f, 2.0f)) return glass(s.x, s.y, 1.1f, 1.9f, 1.45f, 2.0f, 0.8f);
                const float panel = std::abs(s.x - 1.5f) < 0.02f ? 0.8f : 1.0f;
                return own(0.47f * panel, 0.3f * panel, 0.19f * panel);
            }
            return wall;
        }
        if (auto w = window(s.x, s.y, 0.85f, 2.15f, 0.95f, 2.3f, frame, 0.9f)) return *w;
        return wall;
    }
    // The test on red below picks out glass, which stays under about 0.5, from frame at 0.93 and
    // sill at 0.82. The curtain therefore covers the left pane only and leaves the mullion
    // visible.
    if (auto w = window(s.x, s.y, 0.85f, 2.15f, 0.95f, 2.45f, frame, s.bay == 0 ? 1.0f : 0.92f)) {
        // Curtains drawn in half the windows of the second bay.
        if (s.bay == 1 && w->tint == 0 && w->r < 0.8f && s.x < 1.5f && s.x > 0.93f && s.y > 1.03f && s.y < 2.37f)
            return own(0.86f, 0.8f, 0.68f);
        return *w;
    }
    // The sill, already returned above, covers 0.83 m and up, so what remains of this band is the
    // strip from 0.80 to 0.83.
    if (s.y < 0.9f && s.y > 0.8f && s.x > 0.75f && s.x < 2.25f) return shade(wall, 0.82f);  // under the sill
    return wall;
}

Texel facadeOffice(float u, float v) {
    const FacadeSpot s = facadeSpot(u, v);
    if (s.cell == Cell::Roof) return roofGravel(u, v);
    const Texel frame = own(0.22f, 0.24f, 0.27f);
    // Reflections of clouds drift across the curtain wall, stretched sideways.
    const float cloud = fbm(u, v * 0.5f, 4, 3, 91);
    auto officeGlass = [&](float y0, float y1) {
        Texel g = glass(s.x, s.y, 0, kBay, y0, y1, 0.85f);
        g.r += 0.12f * cloud;
        g.g += 0.14f * cloud;
        g.b += 0.12f * cloud;
        return g;
    };
    // Half a post at each side of the bay; two neighbouring bays together make one 0.12 m wide.
    if (s.x < 0.06f || s.x > kBay - 0.06f) return frame;
    if (s.cell == Cell::Ground) {
        if (s.y < 0.3f) return own(0.28f, 0.29f, 0.31f);
        if (s.y > 3.15f) return grey(0.8f);
        if (s.bay == 0 && inside(s.x, s.y, 0.7f, 2.3f, 0.3f, 2.5f)) {
            if (s.x < 0.78f || s.x > 2.22f || s.y > 2.42f || std::abs(s.x - 1.5f) < 0.04f) return frame;
            // Two upright bars, 0.10 to 0.16 m to either side of the middle and half a metre tall.
            // The post between the doors has been returned already.
            if (std::abs(s.x - 1.5f) < 0.16f && std::abs(s.y - 1.2f) < 0.25f && std::abs(s.x - 1.5f) > 0.1f)
                return own(0.8f, 0.8f, 0.78f);  // handles
            Texel g = officeGlass(0.3f, 2.5f);
            return shade(g, 0.7f);
        }
        if (std::abs(s.y - 2.6f) < 0.04f) return frame;
        return officeGlass(0.3f, 3.15f);
    }
    if (s.y < 0.9f) {
        Texel panel = grey(0.82f + 0.05f * fbm(u, v, 8, 3, 93));
        if (s.y > 0.8f) panel = shade(panel, 0.85f);
        return panel;
    }
    if (s.y < 0.98f || s.y > 3.32f || std::abs(s.x - 1.5f) < 0.03f) return frame;
    return officeGlass(0.98f, 3.32f);
}

Texel facadeShops(float u, float v) {
    const FacadeSpot s = facadeSpot(u, v);
    if (s.cell == Cell::Roof) return roofGravel(u, v);
    // Bricks a quarter metre long in courses of 7.5 cm, every other course shifted half a brick.
    const int course = static_cast<int>(s.y / 0.075f);
    // The shift of 0.8 against 0.3 offsets alternate courses by half a brick. Both bays are 6 m,
    // exactly 24 bricks, which is the period given to lattice: brick 24 at the right edge gets the
    // tone of brick 0 at the left, so a brick cut by the edge matches.
    const float along = (s.x + static_cast<float>(s.bay) * kBay) / 0.25f + (course % 2 ? 0.8f : 0.3f);
    const int brick = static_cast<int>(std::floor(along));
    const float fx = along - static_cast<float>(brick), fy = s.y / 0.075f - static_cast<float>(course);
    const int storeyRow = s.cell == Cell::Ground ? 0 : 1;
    // Mortar keeps its own colour while bricks are grey and take the material's. The joints are
    // 0.06 * 25 = 1.5 cm upright and 0.14 * 7.5, about 1 cm, lying.
    Texel wall = fx < 0.06f || fy < 0.14f ? own(0.7f, 0.68f, 0.64f)
                                          : grey(0.74f + 0.22f * lattice(brick, course + 64 * storeyRow, 24, 101));
    const Texel frame = own(0.92f, 0.91f, 0.87f);
    if (s.cell == Cell::Ground) {
        // A sign board over both bays, its lettering pale blocks.
        if (inside(s.x, s.y, 0.0f, kBay, 2.6f, 3.1f)) {
            const float lx = s.x + static_cast<float>(s.bay) * kBay;
            // Blocks of 0.26 m with gaps of 0.10 m, measured across both bays so that the
            // lettering runs on over their border.
            const bool letter = s.y > 2.72f && s.y < 2.98f && lx > 1.2f && lx < 4.8f && std::fmod(lx, 0.36f) < 0.26f;
            return letter ? own(0.96f, 0.93f, 0.82f) : own(0.13f, 0.33f, 0.29f);
        }
        if (s.bay == 0 && inside(s.x, s.y, 0.25f, 2.85f, 0.5f, 2.5f)) {
            if (s.x < 0.35f || s.x > 2.75f || s.y < 0.6f || s.y > 2.4f) return own(0.2f, 0.22f, 0.24f);
            // Goods behind the glass: shelves of boxes darker than the reflection.
            Texel g = glass(s.x, s.y, 0.35f, 2.75f, 0.6f, 2.4f, 0.75f);
            const bool shelf = std::fmod(s.y, 0.6f) < 0.05f;
            // One brightness per box 0.3 m wide and 0.6 m high, dimming the glass to between 0.75
            // and 1 of itself.
            const float goods = lattice(static_cast<int>(s.x / 0.3f), static_cast<int>(s.y / 0.6f), 64, 103);
            return shelf ? own(0.3f, 0.27f, 0.24f) : shade(g, 0.75f + 0.25f * goods);
        }
        if (s.bay == 1 && inside(s.x, s.y, 1.0f, 2.0f, 0.0f, 2.45f)) {
            if (s.x < 1.08f || s.x > 1.92f || s.y > 2.37f || s.y < 0.1f) return own(0.2f, 0.22f, 0.24f);
            return shade(glass(s.x, s.y, 1.08f, 1.92f, 0.1f, 2.37f, 0.8f), 0.8f);
        }
        return wall;
    }
    if (inside(s.x, s.y, 0.7f, 2.3f, 2.5f, 2.68f)) return own(0.84f, 0.82f, 0.76f);  // lintel
    if (auto w = window(s.x, s.y, 0.8f, 2.2f, 0.9f, 2.5f, frame, 0.85f)) return *w;
    return wall;
}

// ---- the recipes --------------------------------------------------------------------------------

struct LookRecipe {
    std::string_view name;
    int width, height;
    float tileMetres;
    SurfaceTexture::Mapping mapping;
    std::function<Texel(float u, float v)> paint;
};

Texel asphaltWorn(float u, float v) {
    const float n = fbm(u, v, 6, 5, 11);
    // One hash per texel at this recipe's 512 by 512 size; a different size would make the grain
    // coarser or skip values.
    const float grain = unit(hash(static_cast<int>(u * 512), static_cast<int>(v * 512), 13));
    float k = 0.8f + 0.12f * n + 0.07f * (grain - 0.5f);
    if (grain > 0.985f) k += 0.12f;  // pale stones in the mix
    // Worn lighter where wheels run, in broad soft bands.
    k += 0.05f * fbm(u, v, 2, 2, 17);
    // Patches of newer, darker tar, their edges a little soft.
    for (int p = 0; p < 2; ++p) {
        const std::uint32_t h = hash(p, 0, 19);
        const float du = std::abs(around(u, unit(h))), dv = std::abs(around(v, unit(h >> 16)));
        const float hw = 0.05f + 0.07f * unit(h * 7u), hh = 0.04f + 0.08f * unit(h * 13u);
        // Positive inside the patch and scaled to reach 1 after 1/120 of the tile, which at 8 m is
        // a soft edge of about 7 cm. Measuring with around lets a patch lie across the tile's
        // edge.
        const float inside = std::clamp((std::min(hw - du, hh - dv)) * 120.0f, 0.0f, 1.0f);
        // Moves at most 70 percent of the way to the tar's tone, so the old surface's grain still
        // shows through.
        k += (0.74f + 0.06f * n - k) * inside * 0.7f;
    }
    // Hairline cracks, only where the surface is oldest.
    if (fbm(u, v, 3, 2, 23) > 0.66f && cellBorder(u, v, 5, 29) < 0.012f) k *= 0.86f;
    // Oil drops.
    const float oil = fbm(u, v, 16, 2, 31);
    if (oil > 0.8f) k *= 0.93f;
    return grey(std::clamp(k, 0.0f, 1.0f));
}

Texel slabs(float u, float v) {
    constexpr int kSlabs = 4;  // across the tile each way
    const float x = u * kSlabs, y = v * kSlabs;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float edge = std::min({fx, fy, 1 - fx, 1 - fy});
    // A slab is 64 texels wide here, so 0.018 catches one texel on each side and the joint is two
    // texels across.
    if (edge < 0.018f) return grey(0.62f);
    float k = 0.86f + 0.1f * lattice(ix, iy, kSlabs, 41) + 0.05f * fbm(u, v, 8, 4, 43);
    if (edge < 0.05f) k *= 0.93f;  // worn, rounded slab edges
    // One slab in seven has a crack across it.
    const std::uint32_t h = hash(ix, iy, 47);
    // The crack starts at 0.2 of the slab's height and climbs by up to 0.6, so it stays within the
    // slab. The same hash picks both the slab and the slope.
    if (h % 7 == 0 && std::abs(fy - (0.2f + 0.6f * fx * unit(h))) < 0.012f) k *= 0.7f;
    return grey(std::min(k, 1.0f));
}

Texel lawn(float u, float v) {
    const float patches = fbm(u, v, 3, 3, 51);
    const float clumps = fbm(u, v, 12, 3, 53);
    const float blade = unit(hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 57));
    const float k = 0.74f + 0.16f * clumps + 0.1f * blade;
    // Drier, yellower patches here and there.
    const float dry = std::clamp((patches - 0.55f) * 4, 0.0f, 1.0f) * 0.5f;
    return {k * (1 + 0.35f * dry), k * (1 - 0.02f * dry), k * (1 - 0.3f * dry), 1};
}

Texel paving(float u, float v) {
    constexpr int kPlates = 2;
    const float x = u * kPlates, y = v * kPlates;
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    if (std::min({fx, fy, 1 - fx, 1 - fy}) < 0.006f) return grey(0.6f);
    const float k = 0.84f + 0.1f * fbm(u, v, 6, 5, 61) +
                    0.04f * lattice(static_cast<int>(x), static_cast<int>(y), kPlates, 63);
    // Faint black rubber left by sliding tyres, in curves.
    const float rubber = std::abs(std::sin((u * 2 + 0.4f * fbm(u, v, 2, 2, 67)) * 2 * 3.14159265f + v * 6.2831853f));
    return grey(std::min(k, 1.0f) * (rubber < 0.06f ? 0.82f : 1.0f));
}

Texel bark(float u, float v) {
    const float streak = fbm(u * 1.0f, v, 16, 3, 111);
    // Ridges running up the trunk: fine across it, long along it.
    const float k = 0.62f + 0.22f * valueNoise(u * 24, v * 3, 24, 3, 113) + 0.2f * streak;
    return grey(std::min(k, 1.0f));
}

Texel leaves(float u, float v) {
    const float clumps = fbm(u, v, 6, 4, 121);
    const float leaf = unit(hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 123));
    const float k = 0.6f + 0.45f * clumps + 0.1f * leaf;
    return {std::min(k * 0.95f, 1.0f), std::min(k, 1.0f), std::min(k * 0.85f, 1.0f), 1};
}

Texel hedge(float u, float v) {
    const float k = 0.55f + 0.5f * fbm(u, v, 10, 4, 131);
    // Darkens the borders between cells by a quarter, which reads as gaps between clumps.
    const float gap = cellBorder(u, v, 12, 133) < 0.05f ? 0.75f : 1.0f;
    return grey(std::min(k * gap, 1.0f));
}

Texel clouds(float u, float v) {
    const float n = fbm(u, v, 4, 6, 141);
    return grey(n, 1);
}

const std::vector<LookRecipe>& recipes() {
    using M = SurfaceTexture::Mapping;
    // A façade's tile width is one bay although its image holds two. Adding a row here is enough
    // to make a look available by name and have it listed.
    static const std::vector<LookRecipe> all = {
        {"asphalt-worn", 512, 512, 8.0f, M::Metres, asphaltWorn},
        {"slabs", 256, 256, 2.4f, M::Metres, slabs},
        {"lawn", 256, 256, 3.0f, M::Metres, lawn},
        {"paving", 512, 512, 12.0f, M::Metres, paving},
        {"bark", 128, 128, 1.0f, M::Metres, bark},
        {"leaves", 256, 256, 1.6f, M::Metres, leaves},
        {"hedge", 256, 256, 2.0f, M::Metres, hedge},
        {"roof", 256, 256, 4.0f, M::Metres, [](float u, float v) { return roofGravel(u, v); }},
        {"facade-flats", 512, 768, kBay, M::Facade, facadeFlats},
        {"facade-office", 512, 768, kBay, M::Facade, facadeOffice},
        {"facade-shops", 512, 768, kBay, M::Facade, facadeShops},
        {"clouds", 256, 256, 1.0f, M::Metres, clouds},
    };
    return all;
}

// Adding 0.5 rounds to nearest, so 0.5 becomes 128; clamping first keeps the cast in range.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// An unknown name gives nullopt. Nothing is cached, so each call paints the whole image again and
// a caller should keep the result.
std::optional<SurfaceTexture> makeLookTexture(std::string_view name) {
    for (const LookRecipe& r : recipes()) {
        if (r.name != name) continue;
        SurfaceTexture t;
        t.tileMetres = r.tileMetres;
        t.mapping = r.mapping;
        t.storeyMetres = kStorey;
        t.image.width = r.width;
        t.image.height = r.height;
        t.image.rgba.resize(static_cast<std::size_t>(r.width) * r.height * 4);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                // Sampling at texel centres keeps u and v strictly between 0 and 1, so casts such
                // as u * 512 never reach one past the last cell.
                const Texel c = r.paint((static_cast<float>(x) + 0.5f) / static_cast<float>(r.width),
                                        (static_cast<float>(y) + 0.5f) / static_cast<float>(r.height));
                std::uint8_t* px = &t.image.rgba[(static_cast<std::size_t>(y) * r.width + x) * 4];
                px[0] = byte(c.r);
                px[1] = byte(c.g);
                px[2] = byte(c.b);
                // Alpha carries the tint, not opacity: 255 takes the material's colour and 0 keeps
                // the painted one.
                px[3] = byte(c.tint);
            }
        return t;
    }
    return std::nullopt;
}

const std::vector<std::string_view>& lookTextureNames() {
    // Filled once, in recipe order. The views point at the string literals in the table, so they
    // stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const LookRecipe& r : recipes()) out.push_back(r.name);
        return out;
    }();
    return names;
}

}  // namespace rh::gfx
