#include "content/GarageMarks.h"

#include "content/CarModels.h"
#include "progress/CityManagerShared.h"

namespace rh {

void ChoiceMarks::mark() {
    const int chosen = choice ? choice() : -1;
    for (std::size_t i = 0; i < Marks.size(); ++i) Marks[i].setShown(static_cast<int>(i) == chosen);
}

void CarPaintSwatches::paint() {
    const int car = CityManagerShared::CarSelect;
    if (car == painted_) return;
    painted_ = car;
    const auto& paints = CarModels::bodyPaints(car);
    for (std::size_t i = 0; i < Swatches.size() && i < paints.size(); ++i) Swatches[i].setColor(paints[i]->color);
}

}  // namespace rh
