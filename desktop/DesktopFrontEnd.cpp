/*
 * Runs the game in a desktop window: it feeds SDL events to the input and the advertisements,
 * draws the world, keeps the sound in step and takes screenshots. open builds the window, renderer
 * and mixer, and attach joins them to an engine. From then on run or runRoute only steps the
 * engine, and the drawing happens in frame, which the engine calls as one of its modules. Input is
 * judged against the scan of the last drawn frame, which is kept in scan_. Most methods do nothing
 * or stop early once no engine is attached.
 */
#include "desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "desktop/Showcase.h"
#include "engine/ads/TestAdService.h"
#include "platform/App.h"
#include "platform/ConsoleCommand.h"
#include "platform/FieldText.h"
#include "platform/Graphics.h"
#include "platform/SoundBank.h"
#include "platform/UiRect.h"

namespace rh {
namespace {

// A screenshot name from a script becomes a file name: nothing that could leave the folder.
bool safeFileName(std::string_view name) {
    // Slashes are not among the allowed characters, and refusing a leading dot rules out ".." and
    // hidden files.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
}

/// "1560x720" as a width and a height.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    // Splits at the first x, so "1560x720" gives 1560 and 720. Both sides must be from 100 to
    // 16384.
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return std::nullopt;
    if (w < 100 || h < 100 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

// Scene 3 called "Race 1" becomes "03-Race_1". Each character is tested as a name of its own, so a
// dot turns into an underscore too, being a leading dot there.
std::string fileNameFor(int index, const std::string& scene) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", index);
    std::string name = prefix;
    for (char c : scene) name += safeFileName(std::string_view(&c, 1)) ? c : '_';
    return name;
}

}  // namespace

DesktopFrontEnd::DesktopFrontEnd(const DesktopOptions& options) : options_(options) {}

// The window comes first because the renderer needs its GL context. When a step fails, the
// half-built object is destroyed on return, so the destructor has to cope with members that were
// never made.
std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::open(const DesktopOptions& options, std::string& error) {
    std::unique_ptr<DesktopFrontEnd> f(new DesktopFrontEnd(options));
    f->window_ = gfx::Window::open(options.window, error);
    if (!f->window_) return nullptr;
    f->renderer_ = std::make_unique<gfx::GlRenderer>(f->window_->dialect());
    if (!f->renderer_->ok()) {
        error = "the shaders did not build: " + f->renderer_->error();
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepad support is no reason to stop
    f->mixer_ = std::make_unique<audio::AudioMixer>(options.sound);
    return f;
}

// detach goes first because it still uses the mixer.
DesktopFrontEnd::~DesktopFrontEnd() {
    detach();
    mixer_.reset();
    renderer_.reset();  // its GL objects go while the context is still there
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    window_.reset();
}

// Call this before run or runRoute, which return at once without an engine. The screen size is set
// here so that it is known before the first step.
void DesktopFrontEnd::attach(Engine& engine) {
    engine_ = &engine;
    engine.addModule(*this);
    engine.log().line("RENDER: OpenGL " + window_->description() +
                      (window_->dialect() == gfx::GlslDialect::Es300 ? " (GLSL ES 3.00)" : " (GLSL 3.30)"));
    engine.log().line(mixer_->status());
    for (std::string_view name : SoundBank::names()) (void)SoundBank::clip(name);  // made now, not mid-game
    updateScreenSize();
}

// Can be called twice, as the destructor does after an explicit detach. The engine may already be
// gone, so its address is compared with the current one before it is used. Syncing with no sounds
// and everything paused silences the mixer and releases its voices.
void DesktopFrontEnd::detach() {
    if (!engine_) return;
    if (Engine::current() == engine_) engine_->removeModule(*this);  // unless it already ended
    mixer_->sync({}, true);
    engine_ = nullptr;
}

void DesktopFrontEnd::openLink(const std::string& url) {
    // The engine checked it is a plain http(s) link; SDL hands it to the desktop's browser.
    if (SDL_OpenURL(url.c_str()) != 0 && engine_)
        engine_->log().line(std::string("APP: could not open the link (") + SDL_GetError() + ")");
}

void DesktopFrontEnd::updateScreenSize() {
    if (!engine_) return;
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    // A size of zero is ignored, and the engine keeps the last usable one.
    if (w > 0 && h > 0) engine_->screenSize = {static_cast<float>(w), static_cast<float>(h)};
}

// The reverse of the mapping in pollEvents: from drawable pixels with y up to window units with y
// down. With a drawable of 3120x1440 in a window of 1560x720, the point (1560, 1080) becomes (780,
// 180).
Vec2 DesktopFrontEnd::toWindow(Vec2 screen) const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    window_->drawableSize(dw, dh);
    window_->windowSize(ww, wh);
    const float sx = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
    const float sy = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.0f;
    return {screen.x * sx, (static_cast<float>(dh) - screen.y) * sy};
}

// Passes each event through a chain in which the first taker wins: quitting, advertisements, the
// window's own keys, and last the game's input. The order matters, since an event the
// advertisement takes must not also press something in the scene below it.
void DesktopFrontEnd::pollEvents() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    window_->drawableSize(dw, dh);
    window_->windowSize(ww, wh);
    const Vec2 drawable{static_cast<float>(dw), static_cast<float>(dh)};
    const Vec2 windowSize{static_cast<float>(ww), static_cast<float>(wh)};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // The rest of the queue is still handled after a quit.
            closeRequested_ = true;
            App::quit();
            continue;
        }
        // The player may never come back (a phone closes a game in the background): progress
        // must be on disk before the window loses the focus or the app goes to the background.
        const bool leaving = (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ||
                             e.type == SDL_APP_WILLENTERBACKGROUND;
        if (leaving && engine_) engine_->store().flush();
        // A phone that sends the game away cuts the advertisement off.
        if (e.type == SDL_APP_WILLENTERBACKGROUND)
            if (TestAdService* ads = TestAdService::current()) ads->interrupt();
        // Mouse positions arrive in window units, which differ from pixels on a high-density
        // display. The ratio turns them into the drawable pixels the layout uses.
        const float sx = ww > 0 ? drawable.x / windowSize.x : 1.0f;
        const float sy = wh > 0 ? drawable.y / windowSize.y : 1.0f;
        // SDL also makes mouse events out of touches. Those are skipped here because the finger
        // event below already covers them, and one tap would otherwise count twice.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            pressOnAd({static_cast<float>(e.button.x) * sx, drawable.y - static_cast<float>(e.button.y) * sy}))
            continue;
        // Finger positions run from 0 to 1 with y down, so they are scaled by the drawable size
        // and flipped.
        if (e.type == SDL_FINGERDOWN && pressOnAd({e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y})) continue;
        // Under a full-screen advertisement keys are not the game's; Esc closes it once it may.
        // Key releases still pass, so a key held when it opened does not stay down.
        if (TestAdService* ads = TestAdService::current(); ads && ads->shownAd() && e.type == SDL_KEYDOWN) {
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) ads->close();
            continue;
        }
        // Key repeats are left out, or holding F11 would keep switching the window back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const auto key = e.key.keysym.scancode;
            if (key == SDL_SCANCODE_F11 || (key == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                window_->setFullscreen(!window_->fullscreen());
                continue;
            }
            if (key == SDL_SCANCODE_F12) {
                shoot("shot-" + std::to_string(++shotCounter_));
                continue;
            }
        }
        // The elements of the last drawn frame are what the player was aiming at.
        input_.handle(e, scan_.ui, drawable, windowSize);
    }
    input_.syncTextInput();
}

