#include "platform/desktop/DesktopApp.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "core/scene/Scene.h"
#include "core/services/SettingKeys.h"
#include "core/time/FramePacer.h"
#include "platform/ads/AdPanel.h"
#include "platform/desktop/AudioDevice.h"
#include "platform/desktop/DesktopShareBridge.h"
#include "platform/desktop/EventPump.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlGlyphSource.h"
#include "platform/desktop/UrlLauncher.h"
#include "platform/desktop/Window.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {

namespace {
constexpr int kDefaultFrameRate = 60;
}  // namespace

struct DesktopApp::Impl {
    Scene& scene;
    DesktopOptions options;
    // Destroyed last: shuts SDL down (its D-Bus connection too) once everything else is gone.
    struct SdlShutdown {
        ~SdlShutdown() { SDL_Quit(); }
    } sdlShutdown;
    // Before the renderer, so the GL context outlives every GL object.
    Window window;
    SdlGlyphSource glyphs;
    GlRenderer gl{glyphs};
    AudioDevice audio;
    UrlLauncher urls;
    std::shared_ptr<DesktopShareBridge> share;
    EventPump events;
    FramePacer pacer;
    AdPanel adPanel{[this] {
                        if (AdNetwork* ads = scene.FindService<AdNetwork>()) ads->CloseAdOnScreen();
                    },
                    [this] {
                        if (AdNetwork* ads = scene.FindService<AdNetwork>()) ads->VisitAdOnScreen();
                    }};
    bool adShown = false;
    bool vsyncAllowed = true;
    ListenerToken settingsListener;
    int width = 0;
    int height = 0;
    bool quit = false;
    bool vsync = false;
    int glErrors = 0;
    int pacedRate = 0;
    bool screenshotTaken = false;
    int exitCode = 0;

    Impl(Scene& s, DesktopOptions o) : scene(s), options(std::move(o)) {}

    // The player's settings of the window: key bindings, gamepad, vsync, window mode; those
    // `changed` names, or all of them.
    void Apply(const Settings& all, const Settings* changed) {
        auto has = [changed](const char* key) { return changed == nullptr || changed->Has(key); };
        if (has(SettingKeys::kSteerLeft) || has(SettingKeys::kSteerLeft2) ||
            has(SettingKeys::kSteerRight) || has(SettingKeys::kSteerRight2) ||
            has(SettingKeys::kPause)) {
            for (const std::string& note : events.Keys().SetBindings(all))
                scene.GetLog().Info("config: " + note);
        }
        if (has(SettingKeys::kGamepad)) {
            events.Pads().SetEnabled(all.Bool(SettingKeys::kGamepad, true));
            if (!events.Pads().Enabled()) events.ReleaseAll(scene.GetInput());
        }
        if (has(SettingKeys::kVsync)) {
            vsyncAllowed = all.Bool(SettingKeys::kVsync, true);
            pacedRate = 0;  // decided again at the next frame
        }
        if (has(SettingKeys::kWindowMode))
            window.SetFullscreen(all.String(SettingKeys::kWindowMode) == SettingKeys::kFullscreen);
    }

    void RenderTo(int w, int h) {
        const UiSystem* overlay = nullptr;
        if (auto ad = AdOnScreenNow()) {
            adPanel.Show(*ad);
            overlay = &adPanel.Ui();
        }
        gl.Render(scene, w, h, scene.GetTime().unscaledTime, overlay);
    }

    // While an advertisement shows, the player's input goes to its panel and the game's input
    // stands still with everything let go; the other way round when it has gone. A script
    // drives the game's input itself (and closes advertisements with close-ad).
    std::optional<AdOnScreen> AdOnScreenNow() const {
        const AdNetwork* ads = scene.FindService<AdNetwork>();
        return ads != nullptr ? ads->OnScreen() : std::nullopt;
    }

    Input* InputFor(bool takeInput) {
        const bool ad = AdOnScreenNow().has_value();
        const bool changed = ad != adShown;
        adShown = ad;
        if (!takeInput) return nullptr;
        if (changed) events.ReleaseAll(ad ? scene.GetInput() : adPanel.GetInput());
        if (!ad) return &scene.GetInput();
        scene.GetInput().NewFrame();
        return &adPanel.GetInput();
    }

