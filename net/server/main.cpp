// roadhaven-server: the room server for online play, on a host of its own.
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "net/server/RoomServer.h"

namespace {

// The handler does nothing but set this flag, as little else is allowed inside a signal handler.
// The main loop reads it between calls to service, so a stop waits for the current call to return.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}

constexpr std::string_view kUsage =
    "usage: roadhaven-server [--port N] [--max-players N] [--bind ADDRESS] [--per-address N] [--relay-tick MS]\n"
    "                        [--redis HOST:PORT --public-address HOST:PORT [--cluster-secret-file PATH]\n"
    "                         [--redis-password-file PATH]]\n"
    "  --relay-tick MS: car states are passed on at each room's tick of MS milliseconds (default\n"
    "  1000/60), those for one player in one datagram; 0 passes each on at once. Everything else\n"
    "  goes at once.\n"
    "  The cluster's ticket secret is the first line of PATH, or ROADHAVEN_CLUSTER_SECRET; with\n"
    "  neither, the first server of the cluster makes a random one and keeps it in Redis.\n"
    "  Redis's password (requirepass) is the first line of its PATH, or ROADHAVEN_REDIS_PASSWORD.\n";

/// The first line of a file, empty when there is none.
bool firstLine(const char* path, std::string& out) {
    std::ifstream file(path);
    // A file that cannot be opened, an empty file and an empty first line all count as failure;
    // getline leaves the line's newline out.
    return file && std::getline(file, out) && !out.empty();
}

// Takes the whole text as a decimal number within low to high, both included. out may be written
// even when the answer is false: "70000" against 65535 leaves 70000 there, so callers use it only
// on true.
bool number(std::string_view text, int low, int high, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= low && out <= high;
}

/// HOST:PORT, with a port of 1 to 65535.
bool hostAndPort(std::string_view text, std::string& host, std::uint16_t& port) {
    // Splits at the last colon, so a host may hold colons itself: "[::1]:7000" gives "[::1]" and
    // 7000. An empty host is refused, and host and port are written only once both parts have
    // passed.
    const auto colon = text.rfind(':');
    int n = 0;
    if (colon == std::string_view::npos || colon == 0 || !number(text.substr(colon + 1), 1, 65535, n)) return false;
    host = std::string(text.substr(0, colon));
    port = static_cast<std::uint16_t>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    rh::net::ServerConfig config;
    // Options come in pairs of name and value. Each branch tests the value within its condition,
    // so a missing or unfit one, such as --port 70000, matches no branch and ends in the last else
    // with the usage text and exit code 2. --redis has an empty branch because hostAndPort has
    // already stored its result.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        int n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--port" && hasValue && number(argv[i + 1], 1, 65535, n)) {
            config.port = static_cast<std::uint16_t>(n);
        } else if (a == "--max-players" && hasValue && number(argv[i + 1], 1, 4095, n)) {
            config.maxPlayers = n;
        } else if (a == "--per-address" && hasValue && number(argv[i + 1], 1, 4095, n)) {
            config.connectionsPerAddress = n;
        } else if (a == "--relay-tick" && hasValue && number(argv[i + 1], 0, 1000, n)) {
            // Whole milliseconds become seconds, 16 giving 0.016. The default of 1/60 s is no
            // whole number of milliseconds, so it is had only by leaving the option out.
            config.relayTickSeconds = n / 1000.0;
        } else if (a == "--bind" && hasValue) {
            config.bindAddress = argv[i + 1];
        } else if (a == "--redis" && hasValue &&
                   hostAndPort(argv[i + 1], config.cluster.redisHost, config.cluster.redisPort)) {
        } else if (a == "--public-address" && hasValue) {
            // Parsed only to check its form; the setting keeps the address as one string.
            std::string host;
            std::uint16_t port = 0;
            if (!hostAndPort(argv[i + 1], host, port)) {
                std::cerr << kUsage;
                return 2;
            }
            config.cluster.publicAddress = argv[i + 1];
        } else if (a == "--cluster-secret-file" && hasValue) {
            if (!firstLine(argv[i + 1], config.cluster.secret)) {
                std::cerr << "roadhaven-server: cannot read a secret from " << argv[i + 1] << "\n";
                return 2;
            }
        } else if (a == "--redis-password-file" && hasValue) {
            if (!firstLine(argv[i + 1], config.cluster.redisPassword)) {
                std::cerr << "roadhaven-server: cannot read a password from " << argv[i + 1] << "\n";
                return 2;
            }
        } else {
            std::cerr << kUsage;
            return 2;
        }
        // Steps over the value; each branch that gets here has used one.
        ++i;
    }
    // Both sides are yes-or-no values, so this refuses a cluster without a public address as well
    // as a public address without a cluster.
    if (config.cluster.enabled() != !config.cluster.publicAddress.empty()) {
        std::cerr << "roadhaven-server: --redis and --public-address go together\n" << kUsage;
        return 2;
    }
    // The environment fills in only what no file has given, so a secret or password file wins over
    // its variable.
    if (const char* secret = std::getenv("ROADHAVEN_CLUSTER_SECRET"); secret && config.cluster.secret.empty())
        config.cluster.secret = secret;
    if (const char* password = std::getenv("ROADHAVEN_REDIS_PASSWORD");
        password && *password && config.cluster.redisPassword.empty())
        config.cluster.redisPassword = password;
    config.log = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Standard output is usually held back in a buffer when it goes to a file or pipe;
        // flushing shows each line at once.
        std::fflush(stdout);
    };
    std::string why;
    // start takes its config by value and gets a copy, so config.log and config.cluster can still
    // be used below.
    auto server = rh::net::RoomServer::start(config, why);
    if (!server) {
        std::cerr << "roadhaven-server: " << why << "\n";
        return 1;
    }
    if (config.cluster.enabled() && config.cluster.secret.empty())
        config.log("SERVER: no cluster secret set; using the cluster's random one kept in Redis");
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    while (!stopRequested) server->service(20);
    // Gives connections up to half a second to close before the server is destroyed.
    server->shutdown(500);
    return 0;
}
