#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "desktop/DesktopFrontEnd.h"
#include "desktop/Showcase.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace rh::test {

// These tests run in the sanitizer build too: Mesa's drivers stay loaded there (see
// desktop/DriverPins.h) so LeakSanitizer sees what they keep. A machine without OpenGL fails
// them rather than skipping, so a broken set-up cannot pass unnoticed.

/// Mean colour and spread of a set of pixels.
struct PixelStats {
    double r = 0, g = 0, b = 0;
    double spread = 0;  ///< standard deviation of luminance
    std::size_t count = 0;

    [[nodiscard]] double distanceTo(const PixelStats& o) const {
        return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
    }
    [[nodiscard]] double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

inline PixelStats statsOf(const gfx::Image& img, const std::function<bool(int x, int y)>& take) {
    PixelStats s;
    double lum = 0, lum2 = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!take(x, y)) continue;
            const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            s.r += p[0];
            s.g += p[1];
            s.b += p[2];
            const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            lum += l;
            lum2 += l * l;
            ++s.count;
        }
    if (s.count) {
        const double n = static_cast<double>(s.count);
        s.r /= n, s.g /= n, s.b /= n;
        s.spread = std::sqrt(std::max(0.0, lum2 / n - (lum / n) * (lum / n)));
    }
    return s;
}

/// Largest channel difference of one pixel between two pictures of the same size.
inline int pixelDifference(const gfx::Image& a, const gfx::Image& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    return d;
}

/// A headless engine drawn by a hidden desktop window (SDL's offscreen driver unless the
/// environment picks another), with the sound mixed but not played.
class RenderFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        DesktopOptions options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        options.window.hidden = true;
        options.window.vsync = false;
        options.window.preferGles = preferGles();
        options.sound = false;
        options.screenshotDir = shots.path();
        std::string why;
        frontEnd = DesktopFrontEnd::open(options, why);
        ASSERT_TRUE(frontEnd) << "no OpenGL window: " << why;
        frontEnd->attach(*engine);
    }
    void TearDown() override { frontEnd.reset(); }

    virtual bool preferGles() const { return false; }

    void loadShowcase(Shadows shadows) {
        loadScene(kShowcaseBuildIndex, [shadows] { buildShowcaseScene(shadows); }, "showcase");
    }
    void hide(std::string_view name) {
        ObjectRef o = findObject(name);
        ASSERT_TRUE(o) << name;
        o.hide();
    }
    /// The showcase with its canvas hidden, so sky, ground and car fill the picture.
    void loadBareShowcase(Shadows shadows) {
        loadShowcase(shadows);
        for (const char* ui : {"ShowcaseLabel", "ShowcaseButton", "ShowcaseJoystick"}) hide(ui);
    }

    TempDir shots;  // where F12 and screenshot commands write
    std::unique_ptr<DesktopFrontEnd> frontEnd;
};

}  // namespace rh::test
