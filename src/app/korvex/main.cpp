#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/scene/Scene.h"
#include "core/services/FileStore.h"
#include "net/client/RoomClient.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "content/Demo.h"
#include "content/GameProbe.h"
#include "content/GameScene.h"
#ifdef KORVEX_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif

using namespace korvex;

namespace {

// The room service of the game's scene: the dedicated server when one is given, otherwise the
// server on this machine's loopback port (started by the first Korvex that goes online).
net::RoomClientSettings RoomSettings(const CommandLine& cl) {
    net::RoomClientSettings settings;
    settings.server = cl.server;
    return settings;
}

int RunHeadless(const CommandLine& cl, const std::string& dataDir) {
    SceneConfig config{dataDir, cl.seed.value_or(1)};
    Scene scene(config);
    scene.GetLog().SetSink([](const std::string& line) { std::cerr << "log: " << line << "\n"; });
    net::RoomClient room(scene, RoomSettings(cl));
    BuildGameScene(scene);
    HeadlessRunner runner(scene, cl.dt.value_or(1.0 / 60.0));
    if (cl.script.empty()) return RunHeadlessDemo(runner, std::cout);

    AutomationScript script(runner, std::cout, std::cerr,
                            [&scene] { return DescribeGameState(scene); });
    if (cl.script == "-") return script.Run(std::cin, "<stdin>");
    std::ifstream in(cl.script);
    if (!in) {
        std::cerr << "korvex: cannot open script " << cl.script << "\n";
        return 2;
    }
    return script.Run(in, cl.script);
}

int RunWindow(const CommandLine& cl, const std::string& dataDir) {
#ifdef KORVEX_HAS_DESKTOP
    SceneConfig config{dataDir, cl.seed ? *cl.seed : std::random_device{}()};
    Scene scene(config);
    scene.GetLog().SetSink([](const std::string& line) { std::cerr << "log: " << line << "\n"; });
    net::RoomClient room(scene, RoomSettings(cl));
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
