#pragma once
#include <memory>
#include <string>

#include "desktop/Shaders.h"

struct SDL_Window;

namespace rh::gfx {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool hidden = false;      ///< render tests draw without showing anything
    bool fullscreen = false;
    bool vsync = true;
    bool preferGles = false;  ///< ask for OpenGL ES 3.0 first, as a phone has (also RH_GLES=1)
    std::string title = "Roadhaven";
};

/// The game's SDL window with its OpenGL context: resizable, high-DPI aware, OpenGL 3.3 core or
/// OpenGL ES 3.0 when core is not there.
class Window {
public:
    /// Opens the window; null with a one-line reason when there is no display or no OpenGL.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] SDL_Window* sdl() const { return window_; }
    [[nodiscard]] GlslDialect dialect() const { return dialect_; }
    /// "4.5 (Core Profile) Mesa 22.3.6 on llvmpipe" and the like, for the log.
    [[nodiscard]] const std::string& description() const { return description_; }
    /// Size in drawing pixels (more than the window size on a high-DPI screen).
    void drawableSize(int& width, int& height) const;
    /// Size in window coordinates, as mouse positions come.
    void windowSize(int& width, int& height) const;
    void swap();
    void setFullscreen(bool on);
    /// Asks for a window of that size in window coordinates (the display may give less).
    void resize(int width, int height);
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    std::string description_;
    bool fullscreen_ = false;
};

}  // namespace rh::gfx
