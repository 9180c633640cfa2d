#pragma once
#include <algorithm>

namespace rh::net {

/// Messages per second a client may send: a burst, then a steady rate. Going on sending into
/// an empty bucket digs a debt; a debt as deep as the burst is abuse.
class TokenBucket {
public:
    enum class Verdict { Take, Drop, Abuse };

    TokenBucket(double perSecond, double burst) : rate_(perSecond), burst_(burst), tokens_(burst) {}

    Verdict take(double now) {
        tokens_ = std::min(burst_, tokens_ + rate_ * std::max(0.0, now - last_));
        last_ = now;
        tokens_ -= 1.0;
        if (tokens_ >= 0.0) return Verdict::Take;
        if (tokens_ <= -burst_) return Verdict::Abuse;
        return Verdict::Drop;
    }

private:
    double rate_, burst_, tokens_;
    double last_ = 0;
};

}  // namespace rh::net
