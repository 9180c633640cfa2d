// The garage: the chosen car on a turning platform, the carousel and paint controls, the car
// shop's locks and prices, the records panel, settings, and the mode and drive style panels
// that start a gameplay scene.
#include "content/MenuScene.h"

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "challenges/MenuStats.h"
#include "challenges/ParkLevelCheck.h"
#include "content/CarModels.h"
#include "content/GarageMarks.h"
#include "content/IntroSkip.h"
#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "content/SceneGlue.h"
#include "content/SceneSounds.h"
#include "content/SceneTable.h"
#include "content/ScreenCovers.h"
#include "effects/DestroyObject.h"
#include "effects/ObjectCloseTimer.h"
#include "effects/ObjectScale.h"
#include "effects/PanelAnimation.h"
#include "effects/RotateMISC.h"
#include "menu/BodyColor.h"
#include "menu/BodyColorControl.h"
#include "menu/LockedCars.h"
#include "menu/MenuManager.h"
#include "menu/MoneyText.h"
#include "menu/WheelColor.h"
#include "menu/WheelColorControl.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/SoundBank.h"
#include "platform/UiBuild.h"
#include "platform/VehicleSettings.h"
#include "progress/CityManagerShared.h"

namespace rh {
namespace {

using namespace UiBuild;

constexpr const char* kLink = "https://roadhaven.example.com/more-games";
constexpr std::int32_t kStartScreenSeconds = 3;

using ModelParts::addRenderer;
using ModelParts::look;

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
    addRenderer(floor, Meshes::plane({40, 40}), Scenery::surface("garage floor", 0xc2beb4, "slabs"));
    const MaterialRef wall = Scenery::surface("garage wall", 0xe9f3fb, "concrete");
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
    ObjectRef screen = panel({}, "Start Screen", fill(), kCover);
    text(screen, "Start Title", "ROADHAVEN", {.offset = {0, 140}, .size = {1400, 200}}, boldText(150, kAccent));
    text(screen, "Start Subtitle", "GARAGE", {.offset = {0, 10}, .size = {800, 80}}, boldText(60));
    ObjectRef hint = text(screen, "Start Hint", "Opening the garage...", {.offset = {0, -140}, .size = {1000, 60}},
                          bodyText(40, kMuted));
    auto& pulse = hint.add<ObjectScale>();
    pulse.TextScale = hint;
    return screen;
}

/// A ring in the accent colour round the button that place will hold, with a dark gap inside
/// so it also shows round a swatch of its own colour: made before the button, so it is drawn
/// behind it and shows as a frame.
ObjectRef choiceMark(ObjectRef parent, std::string_view name, Place place) {
    const Vec2 inner = place.size + Vec2{8, 8};
    place.size = place.size + Vec2{18, 18};
    place.offset = place.offset + Vec2{(place.pivot.x - 0.5f) * 18, (place.pivot.y - 0.5f) * 18};
    ObjectRef ring = panel(parent, name, place, Panel{kAccent, 24});
    panel(ring, "Gap", centred(inner), Panel{kPanelSolid, 20});
    return ring;
}

/// Marks row's current choice among marks.
void markChoice(ObjectRef row, std::vector<ObjectRef> marks, std::function<int()> choice) {
    auto& m = row.add<ChoiceMarks>();
    m.Marks = std::move(marks);
    m.choice = std::move(choice);
}

/// The car's three bars under its drive button: speed, acceleration and handling.
void buildStatBars(ObjectRef group, int car) {
    const CarModels::Ratings r = CarModels::ratings(car);
    ObjectRef bars = node(group, "Car Stats",
                          {.anchor = Anchor::kBottom, .offset = {0, -8}, .size = {660, 60}, .pivot = Anchor::kTop});
    const std::pair<const char*, float> rows[3] = {
        {"SPEED", r.speed}, {"ACCELERATION", r.acceleration}, {"HANDLING", r.handling}};
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1) * 220;
        const std::string name = rows[i].first;
        text(bars, name + " Label", name,
             {.anchor = Anchor::kTop, .offset = {x, 0}, .size = {200, 30}, .pivot = Anchor::kTop},
             boldText(22, Color::hex(0x3a3d42)));
        ObjectRef track = panel(bars, name + " Bar",
                                {.anchor = Anchor::kTop, .offset = {x, -34}, .size = {200, 16}, .pivot = Anchor::kTop},
                                Panel{Color::hex(0x2a2e36, 0.9f), 8});
        panel(track, "Fill", {.anchor = Anchor::kLeft, .size = {200 * rows[i].second, 16}, .pivot = Anchor::kLeft},
              Panel{kAccent, 8});
    }
}