// False without an ad service, so the press goes on to the game.
bool DesktopFrontEnd::pressOnAd(Vec2 screen) {
    TestAdService* ads = TestAdService::current();
    return ads && adOverlay_.press(*ads, screen);
}

// The advertisements are added after the scan has filled the canvas, which puts them above the
// scene's own elements. The sounds come from the same scan, so picture and sound show the same
// moment of the world.
void DesktopFrontEnd::draw() {
    if (!engine_) return;
    scanner_.scan(engine_->world(), scan_);
    if (const TestAdService* ads = TestAdService::current()) adOverlay_.addTo(*ads, engine_->screenSize, scan_.ui);
    mixer_->sync(scan_.sounds, engine_->audioPaused);
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_->render(scan_, w, h, Graphics::quality(engine_->qualityLevel), input_.pressedButtons());
    for (const std::string& line : renderer_->takeWarnings()) engine_->log().line(line);
}

// Events are handled before the new size is read and before drawing, so their effect on the input
// state is in this frame's picture.
void DesktopFrontEnd::frame(float) {
    pollEvents();
    updateScreenSize();
    if (engine_->currentScene() != lastScene_) {
        // Fingers held on the old scene's controls are let go with it.
        lastScene_ = engine_->currentScene();
        input_.releaseAll();
    }
    draw();
    window_->swap();
}

