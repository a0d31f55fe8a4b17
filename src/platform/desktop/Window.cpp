/*
 * Opens the SDL window with its OpenGL context and answers questions about its size, refresh rate
 * and full-screen state. Open and FindDisplay both start video through StartVideo, which counts a
 * start as good only once CheckVideoDriver accepts the driver SDL picked. FindDisplay undoes its
 * start again, while Open records it for the destructor to undo. The methods after Open check for
 * a missing window and then do nothing or return a neutral value.
 */
#include "platform/desktop/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace korvex {

namespace {
constexpr const char* kUseHeadless = "; korvex --headless plays without a window";

// SDL falls back to drawing into memory when no display answers; that is only wanted when
// asked for by name (SDL_VIDEODRIVER=offscreen, as the tests do).
bool AskedFor(std::string_view driver) {
    // SDL takes this hint from the environment variable of the same name too, and it may list
    // several drivers separated by commas.
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (hint == nullptr) return false;
    std::string_view list(hint);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // With no comma left, substr takes the whole rest, so the last entry is compared too.
        // "x11,offscreen" is tested as "x11", then cut by 4 characters and tested as "offscreen".
        if (list.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::string NoDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    const bool unset =
        (display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0);
    if (unset) return std::string("no display to open the window on (DISPLAY is not set)") + kUseHeadless;
    // At least one of the two holds a name here, so wayland is non-null whenever it is chosen.
    // DISPLAY wins when both are set.
    std::string named = display != nullptr && *display != 0 ? display : wayland;
    return "cannot reach the display " + named + kUseHeadless;
}

// With video started: fails when SDL found no real display to show a window on.
Result<void> CheckVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return Fail(NoDisplay());
    for (const char* standIn : {"offscreen", "dummy", "evdev"}) {
        // "offscreen" passes when the hint lists it and fails when SDL ended up there by itself; a
        // driver outside this list passes either way.
        if (std::strcmp(driver, standIn) == 0 && !AskedFor(driver)) return Fail(NoDisplay());
    }
    return Ok();
}

// Starts SDL's video on a real display. A busy X server may refuse a connection for a moment
// (seen under load with Xvfb), so a named display that does not answer is tried a few times.
Result<void> StartVideo(Uint32 subsystems) {
    constexpr int kAttempts = 5;
    Result<void> started = Ok();
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (SDL_InitSubSystem(subsystems) != 0) {
            started = Fail(std::string("cannot start video: ") + SDL_GetError() + kUseHeadless);
        } else {
            started = CheckVideoDriver();
            if (started) return started;
            // SDL counts the starts of each subsystem, so this start is taken back before the next
            // attempt; otherwise SDL would keep the rejected driver.
            SDL_QuitSubSystem(subsystems);
        }
        const char* display = std::getenv("DISPLAY");
        // Only DISPLAY earns another attempt: without it the first failure is final. The last
        // attempt leaves here too, so no delay follows it.
        if (display == nullptr || *display == 0 || attempt == kAttempts) break;
        // The pauses grow: 100, 200, 300 and 400 ms, one second in all before the fifth attempt.
        SDL_Delay(100u * static_cast<Uint32>(attempt));
    }
    return started;
}
}  // namespace

Result<void> Window::FindDisplay() {
    Result<void> found = StartVideo(SDL_INIT_VIDEO);
    if (found) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL is shut down completely only if no subsystem is still running, so a probe made while
    // other parts of SDL are in use leaves them alone.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return found;
}

Window::~Window() {
    // The context goes before its window, and both before the video subsystem they depend on. Each
    // step has its own check because Open may have failed halfway.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure the members set so far stay as they are, and the destructor releases them.
Result<void> Window::Open(const std::string& title, int width, int height, bool fullscreen,
                          bool es) {
    // Touch screens: fingers arrive as finger events only, not also as a synthetic mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (Result<void> started = StartVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS); !started)
        return started;
    // Set as soon as video runs, so the destructor stops it even when the window or context below
    // fails.
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_ == nullptr) {
        return Fail(std::string("cannot open the window: ") + SDL_GetError());
    }
    // In window coordinates, not drawable pixels.
    SDL_SetWindowMinimumSize(window_, 320, 180);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        return Fail(
            std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError());
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    // Vsync starts switched off.
    SetVsync(false);
    return Ok();
}

void Window::ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
}

bool Window::IsFullscreen() const {
    // The desktop mode is made of more than one bit, one of them shared with plain
    // SDL_WINDOW_FULLSCREEN, so the whole mask is compared rather than tested for non-zero.
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                     SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::SetFullscreen(bool on) {
    if (window_ == nullptr || on == IsFullscreen()) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::SetVsync(bool on) {
    return window_ != nullptr && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (window_ == nullptr || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::Swap() {
    if (window_ != nullptr) SDL_GL_SwapWindow(window_);
}

void Window::DrawableSize(int& width, int& height) const {
    // Without a window both sizes are 0, which GlRenderer::Render treats as nothing to draw.
    width = height = 0;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &width, &height);
}

float Window::PixelsPerPoint() const {
    if (window_ == nullptr) return 1;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    // Taken from the widths alone: 2560 pixels across a window 1280 wide gives 2. A zero width
    // gives 1 instead of a division by zero.
    return w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
}

}  // namespace korvex
