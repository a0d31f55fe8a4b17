#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/korvex/Demo.h"
#include "content/GameProbe.h"
#include "content/GameScene.h"
#include "core/Result.h"
#include "core/scene/Scene.h"
#include "core/services/Utf8.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/CommandLine.h"
#include "core/time/FramePacer.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/ConfigFile.h"
#include "platform/posix/ConfigFileStore.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/DataManager.h"
#include "profile/EmbeddedAssets.h"
#ifdef KORVEX_HAS_NET
#include "net/client/RoomClient.h"
#include "net/host/HostedRoomServer.h"
#endif
#ifdef KORVEX_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif

using namespace korvex;

namespace {

// A headless run that played but could not save the profile.
constexpr int kExitNotSaved = 3;

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    stopSignal = signal;
}

void LogLine(const std::string& line) {
    std::cerr << "log: " << line << "\n";
}

// The build's defaults with the user's config file over them. A config file that cannot be read
// is reported and leaves the defaults.
std::shared_ptr<const Settings> LoadSettings() {
    auto settings = std::make_shared<Settings>();
    if (auto text = FindEmbeddedAsset("settings.toml")) {
        if (auto built = ParseConfig(*text, "settings.toml")) settings->Merge(*built);
    }
    const std::string path = DefaultConfigPath();
    if (auto user = LoadConfigFile(path)) {
        for (const std::string& problem : settings->MergeSameTypes(*user))
            LogLine("config: " + path + ": " + problem);
    } else {
        LogLine(user.error() + "; using the default settings");
    }
    return settings;
}

SceneConfig MakeConfig(const std::string& dataDir, std::uint64_t seed) {
    return SceneConfig{std::make_shared<PosixFileStore>(dataDir), seed, LoadSettings()};
}

#ifdef KORVEX_HAS_NET
// The room service of the game's scene: --server, else [online] server of the config file,
// else the server on this machine's loopback port (started by the first Korvex that goes
// online).
net::RoomClientSettings RoomSettings(const CommandLine& cl, const Scene& scene) {
    Result<net::RoomClientSettings> settings =
        net::RoomClientSettings::FromConfig(scene.GetSettings(), cl.server);
    net::RoomClientSettings out;
    if (settings) {
        out = *settings;
    } else {
        LogLine(settings.error() + "; using the server on this machine");
    }
    // Without a server of its own to go to, the first game on the machine hosts one.
    out.hostLocally = net::HostRoomServer();
    return out;
}
#endif

// The simulated ad network's behaviour from the [ads] settings; values it cannot use are
// reported and leave their defaults.
SimulatedAdNetwork::Config AdSettings(const Scene& scene) {
    std::vector<std::string> problems;
    const auto config = SimulatedAdNetwork::Config::FromSettings(scene.GetSettings(), problems);
    for (const std::string& p : problems)
        LogLine("config: " + p);
    return config;
}

