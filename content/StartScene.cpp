// The title screen the game opens on and returns to: the name, a car on a turntable, and a
// loading bar that fills one segment a second before the timed change to the menu.
#include "content/StartScene.h"

#include <string>
#include <vector>

#include "content/CarModels.h"
#include "content/IntroSkip.h"
#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "effects/ObjectCloseTimer.h"
#include "effects/ObjectFadeIn.h"
#include "effects/ObjectScale.h"
#include "effects/RotateMISC.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

using namespace UiBuild;

// Equal to kLoadingSeconds, so that at one segment a second the bar is full when the time is up.
// Change both together, and the segment layout below with them.
constexpr int kSegments = 5;
constexpr std::int32_t kLoadingSeconds = 5;

using ModelParts::addRenderer;

}  // namespace

void buildStartScene() {
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>();
    // The camera stands on the +z side and looks back at the car near the origin. The position
    // must be set first, because the rotation is worked out from it.
    camera.setPosition({0, 2.4f, 8});
    camera.setRotation(Quat::lookRotation(Vec3{0, 0.6f, 0} - camera.position()));

    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, 150, 0});

    // Fields, woods and a far town that run on past the fog: no edge to the world.
    ObjectRef ground = createObject("Ground");
    // Flat ground has nothing beneath it to shade, so it is left out of the shadow casters.
    addRenderer(ground, Meshes::plane({3000, 3000}), Scenery::surface("start ground", 0x6fa84f, "lawn")).castShadows =
        false;
    ObjectRef road = createObject("Road");
    // The ground is at 0, the road at 0.01 and its lines at 0.02; these small steps keep the
    // layers from flickering through one another.
    road.setPosition({0, 0.01f, 0});
    addRenderer(road, Meshes::plane({8, 3000}), Scenery::surface("start asphalt", 0x474a50, "asphalt-worn")).castShadows =
        false;
    std::vector<Meshes::Part> paint;
    // Two unbroken edge lines at x -3.6 and 3.6, just inside the 8 wide road, whose edges are at
    // -4 and 4.
    for (float side : {-1.0f, 1.0f}) paint.push_back({Meshes::box({0.15f, 0.01f, 3000}), {side * 3.6f, 0, 0}, {}});
    // Centre dashes 3 long, one every 7, which leaves gaps of 4. They run from z -600 to the last
    // one at 597.
    for (float z = -600; z < 600; z += 7) paint.push_back({Meshes::box({0.15f, 0.01f, 3}), {0, 0, z}, {}});
    ObjectRef lines = createObject("Road Lines");
    lines.setPosition({0, 0.02f, 0});
    // All the paint becomes one mesh, so some 170 dashes need one object and one renderer.
    addRenderer(lines, Meshes::combine("start road lines", paint), ModelParts::look("start road paint", 0xf2f2ee))
        .castShadows = false;
    const Scenery::Kit kit = Scenery::kit();
    // The near limit of 9 keeps trunks well off the road, which reaches 4 to either side.
    Scenery::treesAlong(ground, kit, {{0, 0, 400}, {0, 0, -400}}, 9, 40, 9, 21);
    // The ring starts at 45, a little beyond the 40 that the roadside trees reach sideways.
    Scenery::woods(ground, kit, {}, 45, 140, 120, 23);

    ObjectRef turntable = createObject("Turntable");
    turntable.add<RotateMISC>().Y = 25;
    CarModels::build(0, turntable);

    // The screen: title over the scene, the loading bar below it.
    ObjectRef title = text({}, "Title", "ROADHAVEN",
                           {.anchor = Anchor::kTop, .offset = {0, -120}, .size = {1400, 200}, .pivot = Anchor::kTop},
                           boldText(150, kAccent));
    // A child of the title, hung from its bottom edge, so it moves with it. Its colour starts at
    // opacity 0 for the fade-in to raise.
    ObjectRef underline =
        panel(title, "Title Underline",
              {.anchor = Anchor::kBottom, .offset = {0, -10}, .size = {900, 10}, .pivot = Anchor::kTop},
              Panel{Color::hex(0xffb400, 0.0f), 5});
    ObjectRef tagline =
        text({}, "Tagline", "DRIVE  -  DRIFT  -  RACE",
             {.anchor = Anchor::kTop, .offset = {0, -360}, .size = {1000, 60}, .pivot = Anchor::kTop}, boldText(44));
    // Starts hidden, as the underline's fade is what brings it on through
    // ObjectSetActiveAfterFadeIn.
    tagline.hide();
    auto& underlineFade = underline.add<ObjectFadeIn>();
    underlineFade.BackgroundFade = underline.get<UiImage>();
    underlineFade.FadeIn = true;
    underlineFade.FadeStop = 1;
    underlineFade.FadeTimer = 0.02f;
    underlineFade.HaveObjectActiveAfterFadeIn = true;  // the tagline follows the underline in
    underlineFade.ObjectSetActiveAfterFadeIn = {tagline};

    ObjectRef bar = panel({}, "Loading Bar",
                          {.anchor = Anchor::kBottom, .offset = {0, 140}, .size = {1000, 60}, .pivot = Anchor::kBottom},
                          Panel{kPanelColor, 12});
    std::vector<ObjectRef> segments;
    // Each segment starts 198 after the one before: 188 of width and a gap of 10. The offsets are
    // 10, 208, 406, 604 and 802, and the last segment ends at 990, which leaves the same 10 at the
    // right end of the 1000 wide bar. Another count or bar width needs new numbers here.
    for (int i = 0; i < kSegments; ++i) {
        ObjectRef segment = panel(bar, "Loading Segment " + std::to_string(i + 1),
                                  {.anchor = Anchor::kLeft,
                                   .offset = {10 + static_cast<float>(i) * 198, 0},
                                   .size = {188, 44},
                                   .pivot = Anchor::kLeft},
                                  Panel{kAccent, 8});
        segment.hide();  // the timer only shows segments
        // Kept in order from left to right, the order in which the timer receives them as its
        // LoadingBar.
        segments.push_back(segment);
    }
    ObjectRef loadingLabel =
        text({}, "Loading Label", "LOADING",
             {.anchor = Anchor::kBottom, .offset = {0, 220}, .size = {600, 60}, .pivot = Anchor::kBottom}, boldText(40));
    auto& pulse = loadingLabel.add<ObjectScale>();
    pulse.TextScale = loadingLabel;
    // Shares its place with the loading label, so only one of them may show at a time. It stays
    // hidden until the timer closes that label and turns this one on.
    ObjectRef ready = text({}, "Ready Label", "LET'S DRIVE!",
                           {.anchor = Anchor::kBottom, .offset = {0, 220}, .size = {600, 60}, .pivot = Anchor::kBottom},
                           boldText(44, kAccent));
    ready.hide();

    // A cover that fades away as the scene opens.
    ObjectRef cover = panel({}, "Start Fade", fill(), Panel{Color::hex(0x000000, 1.0f), 0});
    auto& coverFade = cover.add<ObjectFadeIn>();
    coverFade.BackgroundFadeObj = cover;
    coverFade.BackgroundFade = cover.get<UiImage>();
    coverFade.FadeOut = true;
    coverFade.FadeTimer = 0.025f;

    // The timer has an object of its own rather than sitting on the label that it closes.
    ObjectRef timerObj = createObject("Start Timer");
    auto& timer = timerObj.add<ObjectCloseTimer>();
    timer.CloseTime = kLoadingSeconds;
    timer.Panel = loadingLabel;
    timer.CloseTheObject = true;
    timer.TurnObjectsONafterClose = {ready};
    timer.ChangeToScene = true;
    timer.useLoadingBar = true;
    // Handed over only after the loop above has filled the list.
    timer.LoadingBar = segments;

    // Over everything: a tap or a key goes straight on to the garage.
    IntroSkip::over({}, timer);
}

}  // namespace rh
