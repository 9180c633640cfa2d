#pragma once
#include <string_view>

namespace rh {

/// A gameplay scene that is not built yet: its title, a "Coming soon" panel and a button back
/// to the menu.
void buildComingSoonScene(std::string_view title);

}  // namespace rh
