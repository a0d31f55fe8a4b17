#pragma once

// One launch of the whole game scene on a data directory, run headless with a fixed frame
// time, for tests that need the real wiring of screens, profile manager and catalogs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"
#include "support/ScratchDir.h"

namespace korvex::test {

using FileBytes = std::vector<std::uint8_t>;

// Removes the test's directories when the test program ends, unless KORVEX_KEEP_TEST_DIRS is set.
struct TestDirCleanup {
    std::vector<std::filesystem::path> dirs;
    ~TestDirCleanup() {
        if (std::getenv("KORVEX_KEEP_TEST_DIRS") != nullptr) return;
        for (const auto& d : dirs) {
            RemoveTree(d);
            RemoveTree(d.string() + "-out");
        }
    }
};

// An empty directory of its own for the running test (the same one on every call in a test).
// A new empty directory for this test; `suffix` tells several of one test apart.
inline std::string FreshDataDir(const std::string& suffix = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name() + suffix;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    auto dir = std::filesystem::temp_directory_path() /
               ("korvex-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    static TestDirCleanup cleanup;
    cleanup.dirs.push_back(dir);
    return dir.string();
}

inline FileBytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Names of the files in a directory, sorted.
inline std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class GameLaunch {
public:
    // Builds the game scene and runs `frames` frames.
    explicit GameLaunch(const std::string& dataDir, int frames = 1)
        : GameLaunch(std::make_shared<PosixFileStore>(dataDir), frames) {}

    // On a store set up by the test (a fault hook, missing file system features).
    explicit GameLaunch(std::shared_ptr<PosixFileStore> files, int frames = 1)
        : GameLaunch(files, files, frames) {}

    // On any store; Files() is then not to be used.
    explicit GameLaunch(std::shared_ptr<FileStore> store, int frames = 1)
        : GameLaunch(nullptr, std::move(store), frames) {}

    // With more engine services of the test's own (settings); the seed and the store are the
    // launch's.
    GameLaunch(const std::string& dataDir, SceneConfig services, int frames = 1)
        : GameLaunch(std::make_shared<PosixFileStore>(dataDir), std::move(services), frames) {}

    Scene& GetScene() { return scene_; }
    PosixFileStore& Files() { return *files_; }
    HeadlessRunner& Runner() { return runner_; }
    DataManager& Data() { return *DataManager::Instance; }
    UIManager& Ui() { return *UIManager::Instance; }

    SceneObject* Find(const std::string& name) { return scene_.FindIncludingInactive(name); }
    bool Active(const std::string& name) {
        SceneObject* o = Find(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // Clicks a widget like a finger and runs the frame after the release.
    void Click(const std::string& name) {
        SceneObject* o = scene_.Find(name);
        ASSERT_NE(o, nullptr) << name << " is not active";
        const auto clicked = runner_.Click(*o);
        ASSERT_TRUE(clicked) << name << ": " << clicked.error();
        runner_.Frames(1);
    }
    bool Logged(const std::string& line) { return scene_.GetLog().Contains(line); }
    // The first log line that holds every one of the pieces, or "".
    std::string LogLineWith(std::initializer_list<std::string> pieces) {
        for (const std::string& line : scene_.GetLog().Lines()) {
            bool all = true;
            for (const std::string& p : pieces)
                all = all && line.find(p) != std::string::npos;
            if (all) return line;
        }
        return "";
    }

private:
    GameLaunch(std::shared_ptr<PosixFileStore> files, std::shared_ptr<FileStore> store, int frames)
        : GameLaunch(std::move(files), SceneConfig{std::move(store), 1}, frames) {}
    GameLaunch(std::shared_ptr<PosixFileStore> files, SceneConfig services, int frames)
        : files_(files), scene_(WithStore(std::move(services), files)), runner_(scene_) {
        BuildGameScene(scene_);
        runner_.Frames(frames);
    }
    static SceneConfig WithStore(SceneConfig config, std::shared_ptr<FileStore> store) {
        if (store) config.files = std::move(store);
        config.seed = 1;
        return config;
    }

    std::shared_ptr<PosixFileStore> files_;
    Scene scene_;
    RunningSceneScope running_{scene_};
    HeadlessRunner runner_;
};

}  // namespace korvex::test
