// Arbitrary lines for the automation console of a headless game standing in the garage: no
// line may crash it, trip a sanitizer, or answer anything but one "ok" or "error" line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/SceneTable.h"
#include "fuzz/FuzzGame.h"

namespace {

// The city's scenes take a navigation bake to load; the scene traffic fuzzer drives them.
bool cheapScene(int buildIndex) {
    return buildIndex != rh::BuildIndex::kCity && buildIndex != rh::BuildIndex::kCityDriftCoins;
}

constexpr int kFrameBudget = 120;  // two seconds of game time per input

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rh::fuzz::FuzzGame game(cheapScene, kFrameBudget);
    if (!game.engine().loadNow(rh::Scenes::kMenuScene)) rh::fuzz::broken("setup", "the garage did not load");
    std::string_view lines(reinterpret_cast<const char*>(data), size);
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        if (!game.run(line)) break;
    }
    return 0;
}
