#pragma once
#include <variant>
#include <vector>

// Reading what a test bot has been sent: its inbox holds every server message in order.
namespace rh::test {

/// How many messages of kind M are in the inbox.
template <class M, class Message>
int countIn(const std::vector<Message>& inbox) {
    int n = 0;
    for (const auto& m : inbox) n += std::holds_alternative<M>(m);
    return n;
}

/// The latest message of kind M, or null.
template <class M, class Message>
const M* lastIn(const std::vector<Message>& inbox) {
    for (auto it = inbox.rbegin(); it != inbox.rend(); ++it)
        if (const M* m = std::get_if<M>(&*it)) return m;
    return nullptr;
}

}  // namespace rh::test