struct TopBar {
    ObjectRef root;
    TextRef coins;
};

TopBar buildTopBar(MenuManager& menu, PanelSwitch& openSettings, AdsManager& ads) {
    TopBar bar;
    // A banner along the top edge pushes the bar down.
    Place whole = fill();
    whole.clearOfBanner = true;
    bar.root = node({}, "Top Bar", whole);
    ObjectRef coins =
        panel(bar.root, "Coins Panel",
              {.anchor = Anchor::kTopRight, .offset = {-20, -20}, .size = {340, 90}, .pivot = Anchor::kTopRight},
              Panel{kPanelColor, 20});
    ObjectRef coin =
        panel(coins, "Coins Icon", {.anchor = Anchor::kLeft, .offset = {50, 0}, .size = {52, 52}}, Panel{kAccent, 26});
    panel(coin, "Coins Icon Rim", centred({30, 30}), Panel{Color::hex(0xb07c00), 15});
    ObjectRef coinsText =
        text(coins, "Coins Text", "$0",
             {.anchor = Anchor::kRight, .offset = {-24, 0}, .size = {240, 80}, .pivot = Anchor::kRight},
             boldText(52, kAccent).aligned(TextAlign::Right));
    bar.coins = coinsText.get<UiText>();

    button(bar.root, "Settings Button", "SETTINGS",
           {.anchor = Anchor::kTopRight, .offset = {-375, -20}, .size = {220, 90}, .pivot = Anchor::kTopRight},
           buttonLook(32))
        .bind(openSettings, "Show");
    button(bar.root, "Link Button", "MORE GAMES",
           {.anchor = Anchor::kTopRight, .offset = {-610, -20}, .size = {230, 90}, .pivot = Anchor::kTopRight},
           buttonLook(30))
        .bind(menu, "OpenURL", std::string(kLink));
    button(bar.root, "Quit Button", "QUIT",
           {.anchor = Anchor::kTopLeft, .offset = {20, -20}, .size = {180, 90}, .pivot = Anchor::kTopLeft},
           buttonLook(34, Color::hex(0x5a2326, 0.95f)))
        .bind(menu, "ExitFromGame");
    // A rewarded advertisement grants nothing, so the label promises nothing.
    button(bar.root, "Watch Ad Button", "Watch an ad",
           {.anchor = Anchor::kTopLeft, .offset = {215, -20}, .size = {260, 90}, .pivot = Anchor::kTopLeft},
           buttonLook(32))
        .bind(ads, "ShowRewardedAd");
    return bar;
}

struct RecordsPanel {
    ObjectRef root;
    TextRef drift;
};

