/*
 * Runs a scene in the browser page. Open makes the GL context, fonts, renderer and sound and hooks
 * them into the scene; it must succeed before Frame is called. Frame holds the pace and gives each
 * frame either to the scripts or to DoFrame, which fits the canvas, chooses who gets the input,
 * runs the scene with drawing as a hook, and tops up the sound. The exported C functions at the
 * end reach the same app through thePage.
 */
#include "platform/web/WebApp.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <iostream>

#include "core/scene/Scene.h"
#include "core/services/AdNetwork.h"
#include "platform/ads/AdPanel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/gl/GlRenderer.h"
#include "platform/text/StbGlyphSource.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebMainLoop.h"
#include "platform/web/WebScripts.h"
#include "platform/web/WebShareBridge.h"

namespace korvex {

namespace {

// Where the page's data file puts the fonts (cmake/Web.cmake).
constexpr const char* kRegularFont = "/fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/fonts/DejaVuSans-Bold.ttf";
constexpr int kDefaultFrameRate = 60;
// Ten seconds at 60 frames a second.
constexpr long kErrorCheckFrames = 600;

// The one app of the page, for the functions the page's script calls.
WebApp* thePage = nullptr;

// Calls a function the page may have set on Module: "FirstFrame" calls korvexFirstFrame. If there
// is none, nothing happens.
EM_JS(void, TellPage, (const char* what), {
    var f = Module['korvex' + UTF8ToString(what)];
    if (f) f();
});

}  // namespace

// The order of the members matters, as they are destroyed from last to first: the audio goes
// before the mixer it refers to, the renderer before its glyph source, and the canvas with its GL
// context after both.
struct WebApp::Impl {
    Scene& scene;
    WebCanvas canvas;
    std::unique_ptr<StbGlyphSource> glyphs;
    std::unique_ptr<GlRenderer> gl;
    AudioMixer mixer{WebAudio::kRate};
    WebAudio audio{mixer};
    WebInput input;
    std::shared_ptr<WebShareBridge> share;
    AdPanel adPanel{[this] {
                        if (AdNetwork* ads = scene.FindService<AdNetwork>()) ads->CloseAdOnScreen();
                    },
                    [this] {
                        if (AdNetwork* ads = scene.FindService<AdNetwork>()) ads->VisitAdOnScreen();
                    }};
    WebScripts scripts;
    Input ignored;  // the player's input while a script plays
    bool adShown = false;
    int width = 1;
    int height = 1;
    // Seconds of browser time since the last frame that was let through.
    double sinceFrame = 0;
    long frames = 0;
    double firstFrameMs = 0;
    int glErrors = 0;
    bool quit = false;

    // Scripts run their frames through the same DoFrame, but with takeInput false.
    Impl(Scene& s, AutomationScript::StateDescriber describe)
        : scene(s),
          scripts(s, std::move(describe), [this](double dt) { DoFrame(false, dt); }) {}

    void RenderTo(int w, int h) {
        const UiSystem* overlay = nullptr;
        // Frames and captures both draw through here, so an advertisement on screen is in the
        // captured picture too.
        if (auto ad = AdOnScreenNow()) {
            adPanel.Show(*ad);
            overlay = &adPanel.Ui();
        }
        gl->Render(scene, w, h, scene.GetTime().unscaledTime, overlay);
    }

    std::optional<AdOnScreen> AdOnScreenNow() const {
        const AdNetwork* ads = scene.FindService<AdNetwork>();
        return ads != nullptr ? ads->OnScreen() : std::nullopt;
    }

    // While an advertisement shows, the player's input goes to its panel and the game's
    // stands still; a script drives the game's input itself (and closes it with close-ad).
    Input& InputFor(bool takeInput) {
        const bool ad = AdOnScreenNow().has_value();
        adShown = ad;
        if (!takeInput) return ignored;
        if (!ad) return scene.GetInput();
        // Pump will be given the panel's input this time, so the scene's is moved on to its new
        // frame here.
        scene.GetInput().NewFrame();
        return adPanel.GetInput();
    }

