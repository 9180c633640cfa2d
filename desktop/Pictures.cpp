/*
 * Draws small UI pictures and surface textures from formulas at run time. The picture painters
 * combine signed distances into coverage and grey, and the PictureAtlas constructor samples each
 * of them into a cell of one shared image. A cell's place follows from the recipe's index, and
 * find repeats that arithmetic to turn a name into texture coordinates. The surface painters map
 * u, v to a colour, some with hashed noise, and makeSurfaceTexture runs one on demand or hands an
 * unknown name to makeLookTexture. Both recipe tables are built on first use and stay unchanged
 * afterwards.
 */
#include "desktop/Pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "desktop/SurfaceLooks.h"
#include "platform/Math.h"

namespace rh::gfx {
namespace {

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float len(P p) { return std::sqrt(p.x * p.x + p.y * p.y); }
float dot2(P a, P b) { return a.x * b.x + a.y * b.y; }

// Signed distances in pixels of a 128-pixel cell centred on the origin, y up; < 0 inside.
float circle(P p, float r) { return len(p) - r; }
// hx and hy are half sizes that already include the corner radius r, so rounding does not make the
// box larger. With hx 38, hy 58 and r 12, the point (38, 0) gives qx = 12 and qy = -46, so the
// result is 12 + 0 - 12 = 0, right on the edge.
float box(P p, float hx, float hy, float r = 0) {
    const float qx = std::abs(p.x) - hx + r, qy = std::abs(p.y) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float segment(P p, P a, P b, float thickness) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
    return len(pa - ba * h) - thickness;
}
// Any simple polygon (points in order).
float polygonOf(P p, const P* v, std::size_t n) {
    // Distances stay squared through the loop, so a single square root at the end is enough.
    float d = dot2(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
        const P b = w - e * h;
        d = std::min(d, dot2(b, b));
        // Counts the edges crossed by a ray from p towards +x, and each crossing flips the sign.
        // One end is tested with >= and the other with <, so a corner shared by two edges is not
        // counted twice. Edges running up and down are both handled, so the points may go round
        // either way.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float polygon(P p, std::initializer_list<P> pts) { return polygonOf(p, pts.begin(), pts.size()); }
// Turns the point counter-clockwise, which turns a shape sampled through it clockwise. For
// "arrow-up" the angle is -90: the point (0, 48) becomes (48, 0), the arrow's tip, so the tip
// shows at the top.
P rotate(P p, float deg) {
    const float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
// Subtracting 4 from the distance pushes the outline out by 4 pixels and rounds its corners.
float arrow(P p) { return polygon(p, {{-30, -52}, {-30, 52}, {48, 0}}) - 4; }
float star(P p) {
    // Kept after the first call, because the atlas samples a painter four times for each pixel of
    // its cell.
    static const std::vector<P> points = [] {
        std::vector<P> v;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, starting straight up. Even ones lie on the outer
            // radius 58 and odd ones on the inner 24, which gives five points.
            const float a = (90.0f + 36.0f * static_cast<float>(i)) * kDegToRad;
            const float r = i % 2 ? 24.0f : 58.0f;
            v.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return v;
    }();
    return polygonOf(p, points.data(), points.size());
}
float heart(P p) {
    // Two circles and a point below, joined smoothly.
    const float a = circle(p - P{-22, 14}, 30), b = circle(p - P{22, 14}, 30);
    const float tip = polygon(p, {{-48, 2}, {48, 2}, {0, -52}});
    // The smallest distance is the union of the shapes: it is negative as soon as one of them
    // contains the point. The recipes below join their parts the same way.
    return std::min({a, b, tip});
}

// A picture: coverage from a distance, optional shade (grey level) inside.
struct Shade {
    // grey is not multiplied by alpha here; the atlas constructor does that weighting when it
    // averages samples.
    float alpha, grey;
};
using Painter = std::function<Shade(P)>;

// Turns a distance into an edge one pixel wide: d = -0.5 gives alpha 1, d = 0 gives 0.5 and d =
// 0.5 gives 0.
Shade solid(float d, float grey = 1) { return {std::clamp(0.5f - d, 0.0f, 1.0f), grey}; }

struct Recipe {
    std::string_view name;
    Painter paint;
};

// The position in this list decides the atlas cell, so the order may change only between runs,
// while a name must stay unique: find stops at the first match.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"circle", [](P p) { return solid(circle(p, 60)); }},
        {"ring", [](P p) { return solid(std::abs(circle(p, 50)) - 9); }},
        {"arrow-left", [](P p) { return solid(arrow(rotate(p, 180))); }},
        {"arrow-right", [](P p) { return solid(arrow(p)); }},
        {"arrow-up", [](P p) { return solid(arrow(rotate(p, -90))); }},
        {"arrow-down", [](P p) { return solid(arrow(rotate(p, 90))); }},
        {"steering-wheel",
         [](P p) {
             // The absolute value of a circle's distance, less a half width, makes a band: here
             // from radius 40 to 60.
             const float rim = std::abs(circle(p, 50)) - 10;
             const float hub = circle(p, 16);
             const float spokes = std::min({segment(p, {0, 0}, {-48, 8}, 7), segment(p, {0, 0}, {48, 8}, 7),
                                            segment(p, {0, 0}, {0, -48}, 7)});
             return solid(std::min({rim, hub, spokes}));
         }},
        {"pedal",
         [](P p) {
             const float body = box(p, 38, 58, 12);
             // Grooves fall where |y| is 16 to 22 and 38 to 44, because adding 6 puts those ranges
             // just past a multiple of 22. The limit of 46 stops the next pair at 60, and using
             // |y| mirrors them below the centre.
             const bool groove = std::fmod(std::abs(p.y) + 6, 22.0f) < 6 && std::abs(p.x) < 26 && std::abs(p.y) < 46;
             return solid(body, groove ? 0.7f : 1.0f);
         }},
        {"pedal-throttle",
         [](P p) {
             // Tall and narrow on a hinge at its foot, with two chevrons pointing ahead cut through it.
             const float plate = std::min(box(p - P{0, 6}, 28, 52, 12), box(p - P{0, -56}, 20, 5, 2));
             auto chevron = [&](float y) {
                 // Two strokes meeting at a tip above their ends: for y = 24 they run from (-14,
                 // 14) up to (0, 28) and down to (14, 14).
                 return std::min(segment(p, {-14, y - 10}, {0, y + 4}, 5), segment(p, {0, y + 4}, {14, y - 10}, 5));
             };
             const bool cut = std::min(chevron(24), chevron(-2)) < 0;
             // The cut is all or nothing for a sample, so its edge is softened only by averaging
             // the four samples of a pixel.
             return cut ? Shade{0, 1} : solid(plate);
         }},
        {"pedal-brake",
         [](P p) {
             // Wide and low on an arm from above, with three ribs across it.
             const float plate = std::min(box(p - P{0, -14}, 58, 32, 14), box(p - P{0, 36}, 9, 24, 3));
             // Measured from the centre of the plate, which sits at -14. The nested absolute
             // values then place ribs at 0, 15 and -15, each 8 pixels thick.
             const float y = p.y + 14;
             const bool rib = std::abs(p.x) < 40 && (std::abs(y) < 4 || std::abs(std::abs(y) - 15) < 4);
             return rib ? Shade{0, 1} : solid(plate);
         }},
        {"joystick-base",
         [](P p) {
             const float d = circle(p, 60);
             const float rim = std::abs(circle(p, 55)) - 5;
             const Shade s = solid(d);
             // The outer ten pixels keep full coverage and the middle drops to 35 percent, so what
             // lies behind shows through.
             return Shade{rim < 0 ? s.alpha : s.alpha * 0.35f, 1};
         }},
        {"joystick-knob",
         [](P p) {
             const float d = circle(p, 60);
             // Lit from the upper left: grey is 1 at (-18, 18) and falls evenly to 0.75 at 80
             // pixels from there.
             return solid(d, 1.0f - 0.25f * std::clamp(len(p - P{-18, 18}) / 80.0f, 0.0f, 1.0f));
         }},
        {"coin",
         [](P p) {
             const float d = circle(p, 60);
             const bool inner = std::abs(circle(p, 44)) < 4;
             const bool mark = box(p, 8, 26, 3) < 0;
             return solid(d, inner || mark ? 0.72f : 1.0f);
         }},
        {"heart", [](P p) { return solid(heart(p)); }},
        {"crosshair",
         [](P p) {
             const float ring = std::abs(circle(p, 38)) - 4;
             const float ticks = std::min({box(p - P{0, 50}, 4, 12), box(p - P{0, -50}, 4, 12),
                                           box(p - P{50, 0}, 12, 4), box(p - P{-50, 0}, 12, 4)});
             return solid(std::min({ring, ticks, circle(p, 5)}));
         }},
        {"lock",
         [](P p) {
             const float body = box(p - P{0, -18}, 44, 36, 8);
             // Taking the larger of two distances intersects the shapes, so only the half of the
             // ring above y = 18 remains.
             const float shackle = std::max(std::abs(circle(p - P{0, 18}, 28)) - 8, -(p.y - 18));
             // The legs span y = 2 to 22, overlapping both the body, whose top is at 18, and the
             // ends of the half ring, so no gap shows between them.
             const float legs = std::min(box(p - P{-28, 12}, 8, 10), box(p - P{28, 12}, 8, 10));
             const bool hole = circle(p - P{0, -14}, 9) < 0 || box(p - P{0, -30}, 4, 14) < 0;
             return solid(std::min({body, shackle, legs}), hole ? 0.55f : 1.0f);
         }},
        {"star", [](P p) { return solid(star(p)); }},
        {"pause", [](P p) { return solid(std::min(box(p - P{-24, 0}, 14, 50, 5), box(p - P{24, 0}, 14, 50, 5))); }},
        {"play", [](P p) { return solid(polygon(p, {{-36, -54}, {-36, 54}, {54, 0}}) - 5); }},
        {"check", [](P p) { return solid(std::min(segment(p, {-46, 2}, {-14, -32}, 11), segment(p, {-14, -32}, {48, 38}, 11))); }},
        {"close", [](P p) { return solid(std::min(segment(p, {-40, -40}, {40, 40}, 11), segment(p, {-40, 40}, {40, -40}, 11))); }},
        {"car",
         [](P p) {
             const float body = box(p - P{0, -4}, 60, 16, 8);
             const float cabin = polygon(p, {{-34, 10}, {-20, 36}, {24, 36}, {40, 10}});
             const float wheels = std::min(circle(p - P{-34, -22}, 15), circle(p - P{34, -22}, 15));
             const bool glass = polygon(p, {{-26, 14}, {-16, 30}, {20, 30}, {30, 14}}) < 0;
             return solid(std::min({body, cabin, wheels}), glass ? 0.6f : 1.0f);
         }},
        {"gradient", [](P p) { return Shade{std::clamp((p.y + 64) / 128.0f, 0.0f, 1.0f), 1}; }},
        {"glow",
         [](P p) {
             // Reaches 0 at radius 64, the edge of the cell, so the glow is not cut off. Squaring
             // makes it fade faster: halfway out, t = 0.5 leaves alpha 0.25.
             const float t = std::clamp(1 - len(p) / 64.0f, 0.0f, 1.0f);
             return Shade{t * t, 1};
         }},
    };
    return all;
}

// Shared by the constructor and find, which must agree on where a cell lies.
constexpr int kColumns = 8;

// ---- surface textures ------------------------------------------------------------------------

constexpr int kTextureSize = 256;

// Works in unsigned arithmetic, where overflow wraps by definition and negative coordinates
// convert cleanly. The same inputs give the same value, so a texture looks alike each time it is
// made.
std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float lattice(int x, int y, int period, std::uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: x = -1 with period 4 gives -1, then 3. period must be above zero.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(hash(x, y, seed) & 0xffff) / 65535.0f;
}
// Value noise that repeats every `period` cells, so the texture tiles without a seam.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
    // floor rather than a plain cast, which would round negative coordinates towards zero and
    // break the fraction below.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Eases the fraction so the slope is zero at the lattice points; plain linear blending would
    // show the cell borders as creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
// u, v in 0..1 across the tile; octaves from `base` cells per tile.
float fractal(float u, float v, int base, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the cells and halves the weight: base 4 with four octaves uses 4, 8,
        // 16 and 32 cells. The period matches the scale, so every octave closes on itself at the
        // tile's edge. The shifted seed keeps octaves from repeating one pattern.
        const int period = base << o;
        sum += amp * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + static_cast<std::uint32_t>(o));
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the weights used keeps the result in 0..1 for any number of octaves above zero;
    // four octaves add up to 0.9375.
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb grey(float v) { return {v, v, v}; }

struct TextureRecipe {
    std::string_view name;
    // The width in metres that one repeat covers, copied unchanged into the SurfaceTexture.
    float tileMetres;
    std::function<Rgb(float u, float v)> paint;
};

const std::vector<TextureRecipe>& textureRecipes() {
    static const std::vector<TextureRecipe> all = {
        {"checker", 2.0f, [](float u, float v) { return grey((u < 0.5f) != (v < 0.5f) ? 1.0f : 0.72f); }},
        {"grid", 1.0f,
         [](float u, float v) {
             // Half of the line lies on each side of a tile border, so where two tiles meet it is
             // 4 percent of a tile wide.
             const bool line = u < 0.02f || u > 0.98f || v < 0.02f || v > 0.98f;
             return grey(line ? 0.6f : 1.0f);
         }},
        {"asphalt", 4.0f,
         [](float u, float v) {
             // Scaling by 256 matches kTextureSize, so each texel gets a grain value of its own.
             // If the texture size changes, this factor and those in the grass and sand recipes
             // have to follow.
             const float grain = static_cast<float>(hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 7) & 0xff) / 255.0f;
             return grey(0.78f + 0.12f * fractal(u, v, 4, 4, 3) + 0.1f * grain);
         }},
        {"concrete", 3.0f,
         [](float u, float v) {
             // Drawn along two sides only, since the next repeat supplies the joint on the other
             // two.
             const bool joint = u < 0.008f || v < 0.008f;
             return grey(joint ? 0.65f : 0.86f + 0.12f * fractal(u, v, 6, 4, 11));
         }},
        {"grass", 4.0f,
         [](float u, float v) {
             const float n = fractal(u, v, 8, 5, 17);
             const float blade = static_cast<float>(hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 19) & 0xff) / 255.0f;
             const float k = 0.72f + 0.22f * n + 0.08f * blade;
             return Rgb{k * 0.95f, k, k * 0.9f};
         }},
        {"bricks", 1.0f,
         [](float u, float v) {
             const int row = static_cast<int>(v * 8);
             // Eight rows of four bricks, with odd rows moved by half a brick. At u = 0.1, v = 0.2
             // the row is 1, shifted is 0.9, and fu = 0.9, fv = 0.6 lie inside a brick rather than
             // in the mortar.
             const float shifted = u * 4 + (row % 2 ? 0.5f : 0.0f);
             const float fu = shifted - std::floor(shifted), fv = v * 8 - static_cast<float>(row);
             const bool mortar = fu < 0.05f || fv < 0.1f;
             const float tone = 0.82f + 0.14f * lattice(static_cast<int>(std::floor(shifted)), row, 8, 23);
             return mortar ? grey(1.0f) : grey(tone);
         }},
        {"windows", 3.0f,
         [](float u, float v) {
             const bool window = u > 0.22f && u < 0.78f && v > 0.3f && v < 0.82f;
             const bool frame = window && (std::abs(u - 0.5f) < 0.015f);
             if (window && !frame) return Rgb{0.42f, 0.52f, 0.66f + 0.1f * v};
             return grey(0.92f + 0.06f * fractal(u, v, 4, 3, 29));
         }},
        {"wood", 1.0f,
         [](float u, float v) {
             // 24 half turns are 12 whole waves across the tile, so the rings meet at the seam; an
             // odd factor would leave a step there. The noise bends the rings and repeats by
             // itself.
             const float ring = 0.5f + 0.5f * std::sin((u * 24 + 3 * fractal(u, v, 4, 3, 31)) * kPi);
             return Rgb{0.85f + 0.12f * ring, 0.78f + 0.12f * ring, 0.7f + 0.1f * ring};
         }},
        {"sand", 2.0f,
         [](float u, float v) {
             const float grain = static_cast<float>(hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 37) & 0xff) / 255.0f;
             return grey(0.86f + 0.08f * fractal(u, v, 8, 3, 41) + 0.06f * grain);
         }},
        {"stripes", 1.0f, [](float u, float) { return grey(u < 0.5f ? 1.0f : 0.35f); }},
        {"noise", 2.0f, [](float u, float v) { return grey(0.7f + 0.3f * fractal(u, v, 4, 5, 43)); }},
    };
    return all;
}

