// The sound path end to end: a scene's audio source through the mixer and SDL's audio thread to
// an output device. SDL's "disk" driver stands in for a sound card and writes what it plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "content/SoundBank.h"
#include "core/scene/Scene.h"
#include "platform/desktop/DesktopApp.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

std::vector<float> ReadSamples(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<float> out;
    float v;
    while (f.read(reinterpret_cast<char*>(&v), sizeof v))
        out.push_back(v);
    return out;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

class WindowAudio : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("korvex-audio-" + std::to_string(::getpid()) + ".raw");
        fs::remove(file);
        const char* old = std::getenv("SDL_AUDIODRIVER");
        oldDriver = old != nullptr ? old : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
        fs::remove(file);
    }

    // Plays with the music setting given, for about 0.4 s; returns what reached the device.
    std::vector<float> PlayCoin(float globalVolume) {
        Scene scene;
        SceneObject& o = scene.CreateObject("Speaker");
        auto& source = o.AddComponent<AudioSource>();
        source.clip = SoundBank::Get("coin");
        DesktopOptions options;
        options.width = 320;
        options.height = 180;
        {
            DesktopApp app(scene, options);
            const auto opened = app.Open();
            EXPECT_TRUE(opened) << opened.error();
            scene.Audio().SetGlobalVolume(globalVolume);
            app.Frame(false, 1.0 / 60.0);
            source.Play();
            for (int i = 0; i < 24; ++i)
                app.Frame(false, 1.0 / 60.0);
        }
        return ReadSamples(file);
    }

    fs::path file;
    std::string oldDriver;
};

TEST_F(WindowAudio, ASoundPlayedInTheSceneReachesTheDeviceAtTheGlobalVolume) {
    std::vector<float> loud = PlayCoin(1.0f);
    ASSERT_GT(loud.size(), 44100u / 10) << "the device played nothing";
    float peak = Peak(loud);
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    // Music and sounds off: the device still runs, silently.
    std::vector<float> muted = PlayCoin(0.0f);
    ASSERT_GT(muted.size(), 44100u / 10);
    EXPECT_EQ(Peak(muted), 0.0f);
}

}  // namespace
}  // namespace korvex
