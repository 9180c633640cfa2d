#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/AdOverlay.h"
#include "desktop/AudioMixer.h"
#include "desktop/GlRenderer.h"
#include "desktop/InputRouter.h"
#include "desktop/SceneScan.h"
#include "desktop/Window.h"
#include "engine/Engine.h"

namespace rh {

/// Runs one automation console command, writing its answer; false when the console stops.
using ConsoleLineRunner = std::function<bool(std::string_view line, std::ostream& out)>;

struct DesktopOptions {
    gfx::WindowOptions window;
    bool sound = true;                    ///< false: mix without opening a device (tests)
    std::filesystem::path screenshotDir;  ///< where screenshot commands and F12 write
};

/// The desktop back end: the window and its OpenGL drawing, the sound mixer and the input
/// devices. As an engine module it draws, sounds and reads input once every frame step, so
/// the frames that the automation console steps are drawn too.
class DesktopFrontEnd final : public Backend, public EngineModule {
public:
    /// Opens the window and sound; null with a one-line reason (no display, no OpenGL).
    static std::unique_ptr<DesktopFrontEnd> open(const DesktopOptions& options, std::string& error);
    ~DesktopFrontEnd() override;

    /// Joins the engine: steps with it, sizes its canvas and makes the game's sounds.
    void attach(Engine& engine);
    void detach();

    /// Plays until the player closes the window or the game quits; the exit code.
    int run();
    /// Runs a route: automation console commands plus the front end's own ("screenshot NAME",
    /// "visit-scenes SECONDS [WxH ...]", "showcase soft|none", "click OBJECT"; "screen W H" also
    /// gives the window that size), one a line.
    int runRoute(const ConsoleLineRunner& console, std::istream& in, std::ostream& out);

    void openLink(const std::string& url) override;
    void frame(float dt) override;

    /// Draws the world as it is now and reads the picture back (tests, screenshots).
    gfx::Image capture();
    /// Writes a PNG; false when the file cannot be written.
    [[nodiscard]] static bool writePng(const gfx::Image& image, const std::filesystem::path& path);

    [[nodiscard]] gfx::Window& window() { return *window_; }
    [[nodiscard]] gfx::GlRenderer& renderer() { return *renderer_; }
    [[nodiscard]] audio::AudioMixer& mixer() { return *mixer_; }
    [[nodiscard]] input::InputRouter& input() { return input_; }
    [[nodiscard]] const gfx::SceneScan& lastScan() const { return scan_; }
    [[nodiscard]] const gfx::AdOverlay& adOverlay() const { return adOverlay_; }
    /// Screen pixels (origin bottom left) to window coordinates, as SDL mouse events carry them.
    [[nodiscard]] Vec2 toWindow(Vec2 screen) const;

private:
    explicit DesktopFrontEnd(const DesktopOptions& options);
    void pollEvents();
    void draw();
    void updateScreenSize();
    bool shoot(const std::string& name);
    /// Gives the window that size and the canvas the size it got.
    void resizeWindow(int width, int height);
    /// A press that lands on an advertisement goes to the ad service, not to the game.
    bool pressOnAd(Vec2 screen);

    DesktopOptions options_;
    std::unique_ptr<gfx::Window> window_;
    std::unique_ptr<gfx::GlRenderer> renderer_;
    std::unique_ptr<audio::AudioMixer> mixer_;
    input::InputRouter input_;
    gfx::SceneScanner scanner_;
    gfx::SceneScan scan_;
    gfx::AdOverlay adOverlay_;
    Engine* engine_ = nullptr;
    bool closeRequested_ = false;
    int shotCounter_ = 0;
    int lastScene_ = -1;
};

}  // namespace rh