RecordsPanel buildRecords() {
    RecordsPanel p;
    p.root =
        panel({}, "Records Panel",
              {.anchor = Anchor::kLeft, .offset = {20, 60}, .size = {400, 600}, .pivot = Anchor::kLeft}, kSidePanel);
    auto row = [&](float y, std::string_view label, std::string_view valueName) {
        text(p.root, std::string(valueName) + " Label", std::string(label),
             {.anchor = Anchor::kTop, .offset = {0, y}, .size = {380, 40}, .pivot = Anchor::kTop},
             bodyText(28, kMuted));
        return text(p.root, valueName, "0",
                    {.anchor = Anchor::kTop, .offset = {0, y - 40}, .size = {380, 56}, .pivot = Anchor::kTop},
                    boldText(44));
    };
    text(p.root, "Records Title", "RECORDS",
         {.anchor = Anchor::kTop, .offset = {0, -24}, .size = {380, 50}, .pivot = Anchor::kTop}, boldText(36, kAccent));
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
    ObjectRef p =
        panel({}, "Paint Panel",
              {.anchor = Anchor::kRight, .offset = {-20, 60}, .size = {400, 600}, .pivot = Anchor::kRight}, kSidePanel);
    auto& body = p.add<BodyColor>();
    auto& wheels = p.add<WheelColor>();
    body.EndValue = CarModels::kPaints - 1;
    wheels.EndValue = CarModels::kPaints - 1;
    // The panel's rows are laid out from its top left corner.
    const auto at = [](float x, float y, float w, float h) {
        return Place{.anchor = Anchor::kTopLeft, .offset = {x, y}, .size = {w, h}, .pivot = Anchor::kTopLeft};
    };

    // Two rows of six swatches per part; a swatch button calls c1 to c12. The ring round the
    // chosen one follows the choice.
    auto swatches = [&](Component& target, std::string_view what, float top, const std::vector<MaterialRef>& paints,
                        std::function<int()> choice) {
        std::vector<ObjectRef> marks;
        std::vector<ImageRef> images;
        for (int i = 0; i < CarModels::kPaints; ++i) {
            const std::string n = std::to_string(i + 1);
            const float x = 24 + static_cast<float>(i % 6) * 60;
            const float y = top - static_cast<float>(i / 6) * 60;
            marks.push_back(choiceMark(p, std::string(what) + " Colour Mark " + n, at(x, y, 50, 50)));
            UiButton& b = button(p, std::string(what) + " Colour " + n, "", at(x, y, 50, 50),
                                 buttonLook(20, paints[static_cast<std::size_t>(i)]->color));
            b.bind(target, "c" + n);
            images.emplace_back(*b.object().get<UiImage>());
        }
        markChoice(p, std::move(marks), std::move(choice));
        return images;
    };
    text(p, "Paint Title", "PAINT",
         {.anchor = Anchor::kTop, .offset = {0, -24}, .size = {380, 50}, .pivot = Anchor::kTop}, boldText(36, kAccent));
    text(p, "Body Label", "BODY", at(24, -80, 300, 40), boldText(28).aligned(TextAlign::Left));
    // The body swatches show the paints of the car on show, its own factory colour first.
    p.add<CarPaintSwatches>().Swatches =
        swatches(body, "Body", -130, CarModels::bodyPaints(), [] { return BodyColorControl::BDcolor; });
    button(p, "Body Back", "<", at(24, -264, 80, 56), buttonLook(36)).bind(body, "BackColor");
    button(p, "Body Next", ">", at(114, -264, 80, 56), buttonLook(36)).bind(body, "NextColor");
    button(p, "Factory Paint", "FACTORY", at(204, -264, 170, 56), buttonLook(28)).bind(menu, "ColorSelect", 0);

    text(p, "Wheel Label", "WHEELS", at(24, -340, 300, 40), boldText(28).aligned(TextAlign::Left));
    swatches(wheels, "Wheel", -390, CarModels::wheelPaints(), [] { return WheelColorControl::BDcolor; });
    button(p, "Wheel Next", ">", at(24, -524, 80, 56), buttonLook(36)).bind(wheels, "NextColor");
    return p;
}

/// The carousel: arrows, the direct choice row and one button group per car, in which a
/// locked car's buy button covers its drive button.
struct CarControls {
    ObjectRef root;
    std::vector<UiButton*> locks;  ///< per car sold in the shop: its lock button
};

