#pragma once

// Complete games in one process, each with its room client, around a room server on a free
// loopback port: the online match as players play it, stepped frame by frame.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "driving/PlayerController.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "net/client/RoomClient.h"
#include "net/server/RoomServer.h"
#include "online/NetworkManager.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/DataManager.h"
#include "support/GameAccess.h"
#include "support/HangGuard.h"

namespace korvex::testing {

// One player's game: the whole game scene with a room client for `settings`, on the profile
// in `dataDir` (none: nothing is saved), past the first launch's tutorial.
class OnlineGame : public GameAccess<OnlineGame> {
public:
    Scene scene;
    net::RoomClient room;
    HeadlessRunner runner;

    OnlineGame(const net::RoomClientSettings& settings, std::uint64_t seed,
               const std::string& dataDir = {})
        : scene(SceneConfig{dataDir.empty() ? nullptr : std::make_shared<PosixFileStore>(dataDir),
                            seed}),
          room(scene, settings),
          runner(scene) {
        BuildGameScene(scene);
        runner.Frames(1);
        if (SceneObject* end = scene.Find("button_endTutorial")) {
            if (!runner.Click(*end)) throw std::runtime_error("cannot leave the tutorial");
            runner.Frames(1);
        }
    }

    NetworkManager& Network() {
        RunningSceneScope here(scene);
        return *NetworkManager::Instance;
    }
    PlayerController* LocalCar() { return Network().LocalCar(); }
    // The car of this view here (the local car or a copy), or nullptr.
    PlayerController* CarOf(int viewId) {
        NetworkView* v = room.FindView(viewId);
        return v != nullptr ? v->Object().GetComponent<PlayerController>() : nullptr;
    }
    int LocalViewId() {
        PlayerController* car = LocalCar();
        return car != nullptr ? car->view->ViewId() : 0;
    }

    // Types the name and presses the home screen's online button, as a player does.
    void PressOnline(const std::string& name) {
        RunningSceneScope here(scene);
        UIManager::Instance->nameInputField->SetText(name);
        if (!runner.Click(Named("btn_PlayOnline"))) throw std::runtime_error("no online button");
    }
    // In a room with its car registered here.
    bool Registered() {
        PlayerController* car = LocalCar();
        if (car == nullptr) return false;
        for (const auto& h : Manager().list_playerControllers) {
            if (h.Get() == car) return true;
        }
        return false;
    }
};

// A room server on a free loopback port and the games that play through it.
class OnlineWorld {
public:
    net::RoomServer server;
    std::vector<std::unique_ptr<OnlineGame>> games;
    std::vector<OnlineGame*> paused;  // not stepped: a game whose player has vanished
    // Each step held to the frame time on the wall clock, as a real game's frames are; otherwise
    // the games' clocks run ahead of the room's.
    bool paced = false;

    explicit OnlineWorld(net::ServerSettings settings = Defaults()) : server(std::move(settings)) {
        if (Result<void> started = server.Start(); !started)
            throw std::runtime_error(started.error());
    }

    static net::ServerSettings Defaults() {
        net::ServerSettings s;
        s.bindAddress = "127.0.0.1";
        s.port = 0;
        // Every game of the world comes from 127.0.0.1, and unpaced games drive faster than
        // the wall clock lets a car.
        s.maxPerAddress = net::kMaxServerConnections;
        s.checkCarStates = false;
        return s;
    }
    net::RoomClientSettings ClientSettings() const {
        net::RoomClientSettings s;
        s.server = ServerAddress{"127.0.0.1", server.Port()};
        s.connection.timeoutMs = 2000;
        return s;
    }

    OnlineGame& AddGame(std::uint64_t seed, const std::string& dataDir = {}) {
        games.push_back(std::make_unique<OnlineGame>(ClientSettings(), seed, dataDir));
        return *games.back();
    }

    // One frame of every game that is not paused, with the server serviced around them.
    void Step() {
        const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
        server.Service();
        for (auto& g : games) {
            if (std::find(paused.begin(), paused.end(), g.get()) == paused.end())
                g->runner.Frames(1);
        }
        server.Service();
        if (paced) std::this_thread::sleep_until(next);
    }
    // Steps until `done` holds; false once the hang guard's wall time has passed.
    bool StepUntil(const std::function<bool()>& done, double seconds = test::HangGuardSeconds()) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }
    // Steps for this many frames of each game.
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Step();
    }

    // Presses online on `game` and steps until its car is registered on its own game.
    bool Join(OnlineGame& game, const std::string& name) {
        game.PressOnline(name);
        return StepUntil([&] { return game.Registered(); });
    }
};

}  // namespace korvex::testing
