/*
 * Takes the player from connecting to entering a room. onStart either finds the client already in
 * the lobby or starts connecting, and onConnectedToMaster and onJoinedLobby carry that on.
 * CreateRoom and JoinRoom both set joining_ and request a room; the created and joined callbacks
 * meet in enterRoom, which loads the room scene. Room list and chat callbacks store their data in
 * rooms_ and chat_, from which showRooms and showChat redraw the screen.
 */
#include "online/OnlineLobby.h"

#include "platform/Random.h"
#include "platform/Scenes.h"

namespace rh {
namespace {

constexpr int kRoomSize = 4;
constexpr std::size_t kNicknameBytes = 32;
constexpr std::size_t kChatBytes = 128;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string randomNickname() { return "New Player " + std::to_string(Random::range(0, 99999)); }

RoomOptions roomOptions() {
    RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.maxPlayers = kRoomSize;
    return options;
}

}  // namespace

void OnlineLobby::onStart() {
    lobbyScene_ = Scenes::current();
    if (Multiplayer::nickname().empty()) Multiplayer::setNickname(randomNickname());
    showNickname();
    showRooms();
    showChat();
    if (Multiplayer::inLobby()) {
        StatusText.setText("Pick a room or create one");
        return;
    }
    StatusText.setText("Connecting to server");
    // With a connection already up, only the lobby is still to be joined; otherwise
    // onConnectedToMaster makes that request later.
    if (Multiplayer::isConnected()) Multiplayer::joinLobby();
    else Multiplayer::connectUsingSettings();
}

void OnlineLobby::onFrame() {
    // The root outlives the lobby's scene; its screen belongs to that scene only.
    if (Scenes::current() != lobbyScene_) Canvas.hide();
}

void OnlineLobby::onConnectedToMaster() {
    // This object can still hear callbacks after its scene is gone, so a later connection must not
    // be sent to the lobby from here.
    if (entered_) return;
    StatusText.setText("Entering to lobby");
    Multiplayer::joinLobby();
}

void OnlineLobby::onJoinedLobby() {
    if (entered_) return;
    StatusText.setText("Pick a room or create one");
    showRooms();
}

void OnlineLobby::NewNickname() {
    Multiplayer::setNickname(randomNickname());
    showNickname();
}

void OnlineLobby::SetNickname(const std::string& typed) {
    const std::string name(trimmed(TextInput::acceptable(typed, kNicknameBytes)));
    if (!name.empty()) Multiplayer::setNickname(name);
    // The name shows above; the field is ready for the next one.
    NicknameField.setText("");
    showNickname();
}

void OnlineLobby::showNickname() { NicknameText.setText(Multiplayer::nickname()); }

void OnlineLobby::CreateRoom() {
    // joining_ holds off a second request while one is under way, for instance on a double press.
    if (joining_ || !Multiplayer::inLobby()) return;
    joining_ = true;
    StatusText.setText("Creating room");
    Multiplayer::joinOrCreateRoom("New Room " + std::to_string(Random::range(0, 999)), roomOptions());
}

void OnlineLobby::JoinRoom(int entry) {
    // An entry is a position in rooms_: with three rooms listed, 0 to 2 are accepted and the rest
    // ignored.
    if (joining_ || entry < 0 || static_cast<std::size_t>(entry) >= rooms_.size()) return;
    joining_ = true;
    StatusText.setText("Joining " + rooms_[static_cast<std::size_t>(entry)].name);
    Multiplayer::joinOrCreateRoom(rooms_[static_cast<std::size_t>(entry)].name, roomOptions());
}

void OnlineLobby::onCreatedRoom() { enterRoom(); }

void OnlineLobby::onJoinedRoom() { enterRoom(); }

void OnlineLobby::enterRoom() {
    // Both callbacks can come for one created room. The first clears joining_, so the second stops
    // here and the scene loads once.
    if (!joining_) return;
    joining_ = false;
    entered_ = true;
    // The root stays for as long as the player is online; its screen is the room's now.
    Canvas.hide();
    Scenes::load(RoomScene);
}

void OnlineLobby::onRoomListUpdate(const std::vector<NetRoomInfo>& rooms) {
    rooms_.clear();
    // Filtering before storing keeps browser entry i and rooms_[i] the same room, which JoinRoom
    // relies on.
    for (const NetRoomInfo& room : rooms)
        if (room.isOpen && room.isVisible) rooms_.push_back(room);
    showRooms();
}

void OnlineLobby::showRooms() {
    for (std::size_t i = 0; i < RoomEntries.size(); ++i) {
        // With two rooms and five entries, entries 0 and 1 show and 2 to 4 hide; rooms beyond the
        // last entry are not displayed.
        if (i >= rooms_.size()) {
            RoomEntries[i].hide();
            continue;
        }
        const NetRoomInfo& room = rooms_[i];
        if (i < RoomEntryTexts.size())
            RoomEntryTexts[i].setText(room.name + "    " + std::to_string(room.playerCount) + "/" +
                                      std::to_string(room.maxPlayers));
        RoomEntries[i].show();
    }
}

void OnlineLobby::SendChat(const std::string& typed) {
    const std::string line(trimmed(TextInput::acceptable(typed, kChatBytes)));
    // A line that could not go (not connected yet) stays in the field to send again.
    if (!line.empty() && !Multiplayer::sendChat(line)) return;
    ChatField.setText("");
}

void OnlineLobby::SendTypedChat() { SendChat(ChatField.text()); }

void OnlineLobby::onChatLine(const std::string& nickname, const std::string& text) {
    // The number of text lines sets how much is kept: with six, a seventh message pushes out the
    // first.
    chat_.push_back(nickname + ": " + text);
    while (chat_.size() > ChatLines.size()) chat_.pop_front();
    showChat();
}

void OnlineLobby::showChat() {
    for (std::size_t i = 0; i < ChatLines.size(); ++i) ChatLines[i].setText(i < chat_.size() ? chat_[i] : "");
}

void OnlineLobby::ExitLobby() {
    LoadingPanel.show();
    start(leaveAndLoad());
}

// Runs over several frames: it asks to disconnect, then yields each frame until the connection is
// down, so the start scene does not load while still connected.
Routine OnlineLobby::leaveAndLoad() {
    // Unlike leaving the room, there is no room to leave here.
    Multiplayer::leaveLobby();
    Multiplayer::disconnect();
    while (Multiplayer::isConnected()) co_await nextFrame();
    Scenes::load(Scenes::kStartScene);
}

}  // namespace rh
