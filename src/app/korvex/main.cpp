#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/korvex/Demo.h"
#include "content/EmbeddedAssets.h"
#include "content/GameProbe.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "net/client/RoomClient.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/ConfigFile.h"
#include "platform/posix/PosixFileStore.h"
#ifdef KORVEX_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif

using namespace korvex;

namespace {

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
        settings->Merge(*user);
    } else {
        LogLine(user.error() + "; using the default settings");
    }
    return settings;
}

SceneConfig MakeConfig(const std::string& dataDir, std::uint64_t seed) {
    return SceneConfig{std::make_shared<PosixFileStore>(dataDir), seed, LoadSettings()};
}

// The room service of the game's scene: --server, else [online] server of the config file,
// else the server on this machine's loopback port (started by the first Korvex that goes
// online).
net::RoomClientSettings RoomSettings(const CommandLine& cl, const Scene& scene) {
    Result<net::RoomClientSettings> settings =
        net::RoomClientSettings::FromConfig(scene.GetSettings(), cl.server);
    if (settings) return *settings;
    LogLine(settings.error() + "; using the server on this machine");
    return {};
}

int RunHeadless(const CommandLine& cl, const std::string& dataDir) {
    Scene scene(MakeConfig(dataDir, cl.seed.value_or(1)));
    scene.GetLog().SetSink(LogLine);
    net::RoomClient room(scene, RoomSettings(cl, scene));
    BuildGameScene(scene);
    HeadlessRunner runner(scene, cl.dt.value_or(1.0 / 60.0));
    if (cl.script.empty()) return RunHeadlessDemo(runner, std::cout);

    AutomationScript script(runner, std::cout, std::cerr,
                            [&scene] { return DescribeGameState(scene); });
    return script.RunFile(cl.script);
}

int RunWindow(const CommandLine& cl, const std::string& dataDir) {
#ifdef KORVEX_HAS_DESKTOP
    Scene scene(MakeConfig(dataDir, cl.seed ? *cl.seed : std::random_device{}()));
    scene.GetLog().SetSink(LogLine);
    net::RoomClient room(scene, RoomSettings(cl, scene));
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
    CommandLine cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "korvex: " << cl.error << "\n\n" << CommandLine::Usage();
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
            if (cl.script.empty() && cl.dataDir.empty()) {
                // The demo plays in a scratch profile: it must not use up the player's own
                // first launch (and its tutorial).
                std::error_code ec;
                auto scratch = std::filesystem::temp_directory_path(ec) /
                               ("korvex-demo-" + std::to_string(std::random_device{}()));
                int code = RunHeadless(cl, scratch.string());
                std::filesystem::remove_all(scratch, ec);
                return code;
            }
            return RunHeadless(cl, dataDir);
        case CommandLine::Mode::Window:
            return RunWindow(cl, dataDir);
    }
    return 0;
}