// Draws afresh and reads the pixels without swapping, since the back buffer's contents are not
// defined after a swap.
gfx::Image DesktopFrontEnd::capture() {
    updateScreenSize();
    draw();
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    return renderer_->readPixels(w, h);
}

bool DesktopFrontEnd::writePng(const gfx::Image& image, const std::filesystem::path& path) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, the write below fails and
    // gives the result.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Four bytes a pixel with no padding, so a row of 1560 pixels is 6240 bytes.
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

// Needs care inside a step, because it steps the engine itself. The display may not grant the size
// asked for, and then the log tells what it gave.
void DesktopFrontEnd::resizeWindow(int width, int height) {
    window_->resize(width, height);
    updateScreenSize();
    // One frame at the new size: what follows the canvas scale lays itself out again, and a
    // software GL driver takes the new size of the window's buffers at the frame's swap.
    if (engine_) engine_->step(1.0f / 60.0f);
    if (engine_ && engine_->screenSize != Vec2{static_cast<float>(width), static_cast<float>(height)})
        engine_->log().line("RENDER: the display gave a window of " + floatText(engine_->screenSize.x) + "x" +
                            floatText(engine_->screenSize.y) + " when " + std::to_string(width) + "x" +
                            std::to_string(height) + " was asked for");
}

// The name is joined to the folder as it stands, so callers must pass one that is fit to be a file
// name. The result says whether the file was written.
bool DesktopFrontEnd::shoot(const std::string& name) {
    const std::filesystem::path path = options_.screenshotDir / (name + ".png");
    const bool ok = writePng(capture(), path);
    if (engine_)
        engine_->log().line(ok ? "RENDER: screenshot " + path.string()
                               : "RENDER: cannot write the screenshot " + path.string());
    return ok;
}

// Steps the engine by the real time passed since the last round until the game asks to quit.
int DesktopFrontEnd::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (engine_ && !engine_->quitRequested) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a breakpoint) steps as a quarter second at most.
        const float dt = static_cast<float>(std::min(0.25, static_cast<double>(now - last) / frequency));
        last = now;
        engine_->step(dt);
        // Without vsync (a virtual display) hold the game near 60 frames a second.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // 1/62 of a second is about 16.1 ms, so a step that took 4 ms is followed by a 12 ms
        // delay. It lies just under 1/60, so a display that already waits for 60 Hz gets no extra
        // delay.
        if (spent < 1.0 / 62) SDL_Delay(static_cast<Uint32>((1.0 / 62 - spent) * 1000));
    }
    return 0;
}

