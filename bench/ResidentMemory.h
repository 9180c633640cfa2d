#pragma once
#include <fstream>
#include <string>
#include <utility>

namespace rh::bench {

/// Resident and peak resident memory of this process, in MiB.
inline std::pair<double, double> residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double rss = 0, peak = 0;
    while (status >> key) {
        double kib = 0;
        if (key == "VmRSS:" && status >> kib) rss = kib / 1024;
        else if (key == "VmHWM:" && status >> kib) peak = kib / 1024;
    }
    return {rss, peak};
}

}  // namespace rh::bench
