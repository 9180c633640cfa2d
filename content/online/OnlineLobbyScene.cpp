/*
 * Builds the lobby screen in two halves with different lifetimes. The backdrop's camera, light,
 * floor and car are plain scene objects, while the panels hang under a persistent root that
 * carries the OnlineLobby component. That component is added before the panel builders run,
 * because each builder stores its texts, fields or entries in it and binds controls to its methods
 * by name. The code here only lays out and wires: what a press or a typed line does is decided in
 * OnlineLobby.
 */
#include "content/online/OnlineLobbyScene.h"

#include <memory>
#include <string>

#include "content/CarModels.h"
#include "content/ScreenCovers.h"
#include "content/online/OnlineVehicles.h"
#include "online/OnlineLobby.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/Renderer.h"
#include "platform/Scenes.h"
#include "platform/UiBuild.h"
#include "progress/CityManagerShared.h"
#include "progress/OnlineRoot.h"

namespace rh {
namespace {

using namespace UiBuild;

// The panel has room for six rows: the last sits at 0.81 - 5 * 0.105 = 0.285 of its height, and a
// seventh at 0.18 would overlap the Create Room button.
constexpr int kRoomEntries = 6;

/// The chosen car on the garage floor behind the lobby's panels.
void buildBackdrop() {
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>().fieldOfView = 60;
    camera.setPosition({0, 2.2f, -7});
    // The direction is target minus position, so the camera must already be placed; it aims 0.6
    // above the spot where the car stands.
    camera.setRotation(Quat::lookRotation(Vec3{0, 0.6f, 0} - camera.position()));
    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, -30, 0});
    ObjectRef floor = createObject("Floor");
    auto& r = floor.add<Renderer>();
    r.mesh = Meshes::plane({40, 40});
    r.sharedMaterial = std::make_shared<Material>(Material{"lobby floor", Color::hex(0x3a3d42), {}});
    // CarSelect is read once, here, so a later change of choice does not alter the car on show.
    // The yaw of 150 turns the model's +z axis mostly towards the camera.
    CarModels::build(CityManagerShared::CarSelect, {}, {0, 0, 0}, Quat::euler(0, 150, 0));
}

// The methods are bound by their names as strings, so renaming one in OnlineLobby means changing
// it here too.
void buildNickname(ObjectRef canvas, OnlineLobby& lobby) {
    ObjectRef box = panel(
        canvas, "Nickname Panel",
        {.anchor = Anchor::kTopLeft, .offset = {20, -20}, .size = {520, 270}, .pivot = Anchor::kTopLeft}, kSidePanel);
    text(box, "Nickname Label", "NICKNAME", {.anchor = {0.5f, 0.85f}, .size = {500, 50}}, bodyText(30, kMuted));
    lobby.NicknameText =
        text(box, "Nickname Text", "", {.anchor = {0.5f, 0.62f}, .size = {500, 70}}, boldText(44)).get<UiText>();
    // Type a name and press Enter, or let NEW NAME pick one.
    UiTextField& field = textField(box, "Nickname Field", {.anchor = {0.36f, 0.2f}, .size = {310, 70}}, 32, "Type a new name");
    field.bind(lobby, "SetNickname");
    lobby.NicknameField = field;
    button(box, "New Nickname", "NEW NAME", {.anchor = {0.82f, 0.2f}, .size = {150, 70}}, buttonLook(22))
        .bind(lobby, "NewNickname");
}

