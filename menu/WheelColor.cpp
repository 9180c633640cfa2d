/*
 * Sets the shared wheel colour index and touches no renderer; WheelColorControl picks the new
 * value up in its next frame.
 */
#include "menu/WheelColor.h"

#include "menu/WheelColorControl.h"

namespace rh {

void WheelColor::c1() { WheelColorControl::BDcolor = 0; }
void WheelColor::c2() { WheelColorControl::BDcolor = 1; }
void WheelColor::c3() { WheelColorControl::BDcolor = 2; }
void WheelColor::c4() { WheelColorControl::BDcolor = 3; }
void WheelColor::c5() { WheelColorControl::BDcolor = 4; }
void WheelColor::c6() { WheelColorControl::BDcolor = 5; }
void WheelColor::c7() { WheelColorControl::BDcolor = 6; }
void WheelColor::c8() { WheelColorControl::BDcolor = 7; }
void WheelColor::c9() { WheelColorControl::BDcolor = 8; }
void WheelColor::c10() { WheelColorControl::BDcolor = 9; }
void WheelColor::c11() { WheelColorControl::BDcolor = 10; }
void WheelColor::c12() { WheelColorControl::BDcolor = 11; }

void WheelColor::NextColor() {
    std::int32_t& index = WheelColorControl::BDcolor;
    // With EndValue 11, index 10 becomes 11 and 11 becomes 0. An index already above EndValue also
    // goes back to 0.
    if (index < EndValue) index = index + 1;
    else index = 0;
}

}  // namespace rh
