#pragma once
#include <cstdint>
#include <string>

namespace rh {

/// A coin balance as the game shows it: "$" and the digits, with one comma before the last
/// three digits from 1,000 to 999,999 ($999, $1,000, $999,999, then $1000000 again).
[[nodiscard]] std::string moneyText(std::int32_t balance);

}  // namespace rh
