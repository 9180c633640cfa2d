// Laying text out with the DejaVu atlas: alignment, wrapping, centring and broken UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "desktop/Font.h"

namespace rh::test {
namespace {

// The bounds start inside out, so the first letter sets all four. With no letters they stay that
// way and lines is 0.
struct Extent {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    std::size_t lines = 0;
};

/// Bounds of the letters, and how many lines they sit on: letter tops more than half the
/// letter size apart belong to different lines.
Extent extentOf(const std::vector<gfx::TextQuad>& quads, float pixelHeight = 30) {
    Extent e;
    std::vector<float> tops;
    for (const auto& q : quads) {
        e.x0 = std::min(e.x0, q.x0);
        e.x1 = std::max(e.x1, q.x1);
        e.y0 = std::min(e.y0, q.y0);
        e.y1 = std::max(e.y1, q.y1);
        tops.push_back(q.y1);
    }
    // Only the gap between neighbours in sorted order is looked at. At the default height of 30 a
    // step of more than 15 starts a new line, while tall and short letters of one line stay closer
    // than that. A test that reads the line count of text at another size must pass that size.
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 0; i < tops.size(); ++i)
        if (i == 0 || tops[i] - tops[i - 1] > pixelHeight / 2) ++e.lines;
    return e;
}

class Font : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the font files the layout is empty and the bounds would mean nothing; a fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(atlas.loaded()) << atlas.loadError();
    }
    gfx::FontAtlas atlas;
};

TEST_F(Font, AlignmentPlacesTheLineInItsBox) {
    const gfx::TextBox box{600, 100};
    const Extent left = extentOf(gfx::layoutText(atlas, "DRIVE", false, 40, TextAlign::Left, box));
    const Extent centre = extentOf(gfx::layoutText(atlas, "DRIVE", false, 40, TextAlign::Center, box));
    const Extent right = extentOf(gfx::layoutText(atlas, "DRIVE", false, 40, TextAlign::Right, box));
    // The few pixels of tolerance leave room for the blank space a letter has at its sides.
    EXPECT_NEAR(left.x0, 0, 8);
    EXPECT_NEAR(right.x1, 600, 8);
    EXPECT_NEAR((centre.x0 + centre.x1) / 2, 300, 4);
    EXPECT_NEAR((centre.y0 + centre.y1) / 2, 50, 8) << "centred in the height";
    EXPECT_NEAR(centre.x1 - centre.x0, left.x1 - left.x0, 0.01f);
}

TEST_F(Font, SizeScalesAndBoldIsWider) {
    const Extent small = extentOf(gfx::layoutText(atlas, "Roadhaven", false, 20, TextAlign::Left, {}));
    const Extent big = extentOf(gfx::layoutText(atlas, "Roadhaven", false, 80, TextAlign::Left, {}));
    const Extent bold = extentOf(gfx::layoutText(atlas, "Roadhaven", true, 20, TextAlign::Left, {}));
    // 80 over 20 gives 4; the tolerance absorbs rounding of the letters at the small size.
    EXPECT_NEAR((big.x1 - big.x0) / (small.x1 - small.x0), 4, 0.2);
    EXPECT_GT(bold.x1 - bold.x0, small.x1 - small.x0);
}

TEST_F(Font, LongTextWrapsAtSpacesToFitAndNewlinesBreak) {
    const std::string text = "Drive carefully through the city and collect every coin you find";
    const auto wrapped = gfx::layoutText(atlas, text, false, 30, TextAlign::Left, {300, 400});
    const Extent e = extentOf(wrapped);
    EXPECT_GE(e.lines, 3u);
    EXPECT_LE(e.x1, 300 + 1);
    // Spaces yield no quads at all, inside a line or at a break, so the count of other characters
    // must match exactly. A letter lost or doubled at a wrap would show here.
    std::size_t letters = 0;
    for (char c : text) letters += c != ' ';
    EXPECT_EQ(wrapped.size(), letters) << "every letter is drawn once; the breaking spaces are not";
    // An empty box sets no width limit, so the text that wrapped at 300 stays on one line.
    EXPECT_EQ(extentOf(gfx::layoutText(atlas, text, false, 30, TextAlign::Left, {})).lines, 1u);
    EXPECT_EQ(extentOf(gfx::layoutText(atlas, "LAP\n2/3", false, 30, TextAlign::Center, {200, 200})).lines, 2u);
    EXPECT_EQ(extentOf(gfx::layoutText(atlas, "Unbreakable", false, 30, TextAlign::Left, {20, 100})).lines, 1u)
        << "a word wider than the box stays whole";
}

TEST_F(Font, BrokenUtf8ShowsAReplacementInsteadOfReadingPastTheEnd) {
    // Decoding goes on at the first byte that does not fit. In e2 28 a1 the lead byte e2 gets a
    // replacement, 28 is kept as the bracket it is, and a1, a continuation byte with no lead, gets
    // a second replacement. ff can never start a character.
    const struct {
        std::string text;
        std::u32string letters;
    } cases[] = {
        {"$10,000", U"$10,000"},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"a\xc3", U"a\ufffd"},        // cut short at the end
        {"\xe2\x28\xa1", U"\ufffd(\ufffd"},  // a bad continuation byte
        {"\xff", U"\ufffd"},
    };
    for (const auto& c : cases) EXPECT_EQ(gfx::decodeUtf8(c.text), c.letters) << c.text;
    EXPECT_EQ(gfx::layoutText(atlas, "a\xc3", false, 30, TextAlign::Left, {}).size(), 2u) << "drawn as '?'";
}

TEST_F(Font, AFullAtlasStartsOverAndKeepsMakingLetters) {
    int resetsSeen = 0;
    // Each new letter takes room until the atlas has to start over. The bound on c ends the loop
    // even if that never happens, and the assertion below then fails.
    for (char32_t c = 0x100; c < 0x3000 && resetsSeen == 0; ++c) {
        atlas.glyph(c % 2, c);
        resetsSeen = atlas.resets();
    }
    ASSERT_EQ(resetsSeen, 1);
    // Asked for again after the reset: its texture coordinates must lie within the atlas, at most
    // 1.
    const gfx::Glyph& g = atlas.glyph(0, U'A');
    EXPECT_TRUE(g.visible);
    EXPECT_LE(g.u1, 1.0f);
    EXPECT_LE(g.v1, 1.0f);
    EXPECT_TRUE(atlas.dirty());
}

TEST(FontMissing, WithoutTheFontFilesTextIsBlankAndTheReasonNamesThePath) {
    const char* old = std::getenv("RH_FONT_DIR");
    const std::string saved = old ? old : "";
    setenv("RH_FONT_DIR", "/nonexistent-fonts", 1);
    gfx::FontAtlas atlas;
    // Put back before the checks, so a failing one cannot leave the false path to later tests.
    // This works because the atlas reads the variable while it is constructed.
    old ? setenv("RH_FONT_DIR", saved.c_str(), 1) : unsetenv("RH_FONT_DIR");
    EXPECT_FALSE(atlas.loaded());
    EXPECT_NE(atlas.loadError().find("/nonexistent-fonts/DejaVuSans.ttf"), std::string::npos) << atlas.loadError();
    EXPECT_TRUE(gfx::layoutText(atlas, "hello", false, 30, TextAlign::Left, {}).empty());
}

}  // namespace
}  // namespace rh::test