CarControls buildCarControls(MenuManager& menu, LockedCars& shop, PanelSwitch& openModes) {
    // The banner along the bottom edge lifts the drive and buy buttons above it.
    Place whole = fill();
    whole.clearOfBanner = true;
    ObjectRef controls = node({}, "Car Controls", whole);
    // The arrows flank the drive and buy buttons, under the side panels even on a 4:3 screen.
    const auto arrow = [](float x) {
        return Place{.anchor = Anchor::kBottom, .offset = {x, 70}, .size = {110, 100}, .pivot = Anchor::kBottom};
    };
    button(controls, "Back Car", "<", arrow(-285), buttonLook(72)).bind(menu, "BackCar");
    button(controls, "Next Car", ">", arrow(285), buttonLook(72)).bind(menu, "NextCar");

    std::vector<ObjectRef> carMarks;
    for (int i = 0; i < CarModels::kCount; ++i) {
        const Place at{.anchor = Anchor::kTop, .offset = {(static_cast<float>(i) - 2.5f) * 80, -190}, .size = {72, 66}};
        carMarks.push_back(choiceMark(controls, "Car Choice Mark " + std::to_string(i + 1), at));
        button(controls, "Car Choice " + std::to_string(i + 1), std::to_string(i + 1), at, buttonLook(34))
            .bind(menu, "SelectCar", i);
    }
    markChoice(controls, std::move(carMarks), [] { return CityManagerShared::CarSelect; });

    ObjectRef hint = text(controls, "Carousel Hint", "Use the arrows to look through the cars",
                          {.anchor = Anchor::kTop, .offset = {0, -260}, .size = {500, 44}}, bodyText(28, kMutedOverScene));
    hint.add<DestroyObject>().Timer = 8;

    CarControls out;
    for (int i = 0; i < CarModels::kCount; ++i) {
        ObjectRef group =
            node(controls, "Car Button " + std::to_string(i),
                 {.anchor = Anchor::kBottom, .offset = {0, 70}, .size = {640, 220}, .pivot = Anchor::kBottom});
        text(group, "Car Name", std::string(CarModels::info(i).name),
             {.anchor = Anchor::kTop, .size = {640, 80}, .pivot = Anchor::kTop}, boldText(64));
        text(group, "Car Kind", std::string(CarModels::info(i).kind),
             {.anchor = Anchor::kTop, .offset = {0, -70}, .size = {640, 40}, .pivot = Anchor::kTop},
             bodyText(30, kMutedOverScene));
        buildStatBars(group, i);
        UiButton& drive = button(group, "Drive Car " + std::to_string(i), "DRIVE",
                                 {.anchor = Anchor::kBottom, .size = {420, 100}, .pivot = Anchor::kBottom},
                                 buttonLook(48, Color::hex(0x30a46c, 0.95f)));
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
                                    {.anchor = Anchor::kBottom, .size = {420, 100}, .pivot = Anchor::kBottom},
                                    buttonLook(44, Color::hex(0xb07c00)));
            out.locks.push_back(&lock);  // it opens the car's buy panel
            shop.CarLockedBTN.push_back(lock.object());
            shop.Price.push_back(kCarPrices[static_cast<std::size_t>(i)]);
        }
    }
    out.root = controls;
    return out;
}

/// Per car sold in the shop, the panel its lock button opens: its Buy spends the coins, its
/// Cancel closes it and spends nothing. It dims the garage and takes every touch meant for it.
void buildBuyPanels(const std::vector<UiButton*>& locks, LockedCars& shop, ObjectRef switches) {
    for (std::size_t i = 0; i < locks.size(); ++i) {
        const int car = static_cast<int>(i);
        ObjectRef scrim = panel({}, "Buy Panel " + std::to_string(car), fill(), kScrim);
        scrim.add<UiButton>();
        ObjectRef dialog = panel(scrim, "Buy Dialog", centred({820, 420}), kDialog);
        text(dialog, "Buy Title", "BUY " + std::string(CarModels::info(car).name) + "?",
             {.anchor = Anchor::kTop, .offset = {0, -40}, .size = {760, 80}, .pivot = Anchor::kTop},
             boldText(56, kAccent));
        text(dialog, "Buy Price", moneyText(kCarPrices[i]) + " of your coins",
             {.anchor = Anchor::kTop, .offset = {0, -140}, .size = {760, 50}, .pivot = Anchor::kTop}, bodyText(36));
        auto& close = switches.add<PanelSwitch>();
        close.Targets = {scrim};
        UiButton& buy =
            button(dialog, "Confirm Buy " + std::to_string(car), "BUY",
                   {.anchor = Anchor::kBottom, .offset = {-190, 50}, .size = {320, 100}, .pivot = Anchor::kBottom},
                   buttonLook(44, Color::hex(0x30a46c, 0.95f)));
        buy.bind(shop, "BuyThisCar", car);
        buy.bind(close, "Hide");
        button(dialog, "Cancel Buy " + std::to_string(car), "CANCEL",
               {.anchor = Anchor::kBottom, .offset = {190, 50}, .size = {320, 100}, .pivot = Anchor::kBottom},
               buttonLook(40))
            .bind(close, "Hide");
        locks[i]->bind(close, "Show");
        scrim.hide();
    }
}