// Reads one command a line and writes the answers to out. Commands that need the window or the
// screenshots are handled here, and the others go to the console. Game time moves only in fixed
// steps of 1/60 second, however long the drawing takes.
int DesktopFrontEnd::runRoute(const ConsoleLineRunner& console, std::istream& in, std::ostream& out) {
    constexpr float kFrame = 1.0f / 60.0f;
    auto steps = [&](double seconds) {
        // Rounds to whole frames, so 2 seconds are 120 steps. The cap is ten minutes of game time.
        const int n = std::clamp(static_cast<int>(seconds * 60 + 0.5), 0, 60 * 600);
        for (int i = 0; i < n && !engine_->quitRequested; ++i) engine_->step(kFrame);
    };
    std::string line;
    while (engine_ && !engine_->quitRequested && std::getline(in, line)) {
        std::string_view rest = trimSpace(line);
        if (rest.empty() || rest.front() == '#') continue;
        const std::size_t space = rest.find(' ');
        const std::string_view command = rest.substr(0, space);
        // Without a space the command is the whole line and the argument stays empty.
        const std::string_view arg = space == std::string_view::npos ? std::string_view() : trimSpace(rest.substr(space));
        if (command == "screenshot") {
            if (!safeFileName(arg)) {
                out << "error screenshot needs a plain file name (letters, digits, - _ .)\n";
                continue;
            }
            out << (shoot(std::string(arg)) ? "ok " : "error cannot write ") << (options_.screenshotDir / (std::string(arg) + ".png")).string() << "\n";
        } else if (command == "visit-scenes") {
            // visit-scenes SECONDS [WxH ...]: each scene also drawn at those window sizes.
            std::string_view words = arg;
            const std::string_view secondsText = nextWord(words);
            double seconds = 2;
            if (!secondsText.empty()) {
                try {
                    seconds = std::stod(std::string(secondsText));
                } catch (...) {
                    // Text that is no number throws, and -1 sends it to the range error below.
                    seconds = -1;
                }
            }
            // Written as a negated range so that NaN, which stod accepts, is refused as well.
            if (!(seconds >= 0 && seconds <= 600)) {
                out << "error visit-scenes needs seconds from 0 to 600\n";
                continue;
            }
            std::vector<std::pair<int, int>> shapes;
            bool sizesOk = true;
            // The sizes are all checked before the first scene loads, so a typing mistake does not
            // stop a tour halfway.
            for (std::string_view size = nextWord(words); !size.empty(); size = nextWord(words)) {
                const auto parsed = parseWindowSize(size);
                if (parsed) shapes.push_back(*parsed);
                sizesOk = sizesOk && parsed;
            }
            if (!sizesOk) {
                out << "error visit-scenes takes window sizes as WxH, 100 to 16384 pixels a side\n";
                continue;
            }
            int w0 = 0, h0 = 0;
            window_->windowSize(w0, h0);
            int shots = 0;
            for (const auto& [index, name] : engine_->sceneList()) {
                std::ostringstream answer;
                console("load " + std::to_string(index), answer);
                // A scene that does not load is passed over and left out of the count.
                if (answer.str().rfind("ok", 0) != 0) continue;
                steps(seconds);
                // A scene can move on to another by itself while it runs. Its picture would then
                // carry the wrong name.
                if (engine_->currentScene() != index) continue;
                bool shot = shoot(fileNameFor(index, name));
                for (const auto& [w, h] : shapes) {
                    resizeWindow(w, h);
                    // shoot stands before the && so that it still runs when an earlier picture
                    // failed. The scene counts only if all its pictures were written.
                    shot = shoot(fileNameFor(index, name) + "-" + std::to_string(w) + "x" + std::to_string(h)) && shot;
                }
                if (shot) ++shots;
                // Back to the starting size, so the next scene's first picture is not taken in the
                // last extra shape.
                if (!shapes.empty()) resizeWindow(w0, h0);
            }
            out << "ok " << shots << " scenes\n";
        } else if (command == "showcase") {
            if (arg != "soft" && arg != "none") {
                out << "error showcase takes soft or none\n";
                continue;
            }
            const Shadows shadows = arg == "soft" ? Shadows::Soft : Shadows::None;
            // The choice is captured by value because the engine keeps the builder after this
            // block has ended.
            engine_->registerScene(kShowcaseBuildIndex, "showcase", [shadows] { buildShowcaseScene(shadows); });
            console("load " + std::to_string(kShowcaseBuildIndex), out);
        } else if (command == "screen") {
            // The canvas takes the window's size every frame, so the window itself changes shape.
            std::ostringstream answer;
            console(rest, answer);
            out << answer.str();
            // The window changes only after the console has accepted the numbers, so the parse
            // results below need no check of their own.
            if (answer.str().rfind("ok", 0) != 0) continue;
            int w = 0, h = 0;
            std::string_view size = arg;
            (void)parseNumber(nextWord(size), w);
            (void)parseNumber(nextWord(size), h);
            resizeWindow(w, h);
        } else if (command == "click") {
            const ObjectRef o = findObject(arg);
            const UiRect* rect = o ? o.get<UiRect>() : nullptr;
            // Covers both an unknown name and an object that has no rectangle.
            if (!rect) {
                out << "error no UI rectangle named " << arg << "\n";
                continue;
            }
            // Through SDL's own event queue, as a real click comes.
            const Vec2 at = toWindow(rect->screenRect().center());
            // Each half gets a step of its own, so the game sees the button go down in one frame
            // and up in a later one. An advertisement lying over the target takes the click, as it
            // would a real one.
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event e{};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = static_cast<Sint32>(at.x);
                e.button.y = static_cast<Sint32>(at.y);
                e.button.windowID = SDL_GetWindowID(window_->sdl());
                SDL_PushEvent(&e);
                engine_->step(kFrame);
            }
            out << "ok\n";
        } else if (!console(rest, out)) {
            // The console's false ends the route.
            break;
        }
        // Sent out before the next read, which may wait, so a program at the other end of a pipe
        // is not left without the answer.
        out.flush();
    }
    return 0;
}

}  // namespace rh
