#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/Pictures.h"

namespace rh::gfx {

/// The world's own surface textures, painted once in code when a scene first shows them:
/// "asphalt-worn", "slabs", "lawn", "paving", "bark", "leaves", "hedge", "roof",
/// "facade-flats", "facade-office", "facade-shops", and "clouds" for the sky.
/// Every one tiles without a seam, and the same name always paints the same pixels.
[[nodiscard]] std::optional<SurfaceTexture> makeLookTexture(std::string_view name);
[[nodiscard]] const std::vector<std::string_view>& lookTextureNames();

}  // namespace rh::gfx
