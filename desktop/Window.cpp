/*
 * Opens an SDL window with an OpenGL 3.3 core or OpenGL ES 3.0 context and wraps it for drawing.
 * Opening first rules out a missing display, then starts SDL's video, then tries the preferred
 * kind of context and after it the other. The dialect that worked is kept with the window, so
 * shaders can be given the matching header. Failures before the window is ready come back as null
 * with a reason in the error string.
 */
#include "desktop/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/DriverPins.h"
#include "desktop/Gl.h"

namespace rh::gfx {
namespace {

// Unset, empty and "0" count as off; anything else is on, even "false".
bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && std::string_view(v) != "" && std::string_view(v) != "0";
}

// SDL reads these attributes when it creates the window and context, so this has to run before
// each attempt. The reset keeps settings of a failed attempt from leaking into the next.
void requestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// SDL falls back to its invisible drivers by itself when there is no display; the game
// uses them only when they were asked for by name (the render tests do).
bool invisibleDriverNobodyAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string_view current = driver;
    if (current != "offscreen" && current != "dummy") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) asked = std::getenv("SDL_VIDEODRIVER");
    // Searches for the name instead of comparing, because the setting may be a list:
    // "x11,offscreen" does ask for offscreen.
    return asked == nullptr || std::string_view(asked).find(current) == std::string_view::npos;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // Said before SDL looks: its Wayland probe would print a complaint of its own first.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    // Naming a video driver skips this check, which lets the offscreen driver run on a machine
    // without a display.
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    pinGraphicsDrivers();
    // Touch and mouse each arrive once: SDL would otherwise echo one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (invisibleDriverNobodyAskedFor()) {
        // The message is put together before SDL's video is shut down, since the driver's name is
        // only available while it runs.
        error = "no display to open a window on (SDL found only its " + std::string(SDL_GetCurrentVideoDriver()) +
                " driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    const bool gles = options.preferGles || envFlag("RH_GLES");
    // The option and RH_GLES state a preference, not a demand: with gles false this tries desktop
    // 3.3, then ES 3.0. The window is made anew each time because its pixel format follows the
    // attributes it was created with.
    for (bool tryGles : {gles, !gles}) {
        requestContext(tryGles);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                      options.height, flags);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->dialect_ = tryGles ? GlslDialect::Es300 : GlslDialect::Desktop330;
            break;
        }
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        error = std::string("cannot open an OpenGL 3.3 or OpenGL ES 3.0 window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The swap interval and the glGetString calls below act on the current context, so this comes
    // first.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    const auto text = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    w->description_ = text(GL_VERSION) + " on " + text(GL_RENDERER);
    if (options.fullscreen) w->setFullscreen(true);
    return w;
}

Window::~Window() {
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Size in pixels, for the viewport. On a high-density display it can exceed windowSize, for
// example 1600 by 1200 for a window of 800 by 600.
void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void Window::swap() { SDL_GL_SwapWindow(window_); }

// Leaves fullscreen first, as the new size is meant for an ordinary window. Pumping events lets
// SDL take in the window system's answer before the caller asks for the size.
void Window::resize(int width, int height) {
    if (fullscreen_) setFullscreen(false);
    SDL_SetWindowSize(window_, width, height);
    SDL_PumpEvents();
}

void Window::setFullscreen(bool on) {
    // The flag follows only a successful switch, so after a failure it still tells the window's
    // real state. The desktop kind of fullscreen keeps the display's current mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

}  // namespace rh::gfx
