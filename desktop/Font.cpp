/*
 * Turns text into textured quads in two steps. FontAtlas rasterises a letter the first time it is
 * asked for, as a distance field placed on shelves in one square picture, and keeps its place and
 * metrics in a map. layoutText decodes the UTF-8, breaks and aligns the lines and asks the atlas
 * for each letter. Metrics are stored as fractions of the pixel height, so one cached letter
 * serves all sizes. When the atlas starts over, texture places handed out earlier go stale, which
 * callers detect through resets().
 */
#include "desktop/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rh::gfx {
namespace {

// Letters are made at this height; the distance field keeps them sharp far above and below it.
constexpr float kBaseHeight = 40.0f;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// One pixel of distance changes the stored value by 128 / 6, about 21.3: the outline holds 128, a
// point 3 pixels outside holds 64, and the value reaches 0 just where the 6 pixels of padding end.
constexpr float kDistanceScale = 128.0f / kPadding;

std::vector<unsigned char> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path fontDir() {
    if (const char* dir = std::getenv("RH_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

}  // namespace

// info keeps pointers into data, so the file's bytes have to live, unchanged, as long as the face
// is used.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
    float ascent = 0.8f, descent = -0.2f;
};

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        const std::filesystem::path path = fontDir() / files[i];
        face->data = readFile(path);
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
            error_ = "cannot read the font " + path.string();
            // loaded() looks only at the regular face, so a missing bold one must drop that too.
            faces_[0].reset();
            return;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kBaseHeight);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        face->ascent = static_cast<float>(ascent) * face->scale / kBaseHeight;
        face->descent = static_cast<float>(descent) * face->scale / kBaseHeight;
        faces_[i] = std::move(face);
    }
}

FontAtlas::~FontAtlas() = default;

float FontAtlas::ascent(int face) const { return faces_[face & 1] ? faces_[face & 1]->ascent : 0.8f; }
float FontAtlas::descent(int face) const { return faces_[face & 1] ? faces_[face & 1]->descent : -0.2f; }

float FontAtlas::kerning(int face, char32_t a, char32_t b) const {
    const Face* f = faces_[face & 1].get();
    if (!f) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(a), static_cast<int>(b))) *
           f->scale / kBaseHeight;
}

const Glyph& FontAtlas::glyph(int face, char32_t codepoint) {
    face &= 1;
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // make runs before the insertion and may clear the map when the atlas is full, so the new
    // letter goes into the emptied map and survives.
    return glyphs_.emplace(key, make(face, codepoint)).first->second;
}