    void TakeScreenshotIfDue() {
        if (options.screenshotPath.empty() || screenshotTaken) return;
        if (scene.GetTime().unscaledTime + 1e-9 < options.screenshotAfter) return;
        screenshotTaken = true;
        auto image = gl.Capture(width, height, 1, {});
        const Result<void> written =
            image ? PngWriter::WriteFile(*image, options.screenshotPath) : Fail("nothing rendered");
        if (!written) {
            std::cerr << "korvex: screenshot failed: " << written.error() << "\n";
            exitCode = 1;
        } else {
            std::cerr << "korvex: wrote " << options.screenshotPath << " (" << width << " x "
                      << height << ")\n";
        }
        scene.App().Quit();
    }
};

DesktopApp::DesktopApp(Scene& scene, DesktopOptions options)
    : impl_(std::make_unique<Impl>(scene, std::move(options))) {}

DesktopApp::~DesktopApp() {
    // The scene lives on after the window: take back every hook that points in here.
    Scene& s = impl_->scene;
    s.Audio().SetSink(nullptr);
    s.Capture().SetProvider({});
    s.App().SetUrlOpener({});
    s.SetShareBridge(nullptr);
    impl_->settingsListener.Remove();
    impl_->audio.Close();
}

Result<void> DesktopApp::Open() {
    Impl& m = *impl_;
    if (auto opened = m.window.Open("Korvex", m.options.width, m.options.height,
                                    m.options.fullscreen, m.options.openGlEs);
        !opened)
        return opened;
    std::cerr << "korvex: " << GlRenderer::ContextName() << "\n";
    if (auto fonts = m.glyphs.Init(); !fonts)
        std::cerr << "korvex: no text: " << fonts.error() << "\n";
    if (auto gl = m.gl.Init(); !gl) return gl;
    if (auto audio = m.audio.Open()) {
        m.scene.Audio().SetSink(&m.audio.Mixer());
    } else {
        std::cerr << "korvex: no audio device (" << audio.error() << "); running silent\n";
    }
    m.scene.Capture().SetProvider(
        [this](int scale) -> std::optional<CapturedImage> { return Capture(scale); });
    m.scene.App().SetUrlOpener([this](const std::string& url) { return impl_->urls.Open(url); });
    Scene& scene = m.scene;
    m.share = std::make_shared<DesktopShareBridge>(
        DesktopShareBridge::Options{scene.GetSettings().String("share.command")},
        [&scene](std::function<void()> event) { scene.Post(std::move(event)); });
    m.scene.SetShareBridge(m.share);
    Time& time = m.scene.GetTime();
    // A stall (a dragged window, a debugger) must not turn into one giant step of the game.
    if (time.maximumDeltaTime > 1e8f) time.maximumDeltaTime = 0.25f;
    m.events.SetTextInput(false);
    if (!m.events.Pads().Init())
        std::cerr << "korvex: no game controllers (" << SDL_GetError() << ")\n";
    // Every setting of the window once, then each change as it comes; --fullscreen wins at
    // the start.
    Settings all = scene.GetSettings();
    if (m.options.fullscreen)
        all.Set(SettingKeys::kWindowMode, std::string(SettingKeys::kFullscreen));
    m.Apply(all, nullptr);
    m.settingsListener = scene.UserSettings().AddListener(
        [&m](const Settings& changed) { m.Apply(m.scene.GetSettings(), &changed); });
    return Ok();
}

std::optional<CapturedImage> DesktopApp::Capture(int scale) {
    Impl& m = *impl_;
    return m.gl.Capture(m.width, m.height, scale, [&m](int w, int h) { m.RenderTo(w, h); });
}

bool DesktopApp::QuitRequested() const {
    return impl_->quit || impl_->scene.App().QuitRequested();
}

