// roadhaven-bots: a load tool for the room server. N bot players in rooms of four each send their
// car's state 20 times a second; it prints the relay latency, the messages per second, and the
// server's CPU and memory per player. With no --server it forks its own servers (one per 4,000
// players, as one ENet host holds at most 4,095), pinned to CPU 0 or to the --server-cpus given
// (one each, round the list). With --cluster N and
// --redis HOST:PORT it forks N servers sharing one lobby in that Redis instead: the bots join
// random through any of them, follow the handovers, and it also prints the joins per second and
// the lobby's room list latency.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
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
// At least this many threads of bots, however few players: a thread's bots that are due send in
// one burst, and a server wakes once per burst, so the number of threads (not of players) sets
// how often a server wakes. With as many threads for any number of players, one server and
// each server of a cluster hear their players in the same way.
constexpr int kMinBotThreads = 8;
// Seconds the lobby is timed for, after the players' figures.
constexpr double kLobbySeconds = 5;
constexpr int kJoiningAtOnce = 2;  // per thread of bots, in a cluster

struct Options {
    int players = 100;
    double hz = 20;
    double seconds = 10;
    std::string host;  // empty: servers of our own
    std::uint16_t port = 0;
    int cluster = 0;  // servers in a cluster on Redis, 0: none
    std::string redisHost;
    std::uint16_t redisPort = 0;
    std::vector<int> serverCpus{0};  // server k runs on serverCpus[k % size]
    int relayTickMs = -1;             // the servers' tick; -1: their default
};

std::uint32_t nowMicros() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

/// A well mixed number for n (splitmix64's finaliser).
std::uint64_t spread(std::uint64_t n) {
    n += 0x9e3779b97f4a7c15ull;
    n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ull;
    n = (n ^ (n >> 27)) * 0x94d049bb133111ebull;
    return n ^ (n >> 31);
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
        } else if (a == "--cluster" && parseInt(v, 1, 64, n)) {
            o.cluster = n;
        } else if (a == "--server-cpus") {
            o.serverCpus.clear();
            for (std::string_view rest = v; !rest.empty();) {
                const std::size_t comma = rest.find(',');
                if (!parseInt(rest.substr(0, comma), 0, CPU_SETSIZE - 1, n)) return false;
                o.serverCpus.push_back(n);
                rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            }
            if (o.serverCpus.empty()) return false;
        } else if (a == "--relay-tick" && parseInt(v, 0, 1000, n)) {
            o.relayTickMs = n;
        } else if (a == "--redis") {
            const std::size_t colon = v.rfind(':');
            if (colon == std::string_view::npos || !parseInt(v.substr(colon + 1), 1, 65535, n)) return false;
            o.redisHost = std::string(v.substr(0, colon));
            o.redisPort = static_cast<std::uint16_t>(n);
        } else {
            return false;
        }
    }
    return o.cluster == 0 || (o.redisPort != 0 && o.host.empty());
}

/// A free UDP port on loopback, for a cluster server that must know its address before it starts.
std::uint16_t freeUdpPort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

/// What a forked server tells its parent while it runs, in memory both share.
struct ServerCounters {
    std::atomic<std::uint64_t> datagrams{0}, relayed{0};
};

/// A server process of our own: forked before any thread starts, pinned to one CPU.
struct ServerProcess {
    pid_t pid = 0;
    std::uint16_t port = 0;
    ServerCounters* counters = nullptr;
};