// A script file must be there and be a file before the game starts (and writes a first-launch
// profile); "-" is standard input.
Result<void> CheckScript(const std::string& path) {
    if (path.empty() || path == "-") return Ok();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return Fail("cannot open script " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return Fail("cannot open script " + path + ": it is a directory");
    return Ok();
}

// The run's exit code, made non-zero when a run that would have passed could not save.
int WithSaveOutcome(Scene& scene, int code) {
    RunningSceneScope running(scene);
    const DataManager* data = DataManager::Instance;
    if (data == nullptr || data->SaveStatus()) return code;
    std::cerr << "korvex: the profile could not be saved: "
              << Utf8::EscapeForMessage(data->SaveStatus().error()) << "\n";
    return code == 0 ? kExitNotSaved : code;
}

int RunHeadless(const CommandLine& cl, const std::string& dataDir) {
    const std::uint64_t seed = cl.seed.value_or(1);
    Scene scene(MakeConfig(dataDir, seed));
    scene.GetLog().SetSink(LogLine);
#ifdef KORVEX_HAS_NET
    net::RoomClient room(scene, RoomSettings(cl, scene));
#endif
    SimulatedAdNetwork ads(scene, AdSettings(scene), seed);
    BuildGameScene(scene);
    HeadlessRunner runner(scene, cl.dt.value_or(1.0 / 60.0));
    FramePacer pacer;
    if (cl.realtime) {
        // Each frame lasts its frame time: games in separate processes share one clock.
        runner.SetFrameFunction([&pacer](Scene& s, double dt) {
            pacer.BeginFrame();
            s.RunFrame(dt);
            pacer.EndFrameAfter(dt);
        });
    }
    if (cl.script.empty()) {
        const int code = RunHeadlessDemo(runner, std::cout, [] { return stopSignal != 0; });
        return WithSaveOutcome(scene, code);
    }

    AutomationScript script(runner, std::cout, std::cerr,
                            [&scene] { return DescribeGameState(scene); });
    return WithSaveOutcome(scene, script.RunFile(cl.script));
}

// The demo plays in a scratch profile of its own, removed afterwards, also when the run is
// interrupted (the signal is then raised again, so the exit status tells it).
int RunHeadlessDemoInScratch(const CommandLine& cl) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "korvex-demo-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "korvex: cannot make a scratch directory for the demo: "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    const std::string scratch = pattern;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, OnStopSignal);
    const int code = RunHeadless(cl, scratch);
    std::filesystem::remove_all(scratch, ec);
    if (const int signal = stopSignal; signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return code;
}

int RunWindow(const CommandLine& cl, const std::string& dataDir) {
#ifdef KORVEX_HAS_DESKTOP
    if (auto display = FindDesktopDisplay(); !display) {
        std::cerr << "korvex: " << Utf8::EscapeForMessage(display.error()) << "\n";
        return 1;
    }
    const std::uint64_t seed = cl.seed ? *cl.seed : std::random_device{}();
    Scene scene(MakeConfig(dataDir, seed));
    scene.GetLog().SetSink(LogLine);
    net::RoomClient room(scene, RoomSettings(cl, scene));
    SimulatedAdNetwork ads(scene, AdSettings(scene), seed);
    // What the player changes in the settings screen goes to the config file, documented as
    // the build's settings.toml documents it.
    const auto defaults = FindEmbeddedAsset("settings.toml");
    scene.UserSettings().SetStore(std::make_shared<ConfigFileStore>(
        DefaultConfigPath(), defaults ? std::string(*defaults) : std::string()));
    BuildGameScene(scene);
    DesktopOptions options;
    options.width = cl.width;
    options.height = cl.height;
    options.fullscreen = cl.fullscreen;
    options.screenshotPath = cl.screenshot;
    options.screenshotAfter = cl.screenshotAfter;
    options.scriptPath = cl.script;
    options.fixedDt = cl.dt.value_or(0);
    return RunDesktop(scene, options, [&scene] { return DescribeGameState(scene); });
#else
    (void)cl;
    (void)dataDir;
    std::cerr << "korvex: built without the window; use --headless\n";
    return 1;
#endif
}

}  // namespace

int ProfileShow(const std::string& dataDir);

int main(int argc, char** argv) {
    const auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::cerr << "korvex: " << Utf8::EscapeForMessage(parsed.error()) << "\n\n"
                  << CommandLine::Usage();
        return 2;
    }
    CommandLine cl = *parsed;
#ifdef KORVEX_HEADLESS_ONLY
    // A program without a window plays headless, with or without --headless.
    if (cl.mode == CommandLine::Mode::Window) cl.mode = CommandLine::Mode::Headless;
#endif
    if (auto script = CheckScript(cl.script); !script) {
        std::cerr << "korvex: " << Utf8::EscapeForMessage(script.error()) << "\n";
        return 2;
    }
    std::string dataDir = cl.dataDir.empty() ? DefaultDataDirectory() : cl.dataDir;
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            std::cout << CommandLine::Usage();
            return 0;
        case CommandLine::Mode::Version:
            std::cout << "korvex " << KORVEX_VERSION << "\n";
            return 0;
        case CommandLine::Mode::ProfileShow:
            return ProfileShow(dataDir);
        case CommandLine::Mode::Headless:
            // The demo must not use up the player's own first launch (and its tutorial).
            if (cl.script.empty() && cl.dataDir.empty()) return RunHeadlessDemoInScratch(cl);
            return RunHeadless(cl, dataDir);
        case CommandLine::Mode::Window:
            return RunWindow(cl, dataDir);
    }
    return 0;
}