// Clamps first, so values outside 0..1 cannot wrap, then adds 0.5 to round to the nearest step:
// 0.5 becomes 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

PictureAtlas::PictureAtlas() {
    const auto& all = recipes();
    // Rounds up so that a partly filled last row still gets its space: 24 recipes give (24 + 7) /
    // 8 = 3 rows.
    const int rows = (static_cast<int>(all.size()) + kColumns - 1) / kColumns;
    image_.width = kColumns * kCell;
    image_.height = rows * kCell;
    image_.rgba.assign(static_cast<std::size_t>(image_.width) * image_.height * 4, 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Cells fill row by row: recipe 9 lands in column 1 of row 1, at pixel (128, 128).
        const int cx = static_cast<int>(i) % kColumns * kCell, cy = static_cast<int>(i) / kColumns * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Pixel centres, y up; two samples per axis smooth the edges a little more.
                float alpha = 0, shade = 0;
                for (int s = 0; s < 4; ++s) {
                    // The low bit of s picks the horizontal offset and the high bit the vertical
                    // one. The 63.5 is half of kCell less half a pixel, so a new cell size would
                    // need this and the painters' coordinates changed as well.
                    const P p{static_cast<float>(x) - 63.5f + (s % 2 ? 0.25f : -0.25f),
                              63.5f - static_cast<float>(y) + (s / 2 ? 0.25f : -0.25f)};
                    const Shade sh = all[i].paint(p);
                    alpha += sh.alpha * 0.25f;
                    shade += sh.grey * sh.alpha * 0.25f;
                }
                // Grey is averaged by coverage, then divided back out. Two samples of grey 0.7 at
                // alpha 1 and two empty ones give 0.35 / 0.5 = 0.7, so a half-covered edge is not
                // darkened. Empty pixels store white, which also avoids the division by zero.
                const float g = alpha > 0 ? shade / alpha : 1.0f;
                std::uint8_t* px = &image_.rgba[(static_cast<std::size_t>(cy + y) * image_.width + cx + x) * 4];
                px[0] = px[1] = px[2] = byte(g);
                px[3] = byte(alpha);
            }
    }
}

