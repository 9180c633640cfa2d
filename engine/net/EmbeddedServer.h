#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rh {

/// The game's own room server on 127.0.0.1, for online play with no server set. It belongs to
/// the process, not to a scene or an engine: started once, it serves on its own thread until
/// the game quits. Its log lines wait here until the main thread takes them.
class EmbeddedServer {
public:
    enum class Outcome { Started, AlreadyRunning, PortTaken };

    /// Starts the server on port unless this process already runs one. When the port is taken
    /// another game on this machine (most likely) serves it, and the caller connects there.
    static Outcome ensure(std::uint16_t port);
    /// The port of this process's server, 0 when it runs none.
    [[nodiscard]] static std::uint16_t port();
    /// Log lines the server wrote since the last call.
    [[nodiscard]] static std::vector<std::string> takeLog();
};

}  // namespace rh
