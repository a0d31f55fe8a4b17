#pragma once

#include <string>

#include "core/Result.h"

struct SDL_Window;

namespace korvex {

// The SDL window with its OpenGL 3.3 core (or ES 3.0) context, current on the game's thread.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a window can be opened at all: fails, naming the display and pointing to
    // --headless, when there is no display to show it on.
    static Result<void> FindDisplay();

    // `es`: an OpenGL ES 3.0 context instead of 3.3 core (what a phone has).
    Result<void> Open(const std::string& title, int width, int height, bool fullscreen, bool es);
    void ToggleFullscreen();
    // Full screen on the desktop's own resolution, or the window.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // Waits for the display's refresh in Swap; false when the driver cannot.
    bool SetVsync(bool on);
    // Of the display the window is on; 0 when unknown.
    int RefreshRate() const;
    void Swap();
    // The size in pixels that rendering covers (larger than the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    // Window coordinates (mouse events) to drawable pixels.
    float PixelsPerPoint() const;
    SDL_Window* Handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace korvex
