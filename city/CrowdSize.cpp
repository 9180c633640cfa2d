/*
 * Holds the crowd size as two process-wide numbers, which the console command changes through the
 * same clamped setter as other callers.
 */
#include "city/CrowdSize.h"

#include <algorithm>

#include "platform/ConsoleCommand.h"
#include "platform/FieldText.h"

namespace rh::CrowdSize {
namespace {

int people_ = kDefaultPeople;
int cars_ = kDefaultCars;

}  // namespace

int people() { return people_; }
int cars() { return cars_; }

void set(int people, int cars) {
    // A request for -5 becomes 0, and 25000 becomes 20000.
    people_ = std::clamp(people, 0, kMostPeople);
    cars_ = std::clamp(cars, 0, kMostCars);
}

std::string answer(std::string_view arguments) {
    const std::string_view peopleWord = nextWord(arguments);
    const std::string_view carsWord = nextWord(arguments);
    // Cars starts from the current count, so "500" alone changes the people and keeps the traffic.
    long long people = 0, cars = cars_;
    if (peopleWord.empty() || !arguments.empty() || !parseNumber(peopleWord, people) ||
        (!carsWord.empty() && !parseNumber(carsWord, cars)) || people < 0 || cars < 0)
        return "error usage: crowd <people> [cars]";
    set(static_cast<int>(std::min<long long>(people, kMostPeople)), static_cast<int>(std::min<long long>(cars, kMostCars)));
    return "ok";
}

}  // namespace rh::CrowdSize