/// "Not enough coins", over everything while the shop shows it.
ObjectRef buildNotEnoughCoins() {
    ObjectRef notice = panel({}, "Not Enough Coins",
                             {.anchor = Anchor::kTop, .offset = {0, -170}, .size = {720, 110}, .pivot = Anchor::kTop},
                             Panel{Color::hex(0x5a2326, 0.97f), 24});
    text(notice, "Not Enough Coins Text", "Not enough coins", centred({680, 90}), boldText(50));
    return notice;
}

/// The mode list: every gameplay scene, by build index.
ObjectRef buildModeSelect(MenuManager& menu, LockedCars& shop, PanelSwitch& closeModes) {
    ObjectRef modes = panel({}, "Mode Select", fill(), Panel{Color::hex(0x0d0e11, 0.92f), 0});
    modes.add<UiButton>();  // the backdrop takes the clicks meant for the garage behind it
    text(modes, "Mode Title", "CHOOSE A MODE",
         {.anchor = Anchor::kTop, .offset = {0, -70}, .size = {1200, 90}, .pivot = Anchor::kTop},
         boldText(72, kAccent));
    // Each mode button is its scene's row: its object name, title and how it starts.
    auto modeButton = [&](int buildIndex, Vec2 at, Vec2 size) {
        const SceneRow& row = sceneRow(buildIndex);
        UiButton& b =
            button(modes, row.menuButton, std::string(row.title),
                   {.anchor = Anchor::kTop, .offset = at, .size = size, .pivot = Anchor::kTop}, buttonLook(34));
        b.bind(menu, std::string(menuOperation(row.start)), row.buildIndex);
        return &b;
    };

    text(modes, "Free Modes Label", "DRIVE",
         {.anchor = Anchor::kTop, .offset = {0, -190}, .size = {600, 44}, .pivot = Anchor::kTop}, boldText(32, kMuted));
    modeButton(BuildIndex::kCity, {-440, -240}, {420, 100});
    modeButton(BuildIndex::kCityDriftCoins, {0, -240}, {420, 100});
    modeButton(BuildIndex::kHighway, {440, -240}, {420, 100});

    text(modes, "Time Trials Label", "TIME TRIALS",
         {.anchor = Anchor::kTop, .offset = {0, -370}, .size = {600, 44}, .pivot = Anchor::kTop}, boldText(32, kMuted));
    for (int r = 0; r < BuildIndex::kTimeTrials; ++r) {
        UiButton* trial =
            modeButton(BuildIndex::kTimeTrial1 + r, {(static_cast<float>(r) - 1) * 400, -420}, {360, 100});
        if (r == 0) continue;
        // Winning a time trial opens the next one: the lock of race r - 1 covers trial r.
        UiButton& lock = button(trial->object(), "Race Lock " + std::to_string(r), "WIN TRIAL " + std::to_string(r),
                                centred({360, 100}), buttonLook(28, Color::hex(0x3a3d42)));
        shop.RaceLockedObj.push_back(lock.object());
    }

    text(modes, "Career Label", "CAREER",
         {.anchor = Anchor::kTop, .offset = {0, -550}, .size = {600, 44}, .pivot = Anchor::kTop}, boldText(32, kMuted));
    // Only the first level is open from the start; the level list opens each later one when
    // the level before it is complete ("RaceComplete" reaches its build index), so the button
    // of the level with build index b is its entry b - 1 and the entries before the career
    // are empty.
    // The list sits on an object of its own, shown from the start, so the buttons are set
    // before the mode list first opens.
    auto& levels = createObject("Career Level List").add<ParkLevelCheck>();
    levels.LevelBTN.resize(BuildIndex::kCareerFirst - 1);
    for (int l = 0; l < BuildIndex::kCareerLevels; ++l) {
        UiButton* level = modeButton(BuildIndex::kCareerFirst + l, {(static_cast<float>(l) - 2.5f) * 220, -600},
                                     {200, 100});
        level->enabled = l == 0;
        levels.LevelBTN.emplace_back(*level);
    }

    text(modes, "Online Label", "ONLINE",
         {.anchor = Anchor::kTop, .offset = {0, -730}, .size = {600, 44}, .pivot = Anchor::kTop}, boldText(32, kMuted));
    modeButton(BuildIndex::kOnlineLobby, {-260, -780}, {480, 100});
    modeButton(BuildIndex::kOnlineRoom, {260, -780}, {480, 100});

    // Top left: on a 4:3 screen the bottom row is the banner's and the online row's.
    button(modes, "Mode Back", "BACK",
           {.anchor = Anchor::kTopLeft, .offset = {20, -20}, .size = {240, 100}, .pivot = Anchor::kTopLeft})
        .bind(closeModes, "Hide");
    return modes;
}