    void DoFrame(bool takeInput, double dt) {
        canvas.Fit(width, height);
        Screen& screen = scene.GetScreen();
        screen.width = width;
        screen.height = height;
        // Read before InputFor, which overwrites adShown. If the two differ, the release goes to
        // the side that loses the player: the scene's input when an advertisement appears, the
        // panel's when it goes.
        const bool adBefore = adShown;
        Input& in = InputFor(takeInput);
        // What was held goes when the input changes hands.
        if (takeInput && adBefore != adShown)
            input.ReleaseAll(adShown ? scene.GetInput() : adPanel.GetInput());
        const bool typing = !adShown && scene.Ui().FocusedField() != nullptr;
        const WebInput::Result r = input.Pump(in, screen, typing);
        if (r.focusLost) scene.App().SetPaused(true);
        if (r.focusGained) scene.App().SetPaused(false);
        if (adShown && takeInput) adPanel.Frame(dt, screen);
        // After a request to quit the scene runs once more without the drawing hook, and the frame
        // is not counted.
        if (scene.App().QuitRequested()) {
            scene.RunFrame(dt > 0 ? dt : 1.0 / kDefaultFrameRate);
            return;
        }
        // The scene calls the hook from within RunFrame. A step of zero or less is replaced by
        // 1/60 s.
        Scene::FrameHooks hooks{[this] { RenderTo(width, height); }};
        scene.RunFrame(dt > 0 ? dt : 1.0 / kDefaultFrameRate, &hooks);
        // Asking WebGL for its errors waits for the GPU: now and then is enough to hear of one.
        if (frames % kErrorCheckFrames == 0) {
            // The counter goes up only when there is an error, and only the first is printed, so a
            // lasting one does not flood the log.
            if (const unsigned e = gl->TakeError(); e != 0 && glErrors++ == 0)
                std::cerr << "korvex: WebGL error 0x" << std::hex << e << std::dec << "\n";
        }
        gl->EndFrame();
        audio.Pump();
        // The end of the first drawn frame is the zero point for the seconds in Stats.
        if (frames++ == 0) {
            firstFrameMs = emscripten_get_now();
            TellPage("FirstFrame");
        }
    }
};

WebApp::WebApp(Scene& scene, AutomationScript::StateDescriber describe)
    : impl_(std::make_unique<Impl>(scene, std::move(describe))) {
    thePage = this;
}

// Takes back what Open put into the scene. The scene outlives this object, and the mixer and the
// capture callback would otherwise be left pointing at freed memory.
WebApp::~WebApp() {
    Scene& s = impl_->scene;
    s.Audio().SetSink(nullptr);
    s.Capture().SetProvider({});
    s.App().SetUrlOpener({});
    s.SetShareBridge(nullptr);
    if (thePage == this) thePage = nullptr;
}

Result<void> WebApp::Open() {
    Impl& m = *impl_;
    if (auto opened = m.canvas.Open(); !opened) return opened;
    auto glyphs = StbGlyphSource::FromFiles(kRegularFont, kBoldFont);
    if (!glyphs) return glyphs.failure();
    m.glyphs = std::move(*glyphs);
    // Needs the canvas's context to be current and the glyphs to be loaded, hence the order. A
    // failure up to Init returns before the scene has been given any hook.
    m.gl = std::make_unique<GlRenderer>(*m.glyphs);
    std::cerr << "korvex: " << GlRenderer::ContextName() << "\n";
    if (auto gl = m.gl->Init(); !gl) return gl;
    if (auto audio = m.audio.Open()) {
        m.scene.Audio().SetSink(&m.mixer);
    } else {
        std::cerr << "korvex: " << audio.error() << "; playing silent\n";
    }
    Scene& scene = m.scene;
    scene.Capture().SetProvider(
        [this](int scale) -> std::optional<CapturedImage> { return Capture(scale); });
    scene.App().SetUrlOpener([](const std::string& url) { return OpenInNewTab(url); });
    m.share = std::make_shared<WebShareBridge>(
        [&scene](std::function<void()> event) { scene.Post(std::move(event)); });
    scene.SetShareBridge(m.share);
    Time& time = scene.GetTime();
    // A limit this large amounts to none, so the loop's own cap takes its place. A smaller limit
    // set by the game stays.
    if (time.maximumDeltaTime > 1e8f) time.maximumDeltaTime = WebMainLoop::kMaxFrameSeconds;
    // Gives the scene the real canvas size before its first frame.
    m.canvas.Fit(m.width, m.height);
    scene.GetScreen() = Screen{m.width, m.height};
    return Ok();
}

bool WebApp::Frame(double realDt) {
    Impl& m = *impl_;
    if (m.quit) return false;
    // A display faster than the game's target rate gets a frame every so many of its own.
    int target = m.scene.GetTime().targetFrameRate;
    if (target <= 0) target = kDefaultFrameRate;
    m.sinceFrame += realDt;
    // The 2 ms allow for uneven callbacks. At a target of 60 the threshold is about 14.7 ms: a 120
    // Hz display skips at 8.3 ms and draws at 16.7. The first frame never waits, and true keeps
    // the loop going.
    if (m.frames > 0 && m.sinceFrame < 1.0 / target - 0.002) return true;
    // After a long pause, such as a hidden tab, the game moves on by the cap at most.
    const double dt = std::min(m.sinceFrame, WebMainLoop::kMaxFrameSeconds);
    m.sinceFrame = 0;
    // DoFrame is called from here only if Tick returns false; while scripts are busy the player's
    // input is then ignored.
    if (!m.scripts.Tick()) m.DoFrame(!m.scripts.Busy(), dt);
    if (m.scene.App().QuitRequested()) {
        // Remembered so that the page is told only once; later calls return false at the top.
        m.quit = true;
        TellPage("Quit");
        return false;
    }
    return true;
}

std::optional<CapturedImage> WebApp::Capture(int scale) {
    Impl& m = *impl_;
    // There is no renderer until Open has made one.
    if (!m.gl) return std::nullopt;
    return m.gl->Capture(m.width, m.height, scale, [&m](int w, int h) { m.RenderTo(w, h); });
}

WebApp::Stats WebApp::GetStats() const {
    const Impl& m = *impl_;
    Stats s;
    s.frames = m.frames;
    // Before the first frame there is no start time to count from.
    s.seconds = m.frames > 0 ? (emscripten_get_now() - m.firstFrameMs) / 1000.0 : 0;
    s.drawCalls = m.gl ? m.gl->LastStats().drawCalls : 0;
    return s;
}

int WebApp::RunScript(std::string text, double fixedDt) {
    return impl_->scripts.Add(std::move(text), fixedDt);
}

void WebApp::Run() {
    WebMainLoop::Run([this](double dt) { return Frame(dt); });
}

}  // namespace korvex

// What the page's script calls (src/platform/web/page/korvex.js).
extern "C" {

// The text is copied into a std::string on the way in, so the page may free its buffer after the
// call. Without an app the result is 0. KEEPALIVE stops the linker from dropping a function that
// only the page calls.
EMSCRIPTEN_KEEPALIVE int korvex_run_script(const char* text, double fixedDt) {
    return korvex::thePage != nullptr ? korvex::thePage->RunScript(text, fixedDt) : 0;
}

// 0: frames drawn, 1: seconds since the first, 2: draw calls of the last frame.
EMSCRIPTEN_KEEPALIVE double korvex_stat(int which) {
    if (korvex::thePage == nullptr) return 0;
    const korvex::WebApp::Stats s = korvex::thePage->GetStats();
    switch (which) {
        case 0:
            return static_cast<double>(s.frames);
        case 1:
            return s.seconds;
        case 2:
            return s.drawCalls;
        default:
            return 0;
    }
}
}
