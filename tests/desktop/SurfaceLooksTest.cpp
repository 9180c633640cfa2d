// The world's painted textures: the same every time, tiling without a seam, and façades that
// keep their glass and doors out of the wall colour.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "desktop/SurfaceLooks.h"

namespace rh::test {
namespace {

using gfx::Image;
using gfx::SurfaceTexture;

float channelGap(const Image& img, int x0, int y0, int x1, int y1) {
    const std::uint8_t* a = &img.rgba[(static_cast<std::size_t>(y0) * img.width + x0) * 4];
    const std::uint8_t* b = &img.rgba[(static_cast<std::size_t>(y1) * img.width + x1) * 4];
    float d = 0;
    for (int c = 0; c < 3; ++c) d += static_cast<float>(std::abs(a[c] - b[c]));
    return d / 3;
}

/// How much a seam across the wrap stands out: the step from the last column to the first
/// over the largest step between neighbouring columns inside (at most about 1 when it tiles,
/// however sharp the texture's own lines are), and the same for rows.
struct Seams {
    float acrossX, acrossY;
};
Seams seamsOf(const Image& img) {
    auto ratio = [&](bool alongX) {
        const int n = alongX ? img.width : img.height, m = alongX ? img.height : img.width;
        auto gap = [&](int i0, int i1) {
            double sum = 0;
            for (int j = 0; j < m; ++j) sum += alongX ? channelGap(img, i0, j, i1, j) : channelGap(img, j, i0, j, i1);
            return sum / m;
        };
        double inside = 0;
        for (int i = 1; i < n; ++i) inside = std::max(inside, gap(i - 1, i));
        return static_cast<float>((gap(n - 1, 0) + 0.5) / (inside + 0.5));  // flat images count as seamless
    };
    return {ratio(true), ratio(false)};
}

TEST(SurfaceLooks, EveryTextureIsPaintedTheSameEachTimeAndTilesWithoutASeam) {
    ASSERT_FALSE(gfx::lookTextureNames().empty());
    for (std::string_view name : gfx::lookTextureNames()) {
        SCOPED_TRACE(std::string(name));
        const auto first = gfx::makeLookTexture(name), again = gfx::makeLookTexture(name);
        ASSERT_TRUE(first && again);
        ASSERT_GT(first->image.width, 0);
        ASSERT_EQ(first->image.rgba.size(), static_cast<std::size_t>(first->image.width) * first->image.height * 4);
        EXPECT_EQ(first->image.rgba, again->image.rgba) << "painted differently the second time";
        const Seams s = seamsOf(first->image);
        EXPECT_LT(s.acrossX, 1.25f) << "a seam where the left and right edges meet";
        // A façade's cells are stacked, never repeated up the image: only its sides must meet.
        if (first->mapping == SurfaceTexture::Mapping::Metres) {
            EXPECT_LT(s.acrossY, 1.25f) << "a seam at top and bottom";
        }
        EXPECT_GT(first->tileMetres, 0.0f);
    }
}

TEST(SurfaceLooks, TheSeamCheckCatchesAnImageThatDoesNotTile) {
    // A left-to-right ramp of grey: smooth inside, a jump from white back to black at the wrap.
    Image ramp{64, 64, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c) ramp.rgba.push_back(static_cast<std::uint8_t>(x * 4));
    const Seams s = seamsOf(ramp);
    EXPECT_GT(s.acrossX, 10.0f);
    EXPECT_LT(s.acrossY, 1.25f);
}

TEST(SurfaceLooks, FacadesHaveGroundFloorsOfTheirOwnAndGlassTheWallColourLeavesAlone) {
    for (std::string_view name : {"facade-flats", "facade-office", "facade-shops"}) {
        SCOPED_TRACE(std::string(name));
        const auto t = gfx::makeLookTexture(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->mapping, SurfaceTexture::Mapping::Facade);
        const Image& img = t->image;
        ASSERT_EQ(img.height % 3, 0);
        const int cell = img.height / 3;
        // Ground floor (first third) against the upper storey (second third), texel by texel.
        double differs = 0;
        std::size_t tinted = 0, own = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < img.width; ++x) {
                differs += channelGap(img, x, y, x, y + cell) > 24 ? 1 : 0;
                const std::uint8_t alpha = img.rgba[(static_cast<std::size_t>(y + cell) * img.width + x) * 4 + 3];
                (alpha == 255 ? tinted : own) += alpha == 255 || alpha == 0 ? 1 : 0;
            }
        EXPECT_GT(differs / (cell * img.width), 0.1) << "doors and shop fronts set the ground floor apart";
        const auto texels = static_cast<std::size_t>(cell * img.width);
        EXPECT_GT(tinted, texels / 10) << "walls take the building's colour";
        EXPECT_GT(own, texels / 10) << "windows keep their own";
    }
}

TEST(SurfaceLooks, UnknownNamesPaintNothing) { EXPECT_FALSE(gfx::makeLookTexture("no-such-look")); }

}  // namespace
}  // namespace rh::test
