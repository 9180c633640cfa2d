/*
 * Answers one console command, either with the multiplayer client's state or by adding a bot
 * player. answer() reads the first word and hands the rest of the line to addBot(), which takes
 * the bot through connecting, greeting, joining a room and, if asked, placing a car. Each of the
 * first three steps waits for the server's reply before the next one starts. The bots belong to an
 * engine module, so they stay connected after the command that made them has returned.
 */
#include "app/OnlineConsole.h"

#include <chrono>
#include <memory>

#include "content/CarModels.h"
#include "content/online/OnlineVehicles.h"
#include "engine/net/MultiplayerClient.h"
#include "net/bots/BotHost.h"
#include "platform/ConsoleCommand.h"
#include "platform/EngineModule.h"
#include "platform/FieldText.h"
#include "platform/Multiplayer.h"

namespace rh::OnlineConsole {
namespace {

constexpr int kMaxBots = 8;

/// The console's bot players, kept connected by the frame loop for as long as the engine runs.
class ConsoleBots final : public EngineModule {
public:
    void frame(float) override { host.service(0); }
    net::BotHost host{kMaxBots};
    int made = 0;
};

// Blocks until done() holds or about three seconds have passed. It services the host itself, since
// the replies that done() looks for come in through that call.
template <class Done>
bool waitFor(net::BotHost& host, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        host.service(5);
        if (done()) return true;
    }
    return false;
}

std::string state() {
    if (!Multiplayer::isConnected()) return "ok offline";
    if (Multiplayer::inRoom())
        return "ok room " + Multiplayer::roomName() + " actor " + std::to_string(Multiplayer::localActorNumber()) +
               " players " + std::to_string(Multiplayer::playerCount()) + "/" +
               std::to_string(Multiplayer::maxPlayers());
    return Multiplayer::inLobby() ? "ok lobby" : "ok connected";
}

std::string addBot(std::string_view rest) {
    int car = -1;
    // A negative index passes and means a bot without a car; one at or past kCount is refused
    // before anything connects.
    if (!parseNumber(nextWord(rest), car) || car >= CarModels::kCount) return "error online bot <car|-1> [room name]";
    Engine* engine = Engine::current();
    if (!engine) return "error no engine";
    const MultiplayerSettings& settings = MultiplayerClient::of(*engine).settings();
    const std::string host = settings.serverHost.empty() ? "127.0.0.1" : settings.serverHost;
    auto& bots = EngineModules::get<ConsoleBots>();
    if (bots.made >= kMaxBots) return "error no more bots";
    // The count goes up before the connection is tried, so a bot that fails still uses up its
    // number and no two bots share a nickname.
    const std::string nickname = "Bot " + std::to_string(++bots.made);
    const int b = bots.host.connect(host, settings.port);
    // b is tested first because a negative one must not reach bot(b).
    if (b < 0 || !waitFor(bots.host, [&] { return bots.host.bot(b).linked; })) return "error no server answers";
    bots.host.send(b, net::Hello{settings.protocolVersion, settings.applicationId, nickname, 0});
    // The wait ends on either outcome, so a refusal is answered at once instead of after the full
    // timeout; the second test then tells the two apart.
    if (!waitFor(bots.host, [&] { return bots.host.bot(b).welcomed || bots.host.bot(b).refused; }) ||
        bots.host.bot(b).refused)
        return "error the server refused " + nickname;
    // Whatever follows the car index is the room name, so it may hold spaces.
    if (rest.empty()) bots.host.send(b, net::JoinRandom{});
    else bots.host.send(b, net::JoinOrCreate{std::string(rest), 4, true, true});
    // The actor number is 0 until the bot is in a room.
    if (!waitFor(bots.host, [&] { return bots.host.bot(b).actor != 0; })) return "error " + nickname + " found no room";
    if (car >= 0) {
        // Beside the room's first bay, facing the same way as the bays.
        bots.host.send(b, net::CreateObject{OnlineVehicles::resourcePath(car), {-9, 0.6f, 0}, {0, 0, 0, 1}, 0, 1});
    }
    return "ok " + nickname + " in " + bots.host.bot(b).room + " as actor " + std::to_string(bots.host.bot(b).actor);
}

}  // namespace

std::string answer(std::string_view arguments) {
    std::string_view rest = arguments;
    const std::string_view word = nextWord(rest);
    if (word.empty()) return state();
    if (word == "bot") return addBot(rest);
    return "error online [bot <car|-1> [room name]]";
}

}  // namespace rh::OnlineConsole
