#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/UiImage.h"

// The garage's own glue: which button of a row is the current choice, and the body paint
// swatches in the order of the car on show.
namespace rh {

/// Marks the current choice of a row of buttons: mark i shows while the row's choice is i,
/// every other mark hides (a choice outside the row shows none).
class ChoiceMarks : public Component {
public:
    std::vector<ObjectRef> Marks;
    std::function<int()> choice;  ///< the row's current choice, read every frame

    void onStart() override { mark(); }
    void onFrame() override { mark(); }

private:
    void mark();
};

/// The body paint swatches show the paints of the car on show, in its own order: swatch i
/// paints the car as body colour i does.
class CarPaintSwatches : public Component {
public:
    std::vector<ImageRef> Swatches;

    void onStart() override { paint(); }
    void onFrame() override { paint(); }

private:
    void paint();
    int painted_ = -1;  ///< the car whose paints the swatches show
};

}  // namespace rh
