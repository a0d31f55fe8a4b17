// The game on a web page: the same scene as the desktop's, on the browser's backend
// (platform/web), its profile in the browser's storage and its room server the one that
// served the page.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/GameProbe.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/posix/ConfigFile.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebFileStore.h"
#include "profile/EmbeddedAssets.h"
#ifdef KORVEX_HAS_NET
#include "net/client/RoomClient.h"
#endif

using namespace korvex;

namespace {

void LogLine(const std::string& line) {
    std::cerr << "log: " << line << "\n";
}

// The build's settings with what the player changed in the game over them (kept in the
// browser's storage beside the profile).
std::shared_ptr<const Settings> LoadSettings() {
    auto settings = std::make_shared<Settings>();
    if (auto text = FindEmbeddedAsset("settings.toml")) {
        if (auto built = ParseConfig(*text, "settings.toml")) settings->Merge(*built);
    }
    if (auto user = LoadConfigFile(WebSettingsStore::kPath)) {
        for (const std::string& problem : settings->MergeSameTypes(*user))
            LogLine(std::string("config: ") + WebSettingsStore::kPath + ": " + problem);
    } else {
        LogLine(user.error() + "; using the default settings");
    }
    return settings;
}

// `?seed=N` in the page's address fixes the random generator (a repeatable run), else 0.
EM_JS(double, SeedOfAddress, (), {
    var seed = new URLSearchParams(location.search).get('seed');
    return seed && /^[0-9]{1,15}/.test(seed) ? Number(seed) : 0;
});

#ifdef KORVEX_HAS_NET
// The room server is the one the page came from (its WebSocket at /room, docs/protocol.md).
EM_JS(int, PagePort, (), {
    if (location.port) return Number(location.port);
    return location.protocol === 'https:' ? 443 : 80;
});
EM_JS(char*, PageHost, (), { return allocateUTF8(location.hostname); });

net::RoomClientSettings RoomSettings() {
    net::RoomClientSettings settings;
    char* host = PageHost();
    settings.server = ServerAddress{host, static_cast<std::uint16_t>(PagePort())};
    std::free(host);
    return settings;
}
#endif

// What lives as long as the page: main() ends before the first frame.
struct Page {
    Scene scene;
#ifdef KORVEX_HAS_NET
    net::RoomClient room{scene, RoomSettings()};
#endif
    SimulatedAdNetwork ads;
    WebApp app{scene, [this] { return DescribeGameState(scene); }};

    Page(SceneConfig config, std::uint64_t seed)
        : scene(std::move(config)),
          ads(scene, AdConfig(scene), seed) {}

    static SimulatedAdNetwork::Config AdConfig(const Scene& scene) {
        std::vector<std::string> problems;
        const auto config = SimulatedAdNetwork::Config::FromSettings(scene.GetSettings(), problems);
        for (const std::string& p : problems)
            LogLine("config: " + p);
        return config;
    }
};

EM_JS(void, ShowFailure, (const char* message), {
    if (Module['korvexFailed']) Module['korvexFailed'](UTF8ToString(message));
});

}  // namespace

int main() {
    const double asked = SeedOfAddress();
    const std::uint64_t seed =
        asked > 0 ? static_cast<std::uint64_t>(asked) : std::random_device{}();
    auto* page = new Page(SceneConfig{std::make_shared<WebFileStore>(), seed, LoadSettings()}, seed);
    page->scene.GetLog().SetSink(LogLine);
    const auto defaults = FindEmbeddedAsset("settings.toml");
    page->scene.UserSettings().SetStore(
        std::make_shared<WebSettingsStore>(defaults ? std::string(*defaults) : std::string()));
    BuildGameScene(page->scene);
    if (auto opened = page->app.Open(); !opened) {
        std::cerr << "korvex: " << opened.error() << "\n";
        ShowFailure(opened.error().c_str());
        return 1;
    }
    page->app.Run();
}
