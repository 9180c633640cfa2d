/*
 * Runs a background thread that does the Redis traffic of a room server, while callers trade
 * snapshots, seat requests, answers and log lines with it through members guarded by mutex_. Each
 * pass of run() takes the waiting work under the lock, then answers seats, publishes the snapshot
 * and rereads the room list when due, with the lock released during Redis calls. A call that gets
 * no reply ends in lost(), which drops the connection, and run() tries again about a second later.
 * Meanwhile remember() keeps known_ current, so the first publish after reconnecting can restore
 * every room.
 */
#include "net/server/ClusterLink.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <string_view>
#include <utility>

#include "net/server/ClusterScripts.h"
#include "net/server/Ticket.h"

namespace rh::net {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one hiredis reply and frees it at the end of the scope. Do not copy it: both copies would
// free the same reply.
struct Reply {
    redisReply* r = nullptr;
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    // False covers two cases that callers tell apart through r: null means no reply came, while an
    // error reply means the connection still works.
    explicit operator bool() const { return r && r->type != REDIS_REPLY_ERROR; }
};

// Copies by length, so zero bytes inside a name survive. A null pointer or a type not handled here
// gives an empty string.
std::string text(const redisReply* r) {
    if (!r) return {};
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

// Leading digits are enough for stoi, so "12x" gives 12. Empty text, text without a number or a
// value outside int throws and gives the fallback.
int toInt(const std::string& s, int fallback) {
    try {
        return std::stoi(s);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

ClusterLink::ClusterLink(ClusterSettings settings) : settings_(std::move(settings)) {
    secret_ = settings_.secret;
    // Started last, so run() finds secret_ and the other members already set.
    thread_ = std::thread([this] { run(); });
}

ClusterLink::~ClusterLink() {
    {
        // Setting the flag under the lock keeps the thread from missing it between testing its
        // wait condition and falling asleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread still uses redis_ to unregister, so the connection may be freed only after this
    // join.
    thread_.join();
    if (redis_) redisFree(redis_);
}

void ClusterLink::publish(ServerSnapshot snapshot) {
    {
        std::lock_guard lock(mutex_);
        if (snapshot_) {
            // Changes the thread has not taken yet: the later word on a room wins.
            ServerSnapshot& older = *snapshot_;
            for (RoomInfo& r : snapshot.changed) {
                // The publish script handles removed names after changed rooms, so an older
                // removal left here would delete the room that was just made again.
                std::erase(older.removed, r.name);
                std::erase_if(older.changed, [&](const RoomInfo& o) { return o.name == r.name; });
                older.changed.push_back(std::move(r));
            }
            for (std::string& name : snapshot.removed) {
                std::erase_if(older.changed, [&](const RoomInfo& o) { return o.name == name; });
                older.removed.push_back(std::move(name));
            }
            // Each nonce frees its own reservation, so these add up, while players is a total and
            // the newest one replaces the older.
            older.consumed.insert(older.consumed.end(), snapshot.consumed.begin(), snapshot.consumed.end());
            older.players = snapshot.players;
        } else {
            snapshot_ = std::move(snapshot);
        }
    }
    wake_.notify_all();
}

void ClusterLink::request(SeatRequest r) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
    }
    wake_.notify_all();
}

std::vector<SeatAnswer> ClusterLink::answers() {
    std::lock_guard lock(mutex_);
    return std::exchange(answers_, {});
}

std::vector<std::string> ClusterLink::logLines() {
    std::lock_guard lock(mutex_);
    return std::exchange(log_, {});
}

std::string ClusterLink::secret() const {
    std::lock_guard lock(mutex_);
    return secret_;
}

// List and version are copied under one lock, so they belong together. The version moves only when
// readRooms() stores a different list.
std::vector<ClusterRoom> ClusterLink::rooms(std::uint64_t* version) const {
    std::lock_guard lock(mutex_);
    if (version) *version = roomsVersion_;
    return rooms_;
}

std::uint64_t ClusterLink::roomsVersion() const {
    std::lock_guard lock(mutex_);
    return roomsVersion_;
}

// Takes mutex_, which is not recursive, so neither this nor lost() may be called with the lock
// held.
void ClusterLink::say(std::string line) {
    std::lock_guard lock(mutex_);
    log_.push_back("cluster: " + std::move(line));
}

// Expects redis_ to be null. Each failure goes through lost(), so redis_ is null again whenever
// this returns false.
bool ClusterLink::connect() {
    const timeval wait{0, 500000};
    redis_ = redisConnectWithTimeout(settings_.redisHost.c_str(), settings_.redisPort, wait);
    if (!redis_ || redis_->err) {
        lost(redis_ ? redis_->errstr : "no memory");
        return false;
    }
    // Connecting may take half a second, a later command one second. A command that times out
    // returns a null reply, which bounds how long a stop can wait on one call.
    redisSetTimeout(redis_, timeval{1, 0});
    if (!settings_.redisPassword.empty()) {
        const std::string& password = settings_.redisPassword;
        // The %b format takes a pointer and a length, so spaces or zero bytes in the password stay
        // within one argument.
        Reply auth{static_cast<redisReply*>(redisCommand(redis_, "AUTH %b", password.data(), password.size()))};
        if (!auth) {
            // Redis's own words only: they never repeat the password.
            lost(auth.r ? "AUTH refused: " + text(auth.r) : "no answer to AUTH");
            return false;
        }
    }
    // A Redis that wants a password it was not given answers every call with an error.
    Reply ping{static_cast<redisReply*>(redisCommand(redis_, "PING"))};
    if (!ping) {
        lost(ping.r ? text(ping.r) : "no answer to PING");
        return false;
    }
    return true;
}

// Logs once per outage: run() clears outageLogged_ after a successful reconnect. Passing
// redis_->errstr is fine, as it becomes a std::string before the context that holds it is freed.
void ClusterLink::lost(const std::string& why) {
    if (redis_) redisFree(redis_);
    redis_ = nullptr;
    up_ = false;
    if (!outageLogged_) {
        outageLogged_ = true;
        say("Redis at " + settings_.redisHost + ":" + std::to_string(settings_.redisPort) + " unreachable (" + why +
            "); serving this server's own rooms only");
    }
}

bool ClusterLink::fetchSecret() {
    if (!secret().empty()) return true;
    // Started without a secret: the first server of the cluster makes one, the others read it.
    const std::string mine = randomSecret();
    Reply set{static_cast<redisReply*>(redisCommand(redis_, "SET rh:secret %s NX", mine.c_str()))};
    // A nil reply is no failure: it means another server stored its secret first. If A's SET wins,
    // B's changes nothing and both read A's value with GET.
    if (!set.r) return false;
    Reply get{static_cast<redisReply*>(redisCommand(redis_, "GET rh:secret"))};
    if (!get || get.r->type != REDIS_REPLY_STRING) return false;
    std::lock_guard lock(mutex_);
    secret_ = text(get.r);
    return true;
}

namespace {
// The key count is "0", so the scripts find all their arguments in ARGV. The argv pointers refer
// into script and args, which must stay unchanged until the call returns.
redisReply* eval(redisContext* c, const std::string& script, const std::vector<std::string>& args) {
    std::vector<const char*> argv{"EVAL", script.c_str(), "0"};
    std::vector<std::size_t> lens{4, script.size(), 1};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
        lens.push_back(a.size());
    }
    return static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
}
// The bodies use now, held and hold, which are locals of the prelude, so both must be compiled as
// one chunk.
std::string script(const char* body) {
    return std::string(cluster::kPrelude) + body;
}
}  // namespace

// Argument order must match how kPublish walks ARGV. One changed room with nothing removed or
// consumed makes 12 arguments: four fixed, a count of 1, five room fields and two zero counts.
// Returns false only when no reply came.
bool ClusterLink::sendSnapshot(const ServerSnapshot& s, bool whole) {
    std::vector<std::string> args{settings_.publicAddress, std::to_string(settings_.keyLifeMs),
                                  std::to_string(s.players), whole ? "1" : "0"};
    const auto room = [&](const RoomInfo& r) {
        args.insert(args.end(), {r.name, std::to_string(r.players), std::to_string(r.maxPlayers), r.open ? "1" : "0",
                                 r.visible ? "1" : "0"});
    };
    if (whole) {
        // The whole list comes from known_, which run() has already updated with this snapshot. No
        // removals are needed, since the script drops this server's published rooms that are not
        // listed.
        args.push_back(std::to_string(known_.size()));
        for (const auto& [name, r] : known_) room(r);
        args.push_back("0");
    } else {
        args.push_back(std::to_string(s.changed.size()));
        for (const RoomInfo& r : s.changed) room(r);
        args.push_back(std::to_string(s.removed.size()));
        args.insert(args.end(), s.removed.begin(), s.removed.end());
    }
    args.push_back(std::to_string(s.consumed.size()));
    for (const auto& [name, nonce] : s.consumed) args.insert(args.end(), {name, std::to_string(nonce)});
    static const std::string body = script(cluster::kPublish);
    Reply reply{eval(redis_, body, args)};
    if (!reply.r) return false;
    if (reply.r->type == REDIS_REPLY_ERROR) {
        say("publishing failed: " + text(reply.r));
        // The connection still works, so the call counts as done, and the next publish repeats the
        // rooms from known_.
        wholeDue_ = true;
    } else if (reply.r->type == REDIS_REPLY_INTEGER && reply.r->integer > 0) {
        // Some of our rooms are not in Redis as we left them (their keys lapsed, or another
        // server holds the name): the next heartbeat says everything again.
        wholeDue_ = true;
    }
    return true;
}

bool ClusterLink::readRooms() {
    static const std::string body = script(cluster::kList);
    Reply reply{eval(redis_, body, {})};
    if (!reply.r) return false;
    // An error reply keeps the last list and does not count as a lost connection.
    if (reply.r->type != REDIS_REPLY_ARRAY) return true;
    std::vector<ClusterRoom> rooms;
    rooms.reserve(reply.r->elements / 6);
    // The reply is flat, six values per room in the order kList writes them: 12 elements make two
    // rooms. The bound skips an incomplete last group.
    for (std::size_t i = 0; i + 5 < reply.r->elements; i += 6) {
        ClusterRoom room;
        room.info.name = text(reply.r->element[i]);
        room.server = text(reply.r->element[i + 1]);
        room.info.players = toInt(text(reply.r->element[i + 2]), 0);
        room.info.maxPlayers = toInt(text(reply.r->element[i + 3]), 0);
        room.info.open = text(reply.r->element[i + 4]) == "1";
        room.info.visible = text(reply.r->element[i + 5]) == "1";
        rooms.push_back(std::move(room));
    }
    std::lock_guard lock(mutex_);
    // Only a list that changed is news: the server rebuilds its lobby's list on news alone.
    if (rooms != rooms_) {
        rooms_ = std::move(rooms);
        ++roomsVersion_;
    }
    return true;
}

bool ClusterLink::answer(const SeatRequest& r) {
    static const std::string random = script(cluster::kJoinRandom);
    static const std::string named = script(cluster::kJoinOrCreate);
    const std::string nonce = std::to_string(r.nonce);
    const std::string life = std::to_string(settings_.ticketLifeMs);
    // A named request may create the room, so it also carries the room's settings, the key life
    // and this server's address, which wins ties for the least loaded server.
    Reply reply{r.named ? eval(redis_, named,
                               {r.name, nonce, life, std::to_string(r.maxPlayers), r.open ? "1" : "0",
                                r.visible ? "1" : "0", settings_.publicAddress, std::to_string(settings_.keyLifeMs)})
                        : eval(redis_, random, {nonce, life})};
    if (!reply.r) return false;
    SeatAnswer a;
    a.connection = r.connection;
    a.nonce = r.nonce;
    // Stays in place when the script fails or answers in an unexpected form, and the server then
    // tries its own rooms.
    a.outcome = SeatAnswer::Outcome::Unreachable;
    if (reply.r->type == REDIS_REPLY_ARRAY && reply.r->elements >= 1) {
        const std::string kind = text(reply.r->element[0]);
        if (kind == "none") a.outcome = SeatAnswer::Outcome::NoRoom;
        if (kind == "closed") a.outcome = SeatAnswer::Outcome::Closed;
        if (kind == "full") a.outcome = SeatAnswer::Outcome::Full;
        if (kind == "seat" && reply.r->elements == 7) {
            a.outcome = SeatAnswer::Outcome::Seat;
            a.room = text(reply.r->element[1]);
            a.server = text(reply.r->element[2]);
            a.maxPlayers = toInt(text(reply.r->element[3]), 4);
            a.open = text(reply.r->element[4]) == "1";
            a.visible = text(reply.r->element[5]) == "1";
            a.created = text(reply.r->element[6]) == "1";
        }
    } else if (reply.r->type == REDIS_REPLY_ERROR) {
        say("a seat request failed: " + text(reply.r));
    }
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(a));
    return true;
}

void ClusterLink::remember(const ServerSnapshot& s) {
    for (const RoomInfo& r : s.changed) known_[r.name] = r;
    for (const std::string& name : s.removed) known_.erase(name);
    knownPlayers_ = s.players;
}

void ClusterLink::unregister() {
    // Without a connection the keys are left to expire by themselves.
    if (!redis_) return;
    static const std::string body = script(cluster::kUnregister);
    Reply reply{eval(redis_, body, {settings_.publicAddress})};
    if (reply) say("left the cluster");
}

void ClusterLink::run() {
    auto nextList = Clock::now();
    auto nextTry = Clock::now();
    const auto list = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.listSeconds));
    for (;;) {
        std::deque<SeatRequest> requests;
        std::optional<ServerSnapshot> snapshot;
        bool stopping = false;
        {
            std::unique_lock lock(mutex_);
            // Without Redis there is nothing to read: only the next try wakes it (or work to answer).
            wake_.wait_until(lock, redis_ ? nextList : nextTry,
                             [&] { return stopping_ || !requests_.empty() || snapshot_.has_value(); });
            stopping = stopping_;
            requests.swap(requests_);
            snapshot = std::exchange(snapshot_, std::nullopt);
        }
        if (stopping) {
            unregister();
            return;
        }
        if (!redis_ && Clock::now() >= nextTry) {
            // Set before trying, so a connection refused at once does not turn the loop into a
            // busy one.
            nextTry = Clock::now() + std::chrono::seconds(1);
            if (connect() && fetchSecret()) {
                if (everUp_ && outageLogged_) say("Redis is back; registering this server and its rooms again");
                if (!everUp_) say("joined the cluster on Redis at " + settings_.redisHost + ":" +
                                  std::to_string(settings_.redisPort) + " as " + settings_.publicAddress);
                everUp_ = true;
                outageLogged_ = false;
                up_ = true;
                // A whole heartbeat right away puts this server's rooms back after an outage.
                wholeDue_ = true;
                // Sends even if the game loop has published nothing new, with the last known
                // player count so that this server does not look empty.
                if (!snapshot) snapshot = ServerSnapshot{{}, {}, {}, knownPlayers_};
            } else if (redis_) {
                // A failed connect() has already cleared redis_, so here it was fetchSecret() that
                // failed.
                lost("no answer");
            }
        }
        if (!redis_) {
            for (SeatRequest& r : requests) {
                // A default SeatAnswer already says Unreachable.
                SeatAnswer a;
                a.connection = r.connection;
                a.nonce = r.nonce;
                std::lock_guard lock(mutex_);
                answers_.push_back(std::move(a));
            }
            if (snapshot) remember(*snapshot);
            continue;
        }
        bool ok = true;
        for (const SeatRequest& r : requests)
            if (ok && !answer(r)) ok = false;
        // The game loop sends the heartbeats, so a server whose loop hangs drops out of the cluster.
        if (snapshot) remember(*snapshot);
        if (ok && snapshot) {
            // Cleared before the send, because sendSnapshot() may set it again for the next one.
            const bool whole = std::exchange(wholeDue_, false);
            ok = sendSnapshot(*snapshot, whole);
            if (!ok) wholeDue_ = true;
        }
        if (ok && Clock::now() >= nextList) {
            ok = readRooms();
            // Counted from the end of the read, so a slow Redis is not asked again at once to
            // catch up.
            nextList = Clock::now() + list;
        }
        if (!ok) {
            nextTry = Clock::now() + std::chrono::seconds(1);
            // Must come before the lock below, since lost() may log through say(), which takes the
            // same mutex.
            lost(redis_ && redis_->err ? redis_->errstr : "no answer");
            std::lock_guard lock(mutex_);
            for (const SeatRequest& r : requests) {
                bool answered = false;
                for (const SeatAnswer& a : answers_) answered |= a.nonce == r.nonce;
                if (answered) continue;
                SeatAnswer a;
                a.connection = r.connection;
                a.nonce = r.nonce;
                answers_.push_back(std::move(a));
            }
        }
    }
}

}  // namespace rh::net
