#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/UiText.h"

namespace rh::gfx {

/// One letter's place in the atlas and its shape, in units of the font's pixel height.
struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< atlas corners (v0 at the top)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< quad from the pen on the baseline, y up
    float advance = 0;
    bool visible = false;                   ///< space and the like have no quad
};

/// A letter quad laid out by layoutText, y up.
struct TextQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

/// The two DejaVu faces (regular and bold) as a signed-distance-field atlas that grows as
/// letters are first asked for, so any text size stays sharp.
class FontAtlas {
public:
    static constexpr int kSize = 1024;

    /// Loads the fonts from the usual Debian place (or RH_FONT_DIR); a failure leaves it empty
    /// and every text blank, with the reason in loadError().
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    [[nodiscard]] bool loaded() const { return faces_[0] != nullptr; }
    [[nodiscard]] const std::string& loadError() const { return error_; }
    /// The letter in the regular (0) or bold (1) face; unknown letters come as '?'.
    const Glyph& glyph(int face, char32_t codepoint);
    [[nodiscard]] float kerning(int face, char32_t a, char32_t b) const;
    /// Ascent and descent (negative) as fractions of the pixel height.
    [[nodiscard]] float ascent(int face) const;
    [[nodiscard]] float descent(int face) const;

    /// The atlas pixels (one byte each) and whether letters were added since markClean().
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] bool dirty() const { return dirty_; }
    void markClean() { dirty_ = false; }
    /// How many times the atlas filled up and started over (the text of that frame redraws).
    [[nodiscard]] int resets() const { return resets_; }

private:
    struct Face;
    Glyph make(int face, char32_t codepoint);

    std::unique_ptr<Face> faces_[2];
    std::string error_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool dirty_ = true;
    int resets_ = 0;
};

/// Decodes UTF-8; broken sequences come out as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

struct TextBox {
    float width = 0;   ///< wrap width; 0 or less does not wrap
    float height = 0;  ///< lines are centred in it vertically
};

/// Lays text out at pixelHeight in a box whose bottom-left corner is the origin: lines wrap at
/// spaces to fit the width, align within it, and sit centred in its height.
std::vector<TextQuad> layoutText(FontAtlas& atlas, std::string_view text, bool bold, float pixelHeight,
                                 TextAlign align, TextBox box);

}  // namespace rh::gfx
