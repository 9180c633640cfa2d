#pragma once

namespace rh {

/// The career's three parking levels, each tighter than the last; the third is parked in reverse.
void buildParking1Scene();
void buildParking2Scene();
void buildParking3Scene();

}  // namespace rh
