// roadhaven-bots: a load tool for the room server. N bot players in rooms of four each send their
// car's state 20 times a second; it prints the relay latency, the messages per second, and the
// server's CPU and memory per player. With no --server it forks its own servers (one per 4,000
// players, as one ENet host holds at most 4,095), all pinned to CPU 0.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/bots/BotHost.h"
#include "net/server/RoomServer.h"

namespace {

using namespace rh::net;
using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerServer = 4000;
constexpr int kBotsPerThread = 500;

struct Options {
    int players = 100;
    double hz = 20;
    double seconds = 10;
    std::string host;  // empty: servers of our own
    std::uint16_t port = 0;
};

std::uint32_t nowMicros() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

bool parseInt(std::string_view s, int low, int high, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= low && out <= high;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string_view v = argv[++i];
        int n = 0;
        if (a == "--players" && parseInt(v, 1, 100000, n)) {
            o.players = n;
        } else if (a == "--hz" && parseInt(v, 1, 120, n)) {
            o.hz = n;
        } else if (a == "--seconds" && parseInt(v, 1, 3600, n)) {
            o.seconds = n;
        } else if (a == "--server") {
            const std::size_t colon = v.rfind(':');
            if (colon == std::string_view::npos || !parseInt(v.substr(colon + 1), 1, 65535, n)) return false;
            o.host = std::string(v.substr(0, colon));
            o.port = static_cast<std::uint16_t>(n);
        } else {
            return false;
        }
    }
    return true;
}

/// A server process of our own: forked before any thread starts, pinned to CPU 0.
struct ServerProcess {
    pid_t pid = 0;
    std::uint16_t port = 0;
};

ServerProcess forkServer(int players) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(0, &cpus);
        sched_setaffinity(0, sizeof cpus, &cpus);
        ServerConfig config;
        config.bindAddress = "127.0.0.1";
        config.port = 0;
        config.maxPlayers = std::min(players + 16, 4095);
        config.connectionsPerAddress = config.maxPlayers;
        config.messagesPerSecond = 100;
        config.messageBurst = 200;
        std::string why;
        auto server = RoomServer::start(config, why);
        std::uint16_t port = server ? server->port() : 0;
        if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
        close(fds[1]);
        if (!server) _exit(1);
        static volatile sig_atomic_t stop = 0;
        signal(SIGTERM, [](int) { stop = 1; });
        while (!stop) server->service(1);
        _exit(0);
    }
    close(fds[1]);
    ServerProcess p{pid, 0};
    if (read(fds[0], &p.port, sizeof p.port) != sizeof p.port) p.port = 0;
    close(fds[0]);
    return p;
}