Glyph FontAtlas::make(int face, char32_t codepoint) {
    Glyph g;
    Face* f = faces_[face].get();
    if (!f) return g;
    int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint));
    // Index 0 means that the font has no such letter.
    if (index == 0 && codepoint != '?') index = stbtt_FindGlyphIndex(&f->info, '?');
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * f->scale / kBaseHeight;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&f->info, f->scale, index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
    if (!sdf) return g;  // nothing to draw: a space
    // Shelf packing: a letter that would cross the right edge opens a new row below the tallest
    // letter of this one. With shelfX_ at 1000, a letter 30 wide needs 1031 > 1024 and moves down.
    // The spare pixel keeps linear filtering from picking up a neighbour.
    if (shelfX_ + w + 1 > kSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kSize) {
        // Full: start over. Letters already handed out this frame are redrawn next frame.
        glyphs_.clear();
        std::fill(pixels_.begin(), pixels_.end(), 0);
        shelfX_ = shelfY_ = 1;
        shelfHeight_ = 0;
        ++resets_;
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(sdf + y * w, w, pixels_.begin() + (shelfY_ + y) * kSize + shelfX_);
    stbtt_FreeSDF(sdf, nullptr);

    const float k = 1.0f / kSize;
    g.u0 = static_cast<float>(shelfX_) * k;
    g.v0 = static_cast<float>(shelfY_) * k;
    g.u1 = static_cast<float>(shelfX_ + w) * k;
    g.v1 = static_cast<float>(shelfY_ + h) * k;
    g.x0 = static_cast<float>(xoff) / kBaseHeight;
    g.x1 = static_cast<float>(xoff + w) / kBaseHeight;
    // stb_truetype measures y downwards from the baseline, so the signs flip: yoff -30 and h 40
    // give y0 = -0.25 and y1 = 0.75.
    g.y0 = -static_cast<float>(yoff + h) / kBaseHeight;
    g.y1 = -static_cast<float>(yoff) / kBaseHeight;
    g.visible = true;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    dirty_ = true;
    return g;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray or cut-off lead byte costs one byte only, so decoding picks up again at the next
        // readable character.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask leaves the lead byte's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 =
        // 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((d & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<TextQuad> layoutText(FontAtlas& atlas, std::string_view text, bool bold, float pixelHeight,
                                 TextAlign align, TextBox box) {
    std::vector<TextQuad> quads;
    if (!atlas.loaded() || pixelHeight <= 0 || text.empty()) return quads;
    const int face = bold ? 1 : 0;
    const std::u32string letters = decodeUtf8(text);

    // Break into lines: at newlines, and at the last space before a line would overflow.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    auto widthOf = [&](std::size_t b, std::size_t e) {
        float w = 0;
        for (std::size_t i = b; i < e; ++i) {
            w += atlas.glyph(face, letters[i]).advance;
            if (i + 1 < e) w += atlas.kerning(face, letters[i], letters[i + 1]);
        }
        return w * pixelHeight;
    };
    std::size_t start = 0;
    // The <= lets a text that ends in a newline still get its empty last line.
    while (start <= letters.size()) {
        std::size_t end = letters.find(U'\n', start);
        if (end == std::u32string::npos) end = letters.size();
        std::size_t b = start;
        while (true) {
            std::size_t e = end;
            if (box.width > 0 && widthOf(b, e) > box.width) {
                std::size_t lastFit = std::u32string::npos;
                // Finds the last space at which the line still fits. Without one, the rest up to
                // the newline stays a single line and may run past the box.
                for (std::size_t s = b; s < end; ++s)
                    if (letters[s] == U' ' && widthOf(b, s) <= box.width) lastFit = s;
                if (lastFit != std::u32string::npos && lastFit > b) e = lastFit;
            }
            lines.push_back({b, e, widthOf(b, e)});
            if (e >= end) break;
            b = e + 1;  // the space that broke the line is dropped
        }
        start = end + 1;
    }

    const float lineHeight = (atlas.ascent(face) - atlas.descent(face)) * pixelHeight * 1.1f;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Centres the block and steps down from its top to the first baseline. One line at pixelHeight
    // 20, ascent 0.8, descent -0.2 and box height 40: the line height is 22 and the baseline (40 +
    // 22) / 2 - 16.8 = 14.2.
    float baseline = (box.height + blockHeight) * 0.5f - atlas.ascent(face) * pixelHeight * 1.05f;
    for (const Line& line : lines) {
        // With a box width of 0, centred text starts at minus half its width and so straddles the
        // origin.
        float pen = align == TextAlign::Left     ? 0.0f
                    : align == TextAlign::Right  ? box.width - line.width
                                                 : (box.width - line.width) * 0.5f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas.glyph(face, letters[i]);
            if (g.visible)
                quads.push_back({pen + g.x0 * pixelHeight, baseline + g.y0 * pixelHeight, pen + g.x1 * pixelHeight,
                                 baseline + g.y1 * pixelHeight, g.u0, g.v0, g.u1, g.v1});
            pen += g.advance * pixelHeight;
            if (i + 1 < line.end) pen += atlas.kerning(face, letters[i], letters[i + 1]) * pixelHeight;
        }
        baseline -= lineHeight;
    }
    return quads;
}

}  // namespace rh::gfx
