#pragma once

namespace rh {

/// The three races against the clock, saved as "Race1" to "Race3".
void buildTimeTrial1Scene();
void buildTimeTrial2Scene();
void buildTimeTrial3Scene();

}  // namespace rh
