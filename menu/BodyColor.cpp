/*
 * Chooses the body colour by writing the one static index, BodyColorControl::BDcolor, and does no
 * painting itself. The numbered methods store their number less one, so c1 gives 0 and c12 gives
 * 11, while the two stepping methods move through 0 to EndValue and wrap at both ends.
 */
#include "menu/BodyColor.h"

#include "menu/BodyColorControl.h"

namespace rh {

void BodyColor::c1() { BodyColorControl::BDcolor = 0; }
void BodyColor::c2() { BodyColorControl::BDcolor = 1; }
void BodyColor::c3() { BodyColorControl::BDcolor = 2; }
void BodyColor::c4() { BodyColorControl::BDcolor = 3; }
void BodyColor::c5() { BodyColorControl::BDcolor = 4; }
void BodyColor::c6() { BodyColorControl::BDcolor = 5; }
void BodyColor::c7() { BodyColorControl::BDcolor = 6; }
void BodyColor::c8() { BodyColorControl::BDcolor = 7; }
void BodyColor::c9() { BodyColorControl::BDcolor = 8; }
void BodyColor::c10() { BodyColorControl::BDcolor = 9; }
void BodyColor::c11() { BodyColorControl::BDcolor = 10; }
void BodyColor::c12() { BodyColorControl::BDcolor = 11; }

// At EndValue the next step is 0, and so it is for an index beyond EndValue.
void BodyColor::NextColor() {
    std::int32_t& index = BodyColorControl::BDcolor;
    if (index < EndValue) index = index + 1;
    else index = 0;
}

void BodyColor::BackColor() {
    std::int32_t& index = BodyColorControl::BDcolor;
    if (index > 0) index = index - 1;
    else index = EndValue;
}

}  // namespace rh
