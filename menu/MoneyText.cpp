/*
 * Formats a balance by cutting its digits before the last three: 25000 gives "$25,000".
 */
#include "menu/MoneyText.h"

namespace rh {

std::string moneyText(std::int32_t balance) {
    const std::string digits = std::to_string(balance);
    if (balance < 1000 || balance >= 1000000) return "$" + digits;
    return "$" + digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3);
}

}  // namespace rh