void DesktopApp::Frame(bool takeInput, double dt) {
    Impl& m = *impl_;
    double real = m.pacer.BeginFrame();
    if (dt <= 0) dt = real;
    m.window.DrawableSize(m.width, m.height);
    Screen& screen = m.scene.GetScreen();
    screen.width = std::max(m.width, 1);
    screen.height = std::max(m.height, 1);
    Input* input = m.InputFor(takeInput);
    bool typing = !m.adShown && m.scene.Ui().FocusedField() != nullptr;
    EventPump::Result r = m.events.Pump(m.window, input, screen, typing);
    if (r.toggleFullscreen) {
        Settings change;
        change.Set(SettingKeys::kWindowMode,
                   std::string(m.window.IsFullscreen() ? SettingKeys::kWindowed
                                                       : SettingKeys::kFullscreen));
        if (auto kept = m.scene.UserSettings().Change(change); !kept)
            std::cerr << "korvex: the window mode was not saved: " << kept.error() << "\n";
    }
    if (r.focusLost) m.scene.App().SetPaused(true);
    if (r.focusGained) m.scene.App().SetPaused(false);
    if (m.adShown && takeInput) m.adPanel.Frame(dt, screen);
    if (r.quit) {
        m.quit = true;
        // A script waiting on frames stops at its next line.
        m.scene.App().Quit();
    }
    if (QuitRequested()) {
        // Still a frame (a script may be waiting out a number of seconds), just not drawn.
        m.scene.RunFrame(dt > 0.1 ? dt : 1.0 / 60.0);
        return;
    }
    Scene::FrameHooks hooks{[&m] { m.RenderTo(m.width, m.height); }};
    m.scene.RunFrame(dt, &hooks);
    m.TakeScreenshotIfDue();
    if (const unsigned e = m.gl.TakeError(); e != 0) {
        if (m.glErrors++ == 0)
            std::cerr << "korvex: OpenGL error 0x" << std::hex << e << std::dec << "\n";
    }
    m.window.Swap();
    m.gl.EndFrame();
    m.events.SetTextInput(m.scene.Ui().FocusedField() != nullptr);
    if (m.pacer.Frames() % 60 == 0) m.urls.Reap();
    if (m.share) m.share->Poll();
    int target = m.scene.GetTime().targetFrameRate;
    if (target <= 0) target = kDefaultFrameRate;
    // A display refreshing at the target rate paces by itself (and without tearing); sleeping
    // as well could miss every other refresh. Elsewhere the pacer sleeps out each frame.
    if (target != m.pacedRate || m.pacer.Frames() % 120 == 0) {
        m.pacedRate = target;
        bool matches = std::abs(m.window.RefreshRate() - target) <= 1;
        m.vsync = m.vsyncAllowed && matches && m.window.SetVsync(true);
        if (!m.vsync) m.window.SetVsync(false);
    }
    if (!m.vsync) m.pacer.EndFrame(target);
}

DesktopApp::Stats DesktopApp::GetStats() const {
    Stats s;
    s.frames = impl_->pacer.Frames();
    s.seconds = impl_->pacer.Elapsed();
    const GlRenderer::Stats gl = impl_->gl.LastStats();
    s.drawCalls = gl.drawCalls;
    s.instances = gl.instances;
    s.glErrors = impl_->glErrors;
    return s;
}

int DesktopApp::Run(const std::function<std::string()>& describeState) {
    Impl& m = *impl_;
    int code = 0;
    // The window's real size from the start: a script's first click is placed with it.
    m.window.DrawableSize(m.width, m.height);
    m.scene.GetScreen() = Screen{std::max(m.width, 1), std::max(m.height, 1)};
    if (m.options.scriptPath.empty()) {
        while (!QuitRequested())
            Frame(true, m.options.fixedDt);
    } else {
        HeadlessRunner runner(m.scene, m.options.fixedDt > 0 ? m.options.fixedDt : 1.0 / 60.0);
        // The script's `dt` applies only when a fixed frame time was asked for.
        bool fixed = m.options.fixedDt > 0;
        runner.SetFrameFunction([this, fixed](Scene&, double dt) { Frame(false, fixed ? dt : 0); });
        AutomationScript script(runner, std::cout, std::cerr, describeState);
        code = script.RunFile(m.options.scriptPath);
        // A picture asked for later than the script's end: keep the game running until then.
        while (code == 0 && !m.options.screenshotPath.empty() && !m.screenshotTaken &&
               !QuitRequested()) {
            Frame(false, m.options.fixedDt);
        }
    }
    Stats s = GetStats();
    std::cerr << "korvex: " << s.frames << " frames in " << s.seconds << " s ("
              << (s.seconds > 0 ? static_cast<double>(s.frames) / s.seconds : 0) << " fps)\n";
    return code != 0 ? code : m.exitCode;
}

Result<void> FindDesktopDisplay() {
    return Window::FindDisplay();
}

int RunDesktop(Scene& scene, const DesktopOptions& options,
               std::function<std::string()> describeState) {
    DesktopApp app(scene, options);
    if (auto opened = app.Open(); !opened) {
        std::cerr << "korvex: " << opened.error() << "\n";
        return 1;
    }
    return app.Run(describeState);
}

}  // namespace korvex