/// CPU seconds and resident kilobytes of a process, from /proc.
std::pair<double, long> usage(pid_t pid) {
    double cpu = 0;
    long rssKb = 0;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        std::vector<std::string> fields;
        while (rest >> field) fields.push_back(field);
        if (fields.size() > 13) cpu = (std::stod(fields[11]) + std::stod(fields[12])) / double(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stol(line.substr(6));
    return {cpu, rssKb};
}

/// One thread's bots: connect, say hello, take a seat in their room of four, create a car and
/// send its state at the given rate; relays that come back are timed.
struct BotThread {
    int first = 0, count = 0;
    std::vector<std::pair<std::string, std::uint16_t>> servers;  // bot i goes to servers[i / 4000]
    double hz = 20;
    std::atomic<int> seated{0};
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::uint32_t> latencies;
    std::uint64_t relays = 0, sent = 0;

    void run() {
        BotHost bots(count);
        bots.timeoutMinMs = 5000;  // a busy machine must not lose bots to its own slowness
        bots.timeoutMaxMs = 30000;
        std::vector<std::uint32_t> objects(static_cast<std::size_t>(count), 0);
        bots.onMessage = [&](int b, const ServerMessage& m) {
            if (const auto* c = std::get_if<ObjectCreated>(&m)) {
                if (c->request != 0) {
                    objects[static_cast<std::size_t>(b)] = c->object.id;
                    seated.fetch_add(1);
                }
            } else if (const auto* r = std::get_if<ObjectStateRelay>(&m)) {
                if (!measuring.load(std::memory_order_relaxed)) return;
                ++relays;
                latencies.push_back(nowMicros() - r->state.timeMs);
            }
        };
        std::vector<char> greeted(static_cast<std::size_t>(count), 0);
        const auto serverOf = [&](int i) -> const std::pair<std::string, std::uint16_t>& {
            return servers[static_cast<std::size_t>((first + i) / kPlayersPerServer)];
        };
        const auto interval = std::chrono::duration<double>(1.0 / hz);
        std::vector<Clock::time_point> nextSend(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            nextSend[static_cast<std::size_t>(i)] =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(interval * (double(i) / count));
        while (!stop.load()) {
            // A few connections at a time: a burst of thousands overflows the sockets' queues.
            for (int k = 0; k < 20 && bots.size() < count; ++k) {
                const auto& [host, port] = serverOf(bots.size());
                bots.connect(host, port);
            }
            bots.service(1);
            for (int i = 0; i < bots.size(); ++i) {
                auto& g = greeted[static_cast<std::size_t>(i)];
                if (bots.bot(i).gone && objects[static_cast<std::size_t>(i)] == 0) {
                    bots.reconnect(i, serverOf(i).first, serverOf(i).second);
                    g = 0;
                }
                if (g || !bots.bot(i).linked) continue;
                g = 1;
                const int global = first + i;
                bots.send(i, Hello{kProtocolVersion, kApplicationId, "Bot " + std::to_string(global), 0});
                bots.send(
                    i, JoinOrCreate{"Load " + std::to_string(global / kGameRoomPlayers), kGameRoomPlayers, true, true});
                bots.send(i, CreateObject{"Quanta Vehicles/Bot", {}, {}, 0, 1});
            }
            // Each bot sends at its own moment of the interval, as real players do.
            const auto now = Clock::now();
            const std::uint32_t t = nowMicros();
            for (int i = 0; i < bots.size(); ++i) {
                const std::uint32_t id = objects[static_cast<std::size_t>(i)];
                auto& due = nextSend[static_cast<std::size_t>(i)];
                if (id == 0 || now < due) continue;
                due = std::max(due + std::chrono::duration_cast<Clock::duration>(interval), now);
                bots.send(i, ObjectState{id, t, {float(i % 100), 0, float(i / 100)}, {}, {5, 0, 0}, 0}, false);
                if (measuring.load(std::memory_order_relaxed)) ++sent;
            }
        }
    }
};

double percentile(std::vector<std::uint32_t>& v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: roadhaven-bots --players N [--hz 20] [--seconds S] [--server HOST:PORT]\n";
        return 2;
    }
    std::vector<ServerProcess> processes;
    std::vector<std::pair<std::string, std::uint16_t>> servers;
    if (o.host.empty()) {
        for (int left = o.players; left > 0; left -= kPlayersPerServer) {
            ServerProcess p = forkServer(std::min(left, kPlayersPerServer));
            if (p.port == 0) {
                std::cerr << "roadhaven-bots: a server would not start\n";
                return 1;
            }
            processes.push_back(p);
            servers.emplace_back("127.0.0.1", p.port);
        }
    } else {
        servers.emplace_back(o.host, o.port);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long baseKb = 0;
    for (const auto& p : processes) baseKb += usage(p.pid).second;

    std::vector<std::unique_ptr<BotThread>> workers;
    for (int first = 0; first < o.players; first += kBotsPerThread) {
        auto w = std::make_unique<BotThread>();
        w->first = first;
        w->count = std::min(kBotsPerThread, o.players - first);
        w->servers = servers;
        w->hz = o.hz;
        workers.push_back(std::move(w));
    }
    std::vector<std::thread> threads;
    for (auto& w : workers) threads.emplace_back([&w] { w->run(); });

    // Everyone seated, or give up waiting after a while.
    const auto seatDeadline = Clock::now() + std::chrono::seconds(60);
    int seated = 0;
    while (Clock::now() < seatDeadline) {
        seated = 0;
        for (auto& w : workers) seated += w->seated.load();
        if (seated == o.players) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));

    double cpu0 = 0;
    for (const auto& p : processes) cpu0 += usage(p.pid).first;
    const auto start = Clock::now();
    for (auto& w : workers) w->measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    for (auto& w : workers) w->measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu1 = 0;
    long rssKb = 0;
    for (const auto& p : processes) {
        const auto [cpu, rss] = usage(p.pid);
        cpu1 += cpu;
        rssKb += rss;
    }
    for (auto& w : workers) w->stop = true;
    for (auto& t : threads) t.join();
    for (const auto& p : processes) {
        kill(p.pid, SIGTERM);
        waitpid(p.pid, nullptr, 0);
    }

    std::vector<std::uint32_t> latencies;
    std::uint64_t relays = 0, sent = 0;
    for (auto& w : workers) {
        latencies.insert(latencies.end(), w->latencies.begin(), w->latencies.end());
        relays += w->relays;
        sent += w->sent;
    }
    std::printf("players %d seated %d servers %zu hz %.0f seconds %.1f\n", o.players, seated, servers.size(), o.hz,
                elapsed);
    std::printf("sent %.0f msg/s, relayed %.0f msg/s\n", double(sent) / elapsed, double(relays) / elapsed);
    std::printf("relay latency p50 %.2f ms p99 %.2f ms\n", percentile(latencies, 0.50), percentile(latencies, 0.99));
    if (processes.empty()) {
        std::printf("server cpu and memory: not measured (a server of another process)\n");
    } else {
        std::printf("server cpu %.0f%% of one core, memory %ld KiB base + %.2f KiB per player\n",
                    100.0 * (cpu1 - cpu0) / elapsed, baseKb, double(rssKb - baseKb) / std::max(1, seated));
    }
    return seated == o.players ? 0 : 1;
}
