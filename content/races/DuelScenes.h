#pragma once

namespace rh {

/// The career's three races against a computer car.
void buildDuel1Scene();
void buildDuel2Scene();
void buildDuel3Scene();

}  // namespace rh
