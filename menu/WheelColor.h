#pragma once
#include <cstdint>

#include "platform/Component.h"

namespace rh {

/// The wheel colour buttons: twelve direct choices and stepping to the next colour.
class WheelColor : public Component {
public:
    std::int32_t EndValue = 11;  ///< the highest index stepping reaches before it wraps to 0

    void c1();
    void c2();
    void c3();
    void c4();
    void c5();
    void c6();
    void c7();
    void c8();
    void c9();
    void c10();
    void c11();
    void c12();
    void NextColor();
};

}  // namespace rh