ObjectRef buildDriveMode(MenuManager& menu) {
    ObjectRef panelObj = panel({}, "Drive Mode", fill(), Panel{Color::hex(0x0d0e11, 0.95f), 0});
    panelObj.add<UiButton>();
    text(panelObj, "Drive Mode Title", "DRIVE STYLE",
         {.anchor = Anchor::kTop, .offset = {0, -160}, .size = {1200, 90}, .pivot = Anchor::kTop},
         boldText(72, kAccent));
    const char* styles[4] = {"STANDARD", "SPORT", "DRIFT", "SEMI-ARCADE"};
    std::vector<ObjectRef> marks;
    for (int s = 0; s < 4; ++s) {
        const Place at{.offset = {(static_cast<float>(s) - 1.5f) * 330, 60}, .size = {310, 140}};
        marks.push_back(choiceMark(panelObj, std::string("Drive Mark ") + styles[s], at));
        button(panelObj, std::string("Drive ") + styles[s], styles[s], at).bind(menu, "DriveModeWithSceneLoad", s);
    }
    markChoice(panelObj, std::move(marks), [] { return VehicleSettings::drivingBehaviour(); });
    button(panelObj, "Drive Keep Current", "KEEP CURRENT STYLE", {.offset = {0, -160}, .size = {620, 100}},
           buttonLook(36))
        .bind(menu, "LoadSceneAfterOptionsSelect");
    auto& back = panelObj.add<PanelSwitch>();
    back.Targets = {panelObj};
    button(panelObj, "Drive Back", "BACK",
           {.anchor = Anchor::kTopLeft, .offset = {20, -20}, .size = {240, 100}, .pivot = Anchor::kTopLeft})
        .bind(back, "Hide");
    return panelObj;
}

