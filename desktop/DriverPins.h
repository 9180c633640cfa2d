#pragma once

namespace rh::gfx {

/// Under AddressSanitizer, keeps the graphics and sound drivers that SDL and libglvnd load and
/// unload resident, so what they allocate stays reachable instead of being reported as leaks
/// from an unknown module. Does nothing in other builds.
void pinGraphicsDrivers();

}  // namespace rh::gfx
