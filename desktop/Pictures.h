#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rh::gfx {

/// RGBA pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct UvRect {
    float u0, v0, u1, v1;
};

/// The pictures a UiImage can name in its sprite field, white on clear so the image's colour
/// tints them: "circle", "ring", "arrow-left", "arrow-right", "arrow-up", "arrow-down",
/// "steering-wheel", "pedal", "pedal-throttle", "pedal-brake", "joystick-base", "joystick-knob", "coin", "heart", "crosshair",
/// "lock", "star", "pause", "play", "check", "close", "car", "gradient", "glow".
class PictureAtlas {
public:
    static constexpr int kCell = 128;
    PictureAtlas();
    [[nodiscard]] const Image& image() const { return image_; }
    /// Where the named picture sits in the atlas; none for a name it does not have.
    [[nodiscard]] std::optional<UvRect> find(std::string_view name) const;
    [[nodiscard]] static const std::vector<std::string_view>& names();

private:
    Image image_;
};

/// A surface texture a Material can name, greyscale detail that the material's colour tints:
/// "checker", "grid", "asphalt", "concrete", "grass", "bricks", "windows", "wood", "sand",
/// "stripes", "noise", and the world's own looks (desktop/SurfaceLooks.h). tileMetres is how
/// far one repeat stretches on a surface. The alpha channel says how much the material's colour
/// tints a texel: walls take it, glass and doors keep their own colour.
struct SurfaceTexture {
    Image image;
    float tileMetres = 1;
    /// Metres repeats the texture every tileMetres along the surface. Facade fits whole bays of
    /// tileMetres across each wall of a box and whole storeys of storeyMetres up it; its image
    /// holds three cells stacked, top first: the ground floor, the upper storeys, the roof.
    enum class Mapping { Metres, Facade } mapping = Mapping::Metres;
    float storeyMetres = 3.4f;
};
[[nodiscard]] std::optional<SurfaceTexture> makeSurfaceTexture(std::string_view name);
[[nodiscard]] const std::vector<std::string_view>& surfaceTextureNames();

}  // namespace rh::gfx
