// The garage: the chosen car on a turning platform, the carousel and paint controls, the car
// shop's locks and prices, the records panel, settings, and the mode and drive style panels
// that start a gameplay scene.
#include "content/MenuScene.h"

#include <string>
#include <vector>

#include "content/BuildIndex.h"
#include "content/CarModels.h"
#include "content/SceneGlue.h"
#include "content/ModelParts.h"
#include "content/UiBuild.h"
#include "effects/DestroyObject.h"
#include "effects/ObjectCloseTimer.h"
#include "effects/ObjectScale.h"
#include "effects/PanelAnimation.h"
#include "effects/RotateMISC.h"
#include "menu/BodyColor.h"
#include "menu/LockedCars.h"
#include "menu/MenuManager.h"
#include "challenges/MenuStats.h"
#include "menu/MoneyText.h"
#include "menu/WheelColor.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/SoundBank.h"

namespace rh {
namespace {

using namespace UiBuild;

constexpr const char* kLink = "https://roadhaven.example.com/more-games";
constexpr std::int32_t kStartScreenSeconds = 3;

using ModelParts::addRenderer;
using ModelParts::look;

ObjectRef addSound(ObjectRef parent, std::string_view name, std::string_view clip) {
    ObjectRef o = parent.createChild(name);
    o.add<Sound>().clip = SoundBank::clip(clip);
    return o;
}

/// The garage room and the platform the cars stand on; answers the turntable.
ObjectRef buildGarage(LightRef& sunLight) {
    ObjectRef camera = createObject("Main Camera");
    auto& cam = camera.add<Camera>();
    cam.fieldOfView = 60;
    cam.background = Color::hex(0x9cc9f2);
    camera.setPosition({0.0f, 2.6f, 9.0f});
    camera.setRotation(Quat::lookRotation(Vec3{0.0f, 0.8f, 0.0f} - camera.position()));

    ObjectRef sun = createObject("Sun");
    auto& light = sun.add<Light>();
    light.shadows = Shadows::Soft;
    sun.setEulerAngles({55, 150, 0});
    sunLight = light;

    ObjectRef floor = createObject("Garage Floor");
    addRenderer(floor, Meshes::plane({40, 40}), look("garage floor", 0xb9b6ad));
    const MaterialRef wall = look("garage wall", 0xe9f3fb);
    ObjectRef back = createObject("Garage Back Wall");
    back.setPosition({0, 7, -9});
    addRenderer(back, Meshes::box({40, 14, 0.4f}), wall);
    for (float side : {-1.0f, 1.0f}) {
        ObjectRef w = createObject(side < 0 ? "Garage Left Wall" : "Garage Right Wall");
        w.setPosition({side * 12, 7, 0});
        addRenderer(w, Meshes::box({0.4f, 14, 20}), wall);
    }
    ObjectRef stripe = createObject("Garage Stripe");
    stripe.setPosition({0, 1.2f, -8.75f});
    addRenderer(stripe, Meshes::box({40, 0.3f, 0.1f}), look("garage accent", 0xffb400));

    ObjectRef platform = createObject("Platform");
    platform.setPosition({0, 0.1f, 0});
    addRenderer(platform, Meshes::cylinder(3.4f, 0.2f, 40), look("platform", 0x3a3d42));
    ObjectRef turntable = createObject("Turntable");
    turntable.setPosition({0, 0.2f, 0});
    turntable.setEulerAngles({0, 30, 0});
    turntable.add<RotateMISC>().Y = 12;  // a slow turn to show the car from every side
    return turntable;
}

ObjectRef buildStartScreen() {
    ObjectRef screen = panel({}, "Start Screen", fill(), kPanelSolid);
    text(screen, "Start Title", "ROADHAVEN", {{0.5f, 0.5f}, {0, 140}, {1400, 200}}, 150, kAccent, true);
    text(screen, "Start Subtitle", "GARAGE", {{0.5f, 0.5f}, {0, 10}, {800, 80}}, 60, kWhite, true);
    ObjectRef hint = text(screen, "Start Hint", "Opening the garage...", {{0.5f, 0.5f}, {0, -140}, {1000, 60}}, 40,
                          kMuted);
    auto& pulse = hint.add<ObjectScale>();
    pulse.TextScale = hint;
    return screen;
}

struct TopBar {
    ObjectRef root;
    TextRef coins;
};

TopBar buildTopBar(MenuManager& menu, PanelSwitch& openSettings) {
    TopBar bar;
    bar.root = node({}, "Top Bar", fill());
    ObjectRef coins = panel(bar.root, "Coins Panel", {{1, 1}, {-60, -50}, {380, 90}, {1, 1}}, kPanel, 20);
    ObjectRef coin = panel(coins, "Coins Icon", {{0, 0.5f}, {50, 0}, {52, 52}}, kAccent, 26);
    panel(coin, "Coins Icon Rim", {{0.5f, 0.5f}, {}, {30, 30}}, Color::hex(0xb07c00), 15);
    ObjectRef coinsText = text(coins, "Coins Text", "$0", {{1, 0.5f}, {-24, 0}, {290, 80}, {1, 0.5f}}, 52, kAccent,
                               true, TextAlign::Right);
    bar.coins = coinsText.get<UiText>();

    button(bar.root, "Settings Button", "SETTINGS", {{1, 1}, {-460, -50}, {240, 90}, {1, 1}}, 34)
        .bind(openSettings, "Show");
    button(bar.root, "Link Button", "MORE GAMES", {{1, 1}, {-720, -50}, {240, 90}, {1, 1}}, 34)
        .bind(menu, "OpenURL", std::string(kLink));
    button(bar.root, "Quit Button", "QUIT", {{0, 1}, {60, -50}, {200, 90}, {0, 1}}, 34, Color::hex(0x5a2326, 0.95f))
        .bind(menu, "ExitFromGame");
    return bar;
}

struct RecordsPanel {
    ObjectRef root;
    TextRef drift;
};

RecordsPanel buildRecords() {
    RecordsPanel p;
    p.root = panel({}, "Records Panel", {{0, 0.5f}, {60, 60}, {440, 600}, {0, 0.5f}}, kPanel, 24);
    auto row = [&](float y, std::string_view label, std::string_view valueName) {
        text(p.root, std::string(valueName) + " Label", std::string(label), {{0.5f, 1}, {0, y}, {400, 40}, {0.5f, 1}},
             28, kMuted);
        return text(p.root, valueName, "0", {{0.5f, 1}, {0, y - 40}, {400, 56}, {0.5f, 1}}, 44, kWhite, true);
    };
    text(p.root, "Records Title", "RECORDS", {{0.5f, 1}, {0, -24}, {400, 50}, {0.5f, 1}}, 36, kAccent, true);
    p.drift = row(-90, "DRIFT POINTS", "Drift Points Text").get<UiText>();
    ObjectRef highest = row(-200, "HIGHEST DISTANCE", "Highest Distance Text");
    ObjectRef total = row(-310, "TOTAL DISTANCE", "Total Distance Text");
    ObjectRef speed = row(-420, "TOP SPEED", "Highest Speed Text");
    auto& stats = p.root.add<MenuStats>();
    stats.HighestDistanceText = highest.get<UiText>();
    stats.TotalDistanceText = total.get<UiText>();
    stats.HighestSpeedText = speed.get<UiText>();
    return p;
}

ObjectRef buildPaintPanel(MenuManager& menu) {
    ObjectRef p = panel({}, "Paint Panel", {{1, 0.5f}, {-60, 60}, {440, 600}, {1, 0.5f}}, kPanel, 24);
    auto& body = p.add<BodyColor>();
    auto& wheels = p.add<WheelColor>();
    body.EndValue = CarModels::kPaints - 1;
    wheels.EndValue = CarModels::kPaints - 1;
    const auto at = [](float x, float y, float w, float h) { return Place{{0, 1}, {x, y}, {w, h}, {0, 1}}; };

    // Two rows of six swatches per part; a swatch button calls c1 to c12.
    auto swatches = [&](Component& target, std::string_view what, float top, const std::vector<MaterialRef>& paints) {
        for (int i = 0; i < CarModels::kPaints; ++i) {
            const std::string n = std::to_string(i + 1);
            const float x = 40 + static_cast<float>(i % 6) * 62;
            const float y = top - static_cast<float>(i / 6) * 62;
            button(p, std::string(what) + " Colour " + n, "", at(x, y, 52, 52), 20,
                   paints[static_cast<std::size_t>(i)]->color)
                .bind(target, "c" + n);
        }
    };
    text(p, "Paint Title", "PAINT", {{0.5f, 1}, {0, -24}, {400, 50}, {0.5f, 1}}, 36, kAccent, true);
    text(p, "Body Label", "BODY", at(40, -80, 300, 40), 28, kWhite, true, TextAlign::Left);
    swatches(body, "Body", -130, CarModels::bodyPaints());
    button(p, "Body Back", "<", at(40, -264, 80, 56), 36).bind(body, "BackColor");
    button(p, "Body Next", ">", at(130, -264, 80, 56), 36).bind(body, "NextColor");
    button(p, "Factory Paint", "FACTORY", at(220, -264, 180, 56), 28).bind(menu, "ColorSelect", 0);

    text(p, "Wheel Label", "WHEELS", at(40, -340, 300, 40), 28, kWhite, true, TextAlign::Left);
    swatches(wheels, "Wheel", -390, CarModels::wheelPaints());
    button(p, "Wheel Next", ">", at(40, -524, 80, 56), 36).bind(wheels, "NextColor");
    return p;
}

/// The carousel: arrows, the direct choice row and one button group per car, in which a
/// locked car's buy button covers its drive button.
ObjectRef buildCarControls(MenuManager& menu, LockedCars& shop, PanelSwitch& openModes) {
    ObjectRef controls = node({}, "Car Controls", fill());
    button(controls, "Back Car", "<", {{0.5f, 0.5f}, {-380, 60}, {130, 180}}, 80).bind(menu, "BackCar");
    button(controls, "Next Car", ">", {{0.5f, 0.5f}, {380, 60}, {130, 180}}, 80).bind(menu, "NextCar");

    for (int i = 0; i < CarModels::kCount; ++i)
        button(controls, "Car Choice " + std::to_string(i + 1), std::to_string(i + 1),
               {{0.5f, 1}, {(static_cast<float>(i) - 2.5f) * 90, -190}, {76, 66}}, 34)
            .bind(menu, "SelectCar", i);

    ObjectRef hint = text(controls, "Carousel Hint", "Use the arrows to look through the cars",
                          {{0.5f, 1}, {0, -260}, {900, 44}}, 30, kMuted);
    hint.add<DestroyObject>().Timer = 8;

    for (int i = 0; i < CarModels::kCount; ++i) {
        ObjectRef group = node(controls, "Car Button " + std::to_string(i), {{0.5f, 0}, {0, 70}, {640, 220}, {0.5f, 0}});
        text(group, "Car Name", std::string(CarModels::info(i).name), {{0.5f, 1}, {0, 0}, {640, 80}, {0.5f, 1}}, 64,
             kWhite, true);
        text(group, "Car Kind", std::string(CarModels::info(i).kind), {{0.5f, 1}, {0, -70}, {640, 40}, {0.5f, 1}}, 30,
             kMuted);
        UiButton& drive = button(group, "Drive Car " + std::to_string(i), "DRIVE",
                                 {{0.5f, 0}, {0, 0}, {420, 100}, {0.5f, 0}}, 48, Color::hex(0x30a46c, 0.95f));
        drive.bind(openModes, "Show");
        ObjectRef label = drive.object().child("Label");
        auto& pulse = label.add<ObjectScale>();
        pulse.TextScale = label;
        pulse.ScaleFactorX = pulse.ScaleFactorY = pulse.ScaleFactorZ = 0.004f;
        pulse.MinValue = 0.94f;
        pulse.MaxValue = 1.06f;
        menu.CarBTN.push_back(group);

        if (static_cast<std::size_t>(i) < kCarPrices.size()) {
            UiButton& lock = button(group, "Car Lock " + std::to_string(i),
                                    "BUY " + moneyText(kCarPrices[static_cast<std::size_t>(i)]),
                                    {{0.5f, 0}, {0, 0}, {420, 100}, {0.5f, 0}}, 44, Color::hex(0xb07c00));
            lock.bind(shop, "BuyThisCar", i);
            shop.CarLockedBTN.push_back(lock.object());
            shop.Price.push_back(kCarPrices[static_cast<std::size_t>(i)]);
        }
    }
    return controls;
}

/// The mode list: every gameplay scene, by build index.
ObjectRef buildModeSelect(MenuManager& menu, LockedCars& shop, PanelSwitch& closeModes) {
    ObjectRef modes = panel({}, "Mode Select", fill(), Color::hex(0x0d0e11, 0.92f));
    modes.add<UiButton>();  // the backdrop takes the clicks meant for the garage behind it
    text(modes, "Mode Title", "CHOOSE A MODE", {{0.5f, 1}, {0, -70}, {1200, 90}, {0.5f, 1}}, 72, kAccent, true);
    const auto& all = BuildIndex::gameplayModes();
    auto modeButton = [&](const BuildIndex::Mode& mode, Vec2 at, Vec2 size, bool pickDriveStyle) {
        UiButton& b = button(modes, "Mode " + std::string(mode.title), std::string(mode.title),
                             {{0.5f, 1}, at, size, {0.5f, 1}}, 34);
        b.bind(menu, pickDriveStyle ? "SceneNumber" : "SelectSceneToLoad", mode.buildIndex);
        return &b;
    };
    auto find = [&](int index) -> const BuildIndex::Mode& {
        for (const auto& m : all)
            if (m.buildIndex == index) return m;
        return all.front();
    };

    text(modes, "Free Modes Label", "DRIVE", {{0.5f, 1}, {0, -190}, {600, 44}, {0.5f, 1}}, 32, kMuted, true);
    modeButton(find(BuildIndex::kCity), {-520, -240}, {480, 100}, true);
    modeButton(find(BuildIndex::kCityDriftCoins), {0, -240}, {480, 100}, true);
    modeButton(find(BuildIndex::kHighway), {520, -240}, {480, 100}, true);

    text(modes, "Time Trials Label", "TIME TRIALS", {{0.5f, 1}, {0, -370}, {600, 44}, {0.5f, 1}}, 32, kMuted, true);
    for (int r = 0; r < BuildIndex::kTimeTrials; ++r) {
        UiButton* trial = modeButton(find(BuildIndex::kTimeTrial1 + r),
                                     {(static_cast<float>(r) - 1) * 400, -420}, {360, 100}, true);
        if (r == 0) continue;
        // Winning a time trial opens the next one: the lock of race r - 1 covers trial r.
        UiButton& lock = button(trial->object(), "Race Lock " + std::to_string(r), "WIN TRIAL " + std::to_string(r),
                                {{0.5f, 0.5f}, {}, {360, 100}}, 28, Color::hex(0x3a3d42));
        shop.RaceLockedObj.push_back(lock.object());
    }

    text(modes, "Career Label", "CAREER", {{0.5f, 1}, {0, -550}, {600, 44}, {0.5f, 1}}, 32, kMuted, true);
    for (int l = 0; l < BuildIndex::kCareerLevels; ++l) {
        UiButton* level = modeButton(find(BuildIndex::kCareerFirst + l),
                                     {(static_cast<float>(l) - 2.5f) * 270, -600}, {250, 100}, true);
        // Only the first level is open from the start; each later one opens when the level
        // before it is complete ("RaceComplete" reaches its build index).
        level->enabled = l == 0;
    }

    text(modes, "Online Label", "ONLINE", {{0.5f, 1}, {0, -730}, {600, 44}, {0.5f, 1}}, 32, kMuted, true);
    modeButton(find(BuildIndex::kOnlineLobby), {-260, -780}, {480, 100}, false);
    modeButton(find(BuildIndex::kOnlineRoom), {260, -780}, {480, 100}, true);

    button(modes, "Mode Back", "BACK", {{0, 0}, {60, 60}, {240, 100}, {0, 0}}, 40).bind(closeModes, "Hide");
    return modes;
}

ObjectRef buildDriveMode(MenuManager& menu) {
    ObjectRef panelObj = panel({}, "Drive Mode", fill(), Color::hex(0x0d0e11, 0.95f));
    panelObj.add<UiButton>();
    text(panelObj, "Drive Mode Title", "DRIVE STYLE", {{0.5f, 1}, {0, -160}, {1200, 90}, {0.5f, 1}}, 72, kAccent,
         true);
    const char* styles[4] = {"STANDARD", "SPORT", "DRIFT", "SEMI-ARCADE"};
    for (int s = 0; s < 4; ++s)
        button(panelObj, std::string("Drive ") + styles[s], styles[s],
               {{0.5f, 0.5f}, {(static_cast<float>(s) - 1.5f) * 400, 60}, {360, 140}}, 40)
            .bind(menu, "DriveModeWithSceneLoad", s);
    button(panelObj, "Drive Keep Current", "KEEP CURRENT STYLE", {{0.5f, 0.5f}, {0, -160}, {620, 100}}, 36)
        .bind(menu, "LoadSceneAfterOptionsSelect");
    auto& back = panelObj.add<PanelSwitch>();
    back.Targets = {panelObj};
    button(panelObj, "Drive Back", "BACK", {{0, 0}, {60, 60}, {240, 100}, {0, 0}}, 40).bind(back, "Hide");
    return panelObj;
}

ObjectRef buildSettings(MenuManager& menu) {
    ObjectRef settings = panel({}, "Settings Panel", {{0.5f, 0.5f}, {}, {900, 560}}, kPanelSolid, 28);
    settings.add<UiButton>();
    auto& pop = settings.add<PanelAnimation>();
    pop.PanelObj = settings;  // grows from nothing to full size in ten frames
    text(settings, "Settings Title", "SETTINGS", {{0.5f, 1}, {0, -30}, {800, 70}, {0.5f, 1}}, 56, kAccent, true);
    text(settings, "Shadows Label", "SHADOWS", {{0.5f, 1}, {0, -120}, {800, 44}, {0.5f, 1}}, 30, kMuted, true);
    button(settings, "Shadows Soft", "SOFT", {{0.5f, 1}, {-180, -170}, {320, 90}, {0.5f, 1}}, 36)
        .bind(menu, "GraphicsSet", 0);
    button(settings, "Shadows None", "NONE", {{0.5f, 1}, {180, -170}, {320, 90}, {0.5f, 1}}, 36)
        .bind(menu, "GraphicsSet", 1);
    text(settings, "Controls Label", "STEERING", {{0.5f, 1}, {0, -290}, {800, 44}, {0.5f, 1}}, 30, kMuted, true);
    button(settings, "Controls Touch", "BUTTONS", {{0.5f, 1}, {-180, -340}, {320, 90}, {0.5f, 1}}, 36)
        .bind(menu, "ControlSelect", 0);
    button(settings, "Controls Wheel", "WHEEL", {{0.5f, 1}, {180, -340}, {320, 90}, {0.5f, 1}}, 36)
        .bind(menu, "ControlSelect", 1);
    auto& close = settings.add<PanelSwitch>();
    close.Targets = {settings};
    UiButton& done = button(settings, "Settings Close", "DONE", {{0.5f, 0}, {0, 30}, {300, 80}, {0.5f, 0}}, 36);
    done.bind(pop, "ClosePanel");
    done.bind(close, "Hide");
    return settings;
}

}  // namespace

void buildMenuScene() {
    LightRef sun;
    ObjectRef turntable = buildGarage(sun);

    ObjectRef managerObj = createObject("Menu Manager");
    auto& menu = managerObj.add<MenuManager>();
    menu.LightNshadows = sun;
    for (int i = 0; i < CarModels::kCount; ++i) menu.Cars.push_back(CarModels::build(i, turntable));

    ObjectRef shopObj = createObject("Car Shop");
    auto& shop = shopObj.add<LockedCars>();
    shop.CarBoughtAudio = addSound(shopObj, "Car Bought Sound", SoundBank::kCoin).get<Sound>();
    shop.NotEnoughMoneyAudio = addSound(shopObj, "Not Enough Money Sound", SoundBank::kCountdownBeep).get<Sound>();

    ObjectRef switches = createObject("Panel Switches");
    auto& modesSwitch = switches.add<PanelSwitch>();
    auto& settingsSwitch = switches.add<PanelSwitch>();

    // The first menu start of a run shows the start screen, which closes by itself and shows
    // the garage; later starts go straight to the garage.
    ObjectRef startScreen = buildStartScreen();
    menu.StartLoadingScreenOFF = startScreen;

    TopBar top = buildTopBar(menu, settingsSwitch);
    shop.TotalPointsText = top.coins;
    RecordsPanel records = buildRecords();
    menu.TotalPointsText = records.drift;
    ObjectRef carControls = buildCarControls(menu, shop, modesSwitch);
    ObjectRef paint = buildPaintPanel(menu);
    menu.CarSelectScreen = {top.root, records.root, carControls, paint};
    for (ObjectRef o : menu.CarSelectScreen) o.hide();

    ObjectRef modes = buildModeSelect(menu, shop, modesSwitch);
    modesSwitch.Targets = {modes};
    modes.hide();
    ObjectRef driveMode = buildDriveMode(menu);
    menu.DriveMode = driveMode;
    driveMode.hide();
    ObjectRef settings = buildSettings(menu);
    settingsSwitch.Targets = {settings};
    settings.hide();

    ObjectRef loading = panel({}, "Loading Panel", fill(), kPanelSolid);
    text(loading, "Loading Text", "LOADING...", {{0.5f, 0.5f}, {}, {1000, 120}}, 80, kAccent, true);
    menu.LoadingPanel = loading;
    loading.hide();

    ObjectRef timerObj = createObject("Start Screen Timer");
    auto& timer = timerObj.add<ObjectCloseTimer>();
    timer.CloseTime = kStartScreenSeconds;
    timer.Panel = startScreen;
    timer.CloseTheObject = true;
    timer.TurnObjectsONafterClose = menu.CarSelectScreen;

    ObjectRef fade = panel({}, "Background Fade", fill(), Color::hex(0x000000, 1.0f));
    menu.HaveBackgroundFade = true;
    menu.BackgroundFadeObj = fade;
    menu.BackgroundFade = fade.get<UiImage>();
    menu.FadeTimer = 2;  // two hundredths a frame: clear in about fifty frames
}

}  // namespace rh