ServerProcess forkServer(int players, int cpu, const Options& o) {
    const std::uint16_t chosen = o.cluster > 0 ? freeUdpPort() : 0;
    void* shared = mmap(nullptr, sizeof(ServerCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return {};
    auto* counters = new (shared) ServerCounters;
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(cpu, &cpus);
        sched_setaffinity(0, sizeof cpus, &cpus);
        ServerConfig config;
        config.bindAddress = "127.0.0.1";
        config.port = chosen;
        if (o.cluster > 0) {
            config.cluster.redisHost = o.redisHost;
            config.cluster.redisPort = o.redisPort;
            config.cluster.publicAddress = "127.0.0.1:" + std::to_string(chosen);
        }
        config.maxPlayers = std::min(players + 16, 4095);
        config.connectionsPerAddress = config.maxPlayers;
        config.messagesPerSecond = 100;
        config.messageBurst = 200;
        if (o.relayTickMs >= 0) config.relayTickSeconds = o.relayTickMs / 1000.0;
        std::string why;
        auto server = RoomServer::start(config, why);
        std::uint16_t port = server ? server->port() : 0;
        if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
        close(fds[1]);
        if (!server) _exit(1);
        static volatile sig_atomic_t stop = 0;
        signal(SIGTERM, [](int) { stop = 1; });
        // As roadhaven-server runs it: traffic wakes it at once, the timeout only paces its timers.
        auto lastCount = Clock::now();
        while (!stop) {
            server->service(20);
            if (Clock::now() - lastCount < std::chrono::milliseconds(250)) continue;
            lastCount = Clock::now();
            const ServerStats st = server->stats();
            counters->datagrams.store(st.datagrams, std::memory_order_relaxed);
            counters->relayed.store(st.relayed, std::memory_order_relaxed);
        }
        // Out of the cluster at once, so the next run's bots are not sent to a server that is gone.
        server->shutdown(200);
        _exit(0);
    }
    close(fds[1]);
    ServerProcess p{pid, 0, counters};
    if (read(fds[0], &p.port, sizeof p.port) != sizeof p.port) p.port = 0;
    close(fds[0]);
    return p;
}

/// CPU seconds and resident kilobytes of a process, from /proc: all of it, and the part that is
/// the process's own (heap and stacks) rather than pages of its program and libraries, which
/// the first player's messages fault in once and which every process running them shares.
struct Usage {
    double cpu = 0;
    long rssKb = 0;
    long anonKb = 0;
};

Usage usage(pid_t pid) {
    double cpu = 0;
    long rssKb = 0, anonKb = 0;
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
        if (line.rfind("VmRSS:", 0) == 0) {
            rssKb = std::stol(line.substr(6));
        } else if (line.rfind("RssAnon:", 0) == 0) {
            anonKb = std::stol(line.substr(8));
        }
    return {cpu, rssKb, anonKb};
}

/// One thread's bots: connect, say hello, take a seat in their room of four, create a car and
/// send its state at the given rate; relays that come back are timed.
struct BotThread {
    // Bot i is player first + i * stride: the players of one room are dealt out over the
    // threads, so room-mates never send in one thread's burst (they do not sit at one phone).
    int first = 0, count = 0, stride = 1;
    [[nodiscard]] int global(int i) const { return first + i * stride; }
    std::vector<std::pair<std::string, std::uint16_t>> servers;  // bot i goes to servers[i / 4000]
    bool cluster = false;  // bot i goes to servers[i % N], joins random and follows handovers
    double hz = 20;
    std::vector<double> joinSeconds;  // from asking for a room to being in it
    int failures = 0;
    Clock::time_point lastSeated{};
    std::atomic<int> seated{0};
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::uint32_t> latencies;
    std::uint64_t relays = 0, sent = 0;

    void run() {
        BotHost bots(cluster ? 2 * count : count);  // a handover dials while the old goodbye goes out
        bots.timeoutMinMs = 5000;  // a busy machine must not lose bots to its own slowness
        bots.timeoutMaxMs = 30000;
        std::vector<std::uint32_t> objects(static_cast<std::size_t>(count), 0);
        std::vector<std::optional<Handover>> handovers(static_cast<std::size_t>(count));
        std::vector<char> following(static_cast<std::size_t>(count), 0);
        std::vector<Clock::time_point> asked(static_cast<std::size_t>(count));
        int joining = 0;
        bots.onMessage = [&](int b, const ServerMessage& m) {
            const auto i = static_cast<std::size_t>(b);
            if (const auto* c = std::get_if<ObjectCreated>(&m)) {
                if (c->request != 0) {
                    objects[i] = c->object.id;
                    seated.fetch_add(1);
                }
            } else if (const auto* h = std::get_if<Handover>(&m)) {
                handovers[i] = *h;
            } else if (std::holds_alternative<JoinRandomFailed>(m) && cluster) {
                // As the game does: no room with a seat anywhere, so a room of its own.
                bots.send(b, JoinOrCreate{"Load " + std::to_string(global(b)), kGameRoomPlayers, true, true});
            } else if (const auto* f = std::get_if<OperationFailed>(&m); f && cluster) {
                if (failures++ < 5) std::fprintf(stderr, "roadhaven-bots: %s: %s\n", f->operation.c_str(), f->reason.c_str());
                if (f->operation != "create object") bots.send(b, JoinRandom{});
            } else if (std::holds_alternative<RoomJoined>(m)) {
                joinSeconds.push_back(std::chrono::duration<double>(Clock::now() - asked[i]).count());
                joining = std::max(0, joining - 1);
                lastSeated = Clock::now();
                if (cluster) bots.send(b, CreateObject{"Quanta Vehicles/Bot", {}, {}, 0, 1});
            } else if (const auto* r = std::get_if<ObjectStateRelay>(&m)) {
                if (!measuring.load(std::memory_order_relaxed)) return;
                ++relays;
                latencies.push_back(nowMicros() - r->state.timeMs);
            }
        };
        std::vector<char> greeted(static_cast<std::size_t>(count), 0);
        const auto serverOf = [&](int i) -> const std::pair<std::string, std::uint16_t>& {
            if (cluster) return servers[static_cast<std::size_t>(global(i)) % servers.size()];
            return servers[static_cast<std::size_t>(global(i) / kPlayersPerServer)];
        };
        const auto interval = std::chrono::duration<double>(1.0 / hz);
        std::vector<Clock::time_point> nextSend(static_cast<std::size_t>(count));
        // Each bot at its own moment of the interval, unrelated to its room-mates' (the bots of one
        // room are neighbours in number): players of a room do not send in step, so the server
        // cannot fold three relays to one player into one datagram. The moment is a hash of the
        // bot's number: a multiple of it would put neighbours a fixed step apart, so a room of
        // neighbours would send within a few milliseconds and fold better than a room that join
        // random filled.
        for (int i = 0; i < count; ++i) {
            const long phase = static_cast<long>(spread(static_cast<std::uint64_t>(global(i))) % 1000);
            nextSend[static_cast<std::size_t>(i)] =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(interval * (double(phase) / 1000));
        }
        while (!stop.load()) {
            // A few connections at a time: a burst of thousands overflows the sockets' queues.
            for (int k = 0; k < 20 && bots.size() < count; ++k) {
                const auto& [host, port] = serverOf(bots.size());
                bots.connect(host, port);
            }
            bots.service(1);
            for (int i = 0; i < bots.size(); ++i) {
                auto& g = greeted[static_cast<std::size_t>(i)];
                if (auto& h = handovers[static_cast<std::size_t>(i)]; h && !following[static_cast<std::size_t>(i)]) {
                    // The room is on another server: go there and show the ticket.
                    following[static_cast<std::size_t>(i)] = 1;
                    const std::size_t colon = h->address.rfind(':');
                    bots.disconnect(i);
                    bots.reconnect(i, h->address.substr(0, colon),
                                   static_cast<std::uint16_t>(std::stoi(h->address.substr(colon + 1))));
                    g = 0;
                    continue;
                }
                if (bots.bot(i).gone && objects[static_cast<std::size_t>(i)] == 0 && !following[static_cast<std::size_t>(i)]) {
                    bots.reconnect(i, serverOf(i).first, serverOf(i).second);
                    g = 0;
                }
                if (g || !bots.bot(i).linked) continue;
                // A cluster's bots arrive a few at a time, as players do, so the rooms fill up.
                if (cluster && !following[static_cast<std::size_t>(i)] && joining >= kJoiningAtOnce) continue;
                if (cluster && !following[static_cast<std::size_t>(i)]) ++joining;
                g = 1;
                const int player = global(i);
                bots.send(i, Hello{kProtocolVersion, kApplicationId, "Bot " + std::to_string(player), 0});
                if (!following[static_cast<std::size_t>(i)]) asked[static_cast<std::size_t>(i)] = Clock::now();
                if (cluster) {
                    const auto& h = handovers[static_cast<std::size_t>(i)];
                    if (h) {
                        bots.send(i, JoinWithTicket{h->room, h->ticket});
                    } else {
                        bots.send(i, JoinRandom{});
                    }
                    continue;
                }
                bots.send(
                    i, JoinOrCreate{"Load " + std::to_string(player / kGameRoomPlayers), kGameRoomPlayers, true, true});
                bots.send(i, CreateObject{"Quanta Vehicles/Bot", {}, {}, 0, 1});
            }
            // Each bot sends at its own moment of the interval, as real players do.
            const auto now = Clock::now();
            const std::uint32_t t = nowMicros();
            for (int i = 0; i < bots.size(); ++i) {
                const std::uint32_t id = objects[static_cast<std::size_t>(i)];
                auto& due = nextSend[static_cast<std::size_t>(i)];
                if (id == 0 || now < due) continue;
                // The next moment of the bot's own beat, however late this one was (a bot seated
                // late keeps its moment rather than taking the moment it was seated).
                const auto step = std::chrono::duration_cast<Clock::duration>(interval);
                due += step;
                if (due <= now) due += step * ((now - due) / step + 1);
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
        std::cerr << "usage: roadhaven-bots --players N [--hz 20] [--seconds S] [--server HOST:PORT]\n"
                     "                      [--cluster N --redis HOST:PORT] [--server-cpus 0,1,...] [--relay-tick MS]\n";
        return 2;
    }
    std::vector<ServerProcess> processes;
    std::vector<std::pair<std::string, std::uint16_t>> servers;
    if (o.cluster > 0) {
        for (int k = 0; k < o.cluster; ++k) {
            // Sized as a host is for its share, with room for uneven rooms and for the players
            // it hands over who are still saying goodbye. ENet walks every peer slot on every
            // service, so a server sized for the whole cluster pays for slots it never fills.
            const int share = o.players / o.cluster * 3 / 2 + 64;
            ServerProcess p = forkServer(share, o.serverCpus[processes.size() % o.serverCpus.size()], o);
            if (p.port == 0) {
                std::cerr << "roadhaven-bots: a server would not start\n";
                return 1;
            }
            processes.push_back(p);
            servers.emplace_back("127.0.0.1", p.port);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // every server registered in Redis
    } else if (o.host.empty()) {
        for (int left = o.players; left > 0; left -= kPlayersPerServer) {
            ServerProcess p =
                forkServer(std::min(left, kPlayersPerServer), o.serverCpus[processes.size() % o.serverCpus.size()], o);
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
    // The base: what the servers hold once started, with nobody connected.
    long baseKb = 0, baseAnonKb = 0;
    for (const auto& p : processes) {
        const Usage u = usage(p.pid);
        baseKb += u.rssKb;
        baseAnonKb += u.anonKb;
    }

    std::vector<std::unique_ptr<BotThread>> workers;
    const int threadCount = std::min(o.players, std::max(kMinBotThreads, (o.players + kBotsPerThread - 1) / kBotsPerThread));
    for (int first = 0; first < threadCount; ++first) {
        auto w = std::make_unique<BotThread>();
        w->first = first;
        w->stride = threadCount;
        w->count = (o.players - first + threadCount - 1) / threadCount;
        w->servers = servers;
        w->cluster = o.cluster > 0;
        w->hz = o.hz;
        workers.push_back(std::move(w));
    }
    std::vector<std::thread> threads;
    for (auto& w : workers) threads.emplace_back([&w] { w->run(); });

    const auto joinStart = Clock::now();
    // Everyone seated, or give up waiting after a while.
    const auto seatDeadline = Clock::now() + std::chrono::seconds(60);
    int seated = 0;
    while (Clock::now() < seatDeadline) {
        seated = 0;
        for (auto& w : workers) seated += w->seated.load();
        if (seated == o.players) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Clock::time_point lastSeated = joinStart;
    for (auto& w : workers) lastSeated = std::max(lastSeated, w->lastSeated);
    const double joinElapsed = std::chrono::duration<double>(lastSeated - joinStart).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    double cpu0 = 0;
    std::uint64_t datagrams0 = 0, served0 = 0;
    for (const auto& p : processes) {
        cpu0 += usage(p.pid).cpu;
        datagrams0 += p.counters->datagrams.load();
        served0 += p.counters->relayed.load();
    }
    const auto start = Clock::now();
    for (auto& w : workers) w->measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    for (auto& w : workers) w->measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu1 = 0;
    long rssKb = 0, anonKb = 0;
    std::uint64_t datagrams1 = 0, served1 = 0;
    for (const auto& p : processes) {
        datagrams1 += p.counters->datagrams.load();
        served1 += p.counters->relayed.load();
        const Usage u = usage(p.pid);
        cpu1 += u.cpu;
        rssKb += u.rssKb;
        anonKb += u.anonKb;
    }
    // The lobby's room list while the rooms play: a prober at every server enters the lobby
    // again and again and times the list. It comes after the players' figures, so the servers'
    // cost per player is that of players alone (a lobby's visitors cost each server the same
    // however few players it holds).
    std::vector<double> lobbyMs;
    std::atomic<bool> probing{true};
    const auto probeStart = Clock::now();
    std::thread prober([&] {
        BotHost probe(static_cast<int>(servers.size()));
        for (const auto& [host, port] : servers) probe.connect(host, port);
        std::vector<Clock::time_point> sentAt(servers.size());
        std::vector<char> waiting(servers.size(), 0);
        probe.onMessage = [&](int b, const ServerMessage& m) {
            if (!std::holds_alternative<RoomList>(m) || !waiting[static_cast<std::size_t>(b)]) return;
            waiting[static_cast<std::size_t>(b)] = 0;
            lobbyMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - sentAt[static_cast<std::size_t>(b)]).count());
            probe.send(b, LeaveLobby{});
        };
        std::vector<char> greeted(servers.size(), 0);
        while (probing.load()) {
            probe.service(1);
            for (int b = 0; b < probe.size(); ++b) {
                const auto i = static_cast<std::size_t>(b);
                if (!probe.bot(b).linked) continue;
                if (!greeted[i]) {
                    greeted[i] = 1;
                    probe.send(b, Hello{kProtocolVersion, kApplicationId, "Lobby Probe", 0});
                }
                if (!waiting[i] && probe.bot(b).welcomed && Clock::now() - sentAt[i] > std::chrono::milliseconds(20)) {
                    waiting[i] = 1;
                    sentAt[i] = Clock::now();
                    probe.send(b, JoinLobby{});
                }
            }
        }
    });

    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(o.seconds, kLobbySeconds)));
    probing = false;
    prober.join();
    const double lobbySeconds = std::chrono::duration<double>(Clock::now() - probeStart).count();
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
    std::vector<double> joins;
    for (auto& w : workers) joins.insert(joins.end(), w->joinSeconds.begin(), w->joinSeconds.end());
    std::sort(joins.begin(), joins.end());
    std::sort(lobbyMs.begin(), lobbyMs.end());
    const auto at = [](const std::vector<double>& v, double p) {
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
    };
    std::printf("joins %.0f per second (%zu in %.2f s), join p50 %.1f ms p99 %.1f ms\n",
                double(joins.size()) / std::max(joinElapsed, 1e-3), joins.size(), joinElapsed, 1000 * at(joins, 0.5),
                1000 * at(joins, 0.99));
    std::printf("lobby room list p50 %.2f ms p99 %.2f ms (%zu lists in %.1f s)\n", at(lobbyMs, 0.5), at(lobbyMs, 0.99),
                lobbyMs.size(), lobbySeconds);
    if (!processes.empty() && datagrams1 > datagrams0)
        std::printf("servers sent %.0f datagrams/s, %.2f relays per datagram\n",
                    double(datagrams1 - datagrams0) / elapsed, double(served1 - served0) / double(datagrams1 - datagrams0));
    if (!processes.empty() && cpu1 > cpu0)
        std::printf("players per core %.0f\n", double(seated) / ((cpu1 - cpu0) / elapsed));
    if (processes.empty()) {
        std::printf("server cpu and memory: not measured (a server of another process)\n");
    } else {
        std::printf("server cpu %.0f%% of one core, memory %ld KiB base + %.2f KiB per player\n",
                    100.0 * (cpu1 - cpu0) / elapsed, baseAnonKb, double(anonKb - baseAnonKb) / std::max(1, seated));
        std::printf("server resident with program pages %ld KiB base + %.2f KiB per player\n", baseKb,
                    double(rssKb - baseKb) / std::max(1, seated));
    }
    return seated == o.players ? 0 : 1;
}
