#pragma once
#include "platform/Navigation.h"

// What each stretch of the city's ground is to the navigation mesh: one-way lanes on each side
// of every street, crossroads open to every way, zebra crossings, pavements and the park. Cars
// and people choose by these where they may go.
namespace rh::StreetAreas {

/// Where traffic may drive: lanes, crossroads and the crossings over them.
inline constexpr NavAreaMask kTraffic = kNavLanes | navAreaBit(NavArea::Road) | navAreaBit(NavArea::Crossing);
/// Where people may walk: everything off the road, and the road only at its crossings.
inline constexpr NavAreaMask kWalkers = navAreaBit(NavArea::Ground) | navAreaBit(NavArea::Pavement) |
                                        navAreaBit(NavArea::Park) | navAreaBit(NavArea::Crossing);

/// Lays the area volumes over the streets and blocks of the city's layout.
void mark();

}  // namespace rh::StreetAreas