void buildBrowser(ObjectRef canvas, OnlineLobby& lobby) {
    ObjectRef box =
        panel(canvas, "Room Browser",
              {.anchor = Anchor::kTopRight,
               .offset = {-20, -215},
               .size = {720, 760},
               .pivot = Anchor::kTopRight,
               .clearOfBanner = true},  // the garage's banner is still shown here
              kSidePanel);
    text(box, "Rooms Title", "ROOMS", {.anchor = {0.5f, 0.93f}, .size = {600, 70}}, boldText(48, kAccent));
    for (int e = 0; e < kRoomEntries; ++e) {
        UiButton& entry =
            button(box, "Room Entry " + std::to_string(e), "",
                   {.anchor = {0.5f, 0.81f - 0.105f * static_cast<float>(e)}, .size = {640, 70}}, buttonLook(30));
        // The button passes its row number, not a room, so the lobby has to map row e to the room
        // listed there. Both vectors are filled in the same pass, which keeps index e on one row
        // in each.
        entry.bind(lobby, "JoinRoom", e);
        lobby.RoomEntries.push_back(entry.object());
        lobby.RoomEntryTexts.push_back(
            text(entry.object(), "Room Entry Text", "", centred({600, 60}), boldText(30)).get<UiText>());
    }
    button(box, "Create Room", "CREATE ROOM", {.anchor = {0.5f, 0.08f}, .size = {420, 90}}, buttonLook(36, kSuccess))
        .bind(lobby, "CreateRoom");
}

void buildChat(ObjectRef canvas, OnlineLobby& lobby) {
    ObjectRef box =
        panel(canvas, "Chat Panel",
              {.anchor = Anchor::kTopLeft, .offset = {20, -310}, .size = {520, 530}, .pivot = Anchor::kTopLeft},
              kSidePanel);
    text(box, "Chat Title", "CHAT", {.anchor = {0.5f, 0.92f}, .size = {500, 60}}, boldText(40));
    // The count comes from OnlineLobby, so ChatLines has kChatLines texts, with index 0 at the
    // top. Seven lines fit above the field: index 6 sits at 0.26, while an eighth at 0.17 would
    // run into it.
    for (int l = 0; l < OnlineLobby::kChatLines; ++l)
        lobby.ChatLines.push_back(text(box, "Chat Line " + std::to_string(l), "",
                                       {.anchor = {0.5f, 0.8f - 0.09f * static_cast<float>(l)}, .size = {480, 50}},
                                       bodyText(26).aligned(TextAlign::Left))
                                      .get<UiText>());
    UiTextField& field = textField(box, "Chat Field", {.anchor = {0.38f, 0.1f}, .size = {340, 70}}, 128, "Say something", 28);
    // The field and the button use different methods. The button's binding carries no text, so the
    // lobby is also given the field itself.
    field.bind(lobby, "SendChat");
    lobby.ChatField = field;
    button(box, "Send Chat", "SEND", {.anchor = {0.84f, 0.1f}, .size = {130, 70}}, buttonLook(24)).bind(lobby, "SendTypedChat");
}

}  // namespace

void buildOnlineLobbyScene() {
    // A room joined from here may hold cars already.
    OnlineVehicles::registerAll();
    buildBackdrop();
    // The lobby's root outlives this scene: the menu, the driving scenes and the start scene's
    // timer remove it.
    ObjectRef root = node({}, OnlineRoot::kName, fill());
    root.setPersistent();
    auto& lobby = root.add<OnlineLobby>();
    lobby.RoomScene = 14;
    ObjectRef canvas = node(root, "Lobby Canvas", fill());
    // A child of the root rather than the root itself, so the panels can be hidden without hiding
    // the object that OnlineLobby sits on.
    lobby.Canvas = canvas;
    text(canvas, "Lobby Title", "ONLINE LOBBY",
         {.anchor = Anchor::kTopRight, .offset = {-20, -60}, .size = {720, 90}, .pivot = Anchor::kTopRight}, boldText(64));
    lobby.StatusText = text(canvas, "Lobby Status", "",
                            {.anchor = Anchor::kTopRight, .offset = {-20, -150}, .size = {720, 50}, .pivot = Anchor::kTopRight},
                            bodyText(32, kMutedOverScene))
                           .get<UiText>();
    buildNickname(canvas, lobby);
    buildBrowser(canvas, lobby);
    buildChat(canvas, lobby);
    button(canvas, "Exit Lobby", "EXIT",
           {.anchor = Anchor::kBottomLeft, .offset = {20, 20}, .size = {240, 110}, .pivot = Anchor::kBottomLeft},
           buttonLook(40, kDanger))
        .bind(lobby, "ExitLobby");
    lobby.LoadingPanel = ScreenCovers::loadingPanel(canvas);
}

}  // namespace rh