ObjectRef buildSettings(MenuManager& menu) {
    ObjectRef settings = panel({}, "Settings Panel", centred({900, 560}), kDialog);
    settings.add<UiButton>();
    auto& pop = settings.add<PanelAnimation>();
    pop.PanelObj = settings;  // grows from nothing to full size in ten frames
    text(settings, "Settings Title", "SETTINGS",
         {.anchor = Anchor::kTop, .offset = {0, -30}, .size = {800, 70}, .pivot = Anchor::kTop}, boldText(56, kAccent));
    text(settings, "Shadows Label", "SHADOWS",
         {.anchor = Anchor::kTop, .offset = {0, -120}, .size = {800, 44}, .pivot = Anchor::kTop}, boldText(30, kMuted));
    // Each row: two choices, the current one ringed.
    auto pair = [&](const char* a, const char* aLabel, const char* b, const char* bLabel, float y,
                    const char* operation, std::function<int()> choice) {
        const Place left{.anchor = Anchor::kTop, .offset = {-180, y}, .size = {320, 90}, .pivot = Anchor::kTop};
        const Place right{.anchor = Anchor::kTop, .offset = {180, y}, .size = {320, 90}, .pivot = Anchor::kTop};
        std::vector<ObjectRef> marks{choiceMark(settings, std::string(a) + " Mark", left),
                                     choiceMark(settings, std::string(b) + " Mark", right)};
        button(settings, a, aLabel, left, buttonLook(36)).bind(menu, operation, 0);
        button(settings, b, bLabel, right, buttonLook(36)).bind(menu, operation, 1);
        markChoice(settings, std::move(marks), std::move(choice));
    };
    pair("Shadows Soft", "SOFT", "Shadows None", "NONE", -170, "GraphicsSet",
         [] { return CityManagerShared::ShadowSelect; });
    text(settings, "Controls Label", "STEERING",
         {.anchor = Anchor::kTop, .offset = {0, -290}, .size = {800, 44}, .pivot = Anchor::kTop}, boldText(30, kMuted));
    // The steering choice 0 is the package's touch buttons, 1 its steering wheel.
    pair("Controls Touch", "BUTTONS", "Controls Wheel", "WHEEL", -340, "ControlSelect", [] {
        const int type = VehicleSettings::mobileController();
        return type == VehicleSettings::kTouchButtons ? 0 : type == VehicleSettings::kSteeringWheel ? 1 : -1;
    });
    auto& close = settings.add<PanelSwitch>();
    close.Targets = {settings};
    UiButton& done = button(settings, "Settings Close", "DONE",
                            {.anchor = Anchor::kBottom, .offset = {0, 30}, .size = {300, 80}, .pivot = Anchor::kBottom},
                            buttonLook(36));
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
    shop.CarBoughtAudio = &addSound(shopObj, "Car Bought Sound", SoundBank::kCoin);
    shop.NotEnoughMoneyAudio = &addSound(shopObj, "Not Enough Money Sound", SoundBank::kCountdownBeep);

    // The garage shows the banner; ad breaks never interrupt it.
    auto& ads = createObject("Ads Manager").add<AdsManager>();
    ads.showBanner = true;
    ads.EnableAdBreaks = false;

    ObjectRef switches = createObject("Panel Switches");
    auto& modesSwitch = switches.add<PanelSwitch>();
    auto& settingsSwitch = switches.add<PanelSwitch>();

    // The first menu start of a run shows the start screen, which closes by itself and shows
    // the garage; later starts go straight to the garage.
    ObjectRef startScreen = buildStartScreen();
    menu.StartLoadingScreenOFF = startScreen;

    TopBar top = buildTopBar(menu, settingsSwitch, ads);
    shop.TotalPointsText = top.coins;
    RecordsPanel records = buildRecords();
    menu.TotalPointsText = records.drift;
    const CarControls cars = buildCarControls(menu, shop, modesSwitch);
    ObjectRef carControls = cars.root;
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
    buildBuyPanels(cars.locks, shop, switches);
    shop.NotEnoughMoneyNotice = buildNotEnoughCoins();

    menu.LoadingPanel =
        ScreenCovers::loadingPanel({}, {.line = "LOADING...", .size = {1000, 120}, .style = boldText(80, kAccent)});

    ObjectRef timerObj = createObject("Start Screen Timer");
    auto& timer = timerObj.add<ObjectCloseTimer>();
    timer.CloseTime = kStartScreenSeconds;
    timer.Panel = startScreen;
    timer.CloseTheObject = true;
    timer.TurnObjectsONafterClose = menu.CarSelectScreen;
    IntroSkip::over(startScreen, timer, /*passIfSkippedBefore=*/true);

    // Two hundredths a frame: clear in about fifty frames.
    ScreenCovers::fadeIn(menu, ScreenCovers::fadeCover({}, Color::hex(0x000000, 1.0f)), 2);
}

}  // namespace rh