std::optional<UvRect> PictureAtlas::find(std::string_view name) const {
    const auto& all = recipes();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) {
            const float cx = static_cast<float>(static_cast<int>(i) % kColumns * kCell);
            const float cy = static_cast<float>(static_cast<int>(i) / kColumns * kCell);
            const float w = static_cast<float>(image_.width), h = static_cast<float>(image_.height);
            // Half a texel in from the edges so neighbours never bleed in.
            return UvRect{(cx + 0.5f) / w, (cy + 0.5f) / h, (cx + kCell - 0.5f) / w, (cy + kCell - 0.5f) / h};
        }
    return std::nullopt;
}

const std::vector<std::string_view>& PictureAtlas::names() {
    static const std::vector<std::string_view> n = [] {
        std::vector<std::string_view> out;
        for (const Recipe& r : recipes()) out.push_back(r.name);
        return out;
    }();
    return n;
}

std::optional<SurfaceTexture> makeSurfaceTexture(std::string_view name) {
    // These recipes are tried before the looks, so a name found in both gives the one from this
    // table.
    for (const TextureRecipe& r : textureRecipes()) {
        if (r.name != name) continue;
        SurfaceTexture t;
        t.tileMetres = r.tileMetres;
        t.image.width = t.image.height = kTextureSize;
        t.image.rgba.resize(static_cast<std::size_t>(kTextureSize) * kTextureSize * 4);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                // Sampling at texel centres keeps u and v strictly between 0 and 1, so a painter's
                // v * 8 cannot reach row 8.
                const Rgb c = r.paint((static_cast<float>(x) + 0.5f) / kTextureSize, (static_cast<float>(y) + 0.5f) / kTextureSize);
                std::uint8_t* px = &t.image.rgba[(static_cast<std::size_t>(y) * kTextureSize + x) * 4];
                px[0] = byte(c.r);
                px[1] = byte(c.g);
                px[2] = byte(c.b);
                // Full alpha lets the material's colour tint the whole texture.
                px[3] = 255;
            }
        return t;
    }
    return makeLookTexture(name);
}

const std::vector<std::string_view>& surfaceTextureNames() {
    static const std::vector<std::string_view> n = [] {
        std::vector<std::string_view> out;
        for (const TextureRecipe& r : textureRecipes()) out.push_back(r.name);
        // Only views are stored, so the characters behind the look names have to outlive this
        // list, which lasts until the program ends.
        for (std::string_view look : lookTextureNames()) out.push_back(look);
        return out;
    }();
    return n;
}

}  // namespace rh::gfx
