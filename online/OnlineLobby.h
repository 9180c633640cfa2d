#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Multiplayer.h"
#include "platform/Object.h"
#include "platform/UiText.h"
#include "platform/UiTextField.h"

namespace rh {

/// The online lobby under "Tamso_QuantaScripts": the player's nickname, a browser with one
/// entry per open room, chat lines, creating and joining a room (which opens the online room),
/// and the exit back to the start scene behind the loading panel.
class OnlineLobby : public Component, public MultiplayerCallbacks {
public:
    static constexpr int kChatLines = 6;

    ObjectRef Canvas;                  ///< the lobby's screen, hidden once a room is joined
    TextRef NicknameText;               ///< the name the others see
    TextFieldRef NicknameField;         ///< typing a new one; Enter sets it
    TextRef StatusText;
    std::vector<ObjectRef> RoomEntries;  ///< browser entries, shown one per listed room
    std::vector<TextRef> RoomEntryTexts;
    std::vector<TextRef> ChatLines;      ///< the latest lines, oldest first
    TextFieldRef ChatField;              ///< the line being typed; Enter or SEND says it
    ObjectRef LoadingPanel;
    int RoomScene = 14;

    void onStart() override;
    void onFrame() override;

    void NewNickname();
    /// Takes a typed nickname: at most 32 bytes of UTF-8, spaces around it dropped; an empty
    /// one keeps the old name. The field empties either way.
    void SetNickname(const std::string& typed);
    void CreateRoom();
    void JoinRoom(int entry);
    /// Says a typed line (at most 128 bytes of UTF-8) and empties the chat field.
    void SendChat(const std::string& typed);
    /// The SEND button: says what the chat field holds.
    void SendTypedChat();
    void ExitLobby();

    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onRoomListUpdate(const std::vector<NetRoomInfo>& rooms) override;
    void onChatLine(const std::string& nickname, const std::string& text) override;

    /// The rooms the browser lists now.
    [[nodiscard]] const std::vector<NetRoomInfo>& listedRooms() const { return rooms_; }

private:
    friend void declareOnlineTypes(TypeRegistry&);
    Routine leaveAndLoad();
    void enterRoom();
    void showRooms();
    void showChat();
    void showNickname();

    std::vector<NetRoomInfo> rooms_;
    std::deque<std::string> chat_;
    int lobbyScene_ = -1;
    bool joining_ = false;
    bool entered_ = false;
};

}  // namespace rh
