/*
 * Plays clips of constant or rising samples through the mixer and checks the numbers that come
 * out, so each expectation can be worked out by hand. Play, Stop and the volume calls change what
 * the next Mix returns, and Mix also moves the voices forward unless they are paused, so the order
 * and the frame counts of the Mix calls are part of each test. One test reaches the mixer through
 * a scene's audio system, and the last one mixes on a thread of its own.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/scene/Scene.h"

namespace korvex {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, int samples, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->name = "c";
    c->sampleRate = rate;
    c->samples.assign(static_cast<std::size_t>(samples), value);
    return c;
}

// The buffer starts at 99, so a sample Mix fails to write shows up instead of passing for silence.
std::vector<float> Mix(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
    m.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, SumsVoicesScaledByTheirVolumeAndTheGlobalVolume) {
    AudioMixer m;
    m.Play(1, Constant(0.5f, 100), false, 0.5f);
    m.Play(2, Constant(0.2f, 100), false, 1.0f);
    EXPECT_NEAR(Mix(m, 10)[5], 0.45f, 1e-6f);
    m.SetGlobalVolume(0.5f);
    EXPECT_NEAR(Mix(m, 10)[5], 0.225f, 1e-6f);
    m.SetGlobalVolume(0);
    EXPECT_EQ(Mix(m, 10)[5], 0.0f);
}

// The music and the effects have a volume each, also for the sounds already playing.
TEST(AudioMixer, TheChannelsVolumesReachTheVoicesTheyPlay) {
    Scene scene;
    AudioMixer m;
    scene.Audio().SetSink(&m);
    AudioSystem& audio = scene.Audio();
    audio.SetChannelVolume(AudioChannel::Music, 0.5f);
    audio.Play(Constant(0.4f, 100000), true, 1.0f, "music", AudioChannel::Music);
    audio.Play(Constant(0.2f, 100000), false, 1.0f, "click");
    EXPECT_NEAR(Mix(m, 10)[5], 0.4f, 1e-6f) << "0.4 x 0.5 + 0.2";
    audio.SetChannelVolume(AudioChannel::Effects, 0);
    EXPECT_NEAR(Mix(m, 10)[5], 0.2f, 1e-6f);
    audio.SetChannelVolume(AudioChannel::Music, 1);
    EXPECT_NEAR(Mix(m, 10)[5], 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(audio.ChannelVolume(AudioChannel::Music), 1);
    // The mixer was declared after the scene and is destroyed first, so the scene must let go of
    // it here.
    scene.Audio().SetSink(nullptr);
}

TEST(AudioMixer, APauseSilencesEveryVoiceAndTheyGoOnWhereTheyWere) {
    AudioMixer m;
    auto ramp = std::make_shared<AudioClip>();
    ramp->samples = {0.1f, 0.2f, 0.3f, 0.4f};
    m.Play(1, ramp, false, 1);
    EXPECT_NEAR(Mix(m, 2)[1], 0.2f, 1e-6f);
    m.SetPaused(true);
    m.Play(2, Constant(0.5f, 10), false, 1);  // started during the pause, heard after it
    EXPECT_EQ(Mix(m, 6), std::vector<float>(6, 0.0f));
    m.SetPaused(false);
    // The six silent frames used nothing up: the ramp goes on at 0.3 and the second voice begins,
    // 0.3 + 0.5 = 0.8, then 0.4 + 0.5 = 0.9.
    auto out = Mix(m, 2);
    EXPECT_NEAR(out[0], 0.8f, 1e-6f);
    EXPECT_NEAR(out[1], 0.9f, 1e-6f);
}

TEST(AudioMixer, OneShotsEndAndLoopsWrapWithoutAGap) {
    AudioMixer m;
    auto ramp = std::make_shared<AudioClip>();
    ramp->samples = {0.1f, 0.2f, 0.3f, 0.4f};
    m.Play(1, ramp, true, 1);
    m.Play(2, Constant(0.5f, 3), false, 1);
    auto out = Mix(m, 10);
    // The one-shot adds 0.5 to the first three samples and is gone at the fourth, where the ramp's
    // 0.4 stands alone; the fifth is the ramp's start again.
    const float expect[] = {0.6f, 0.7f, 0.8f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(out[i], expect[i], 1e-6f) << i;
    EXPECT_EQ(m.VoiceCount(), 1u);
    m.Stop(1);
    EXPECT_EQ(Mix(m, 4)[0], 0.0f);
    EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(AudioMixer, ClipsAtFullScaleAndResamplesOtherRates) {
    AudioMixer m(44100);
    m.Play(1, Constant(0.9f, 50), false, 1);
    m.Play(2, Constant(0.9f, 50), false, 1);
    EXPECT_EQ(Mix(m, 4)[0], 1.0f);

    // A 22050 Hz clip lasts twice as many output samples.
    AudioMixer slow(44100);
    slow.Play(1, Constant(0.25f, 10, 22050), false, 1);
    auto out = Mix(slow, 30);
    // Ten samples at half the rate fill twenty outputs, 0 to 19; 20 is silence.
    EXPECT_NEAR(out[19], 0.25f, 1e-6f);
    EXPECT_EQ(out[20], 0.0f);
}

TEST(AudioMixer, TooManyVoicesCutTheOldestOneShotButKeepTheMusic) {
    // With room for three, the fourth voice must push one out: 0.01 + 0.04 + 0.08 = 0.13 means
    // voice 2 went, not the older loop.
    AudioMixer m(44100, 3);
    m.Play(1, Constant(0.01f, 1000), true, 1);  // music
    m.Play(2, Constant(0.02f, 1000), false, 1);
    m.Play(3, Constant(0.04f, 1000), false, 1);
    m.Play(4, Constant(0.08f, 1000), false, 1);
    EXPECT_NEAR(Mix(m, 1)[0], 0.13f, 1e-6f);  // 0.02 went
    EXPECT_EQ(m.VoiceCount(), 3u);
    // Playing a voice id again restarts it rather than doubling it.
    m.Play(4, Constant(0.08f, 1000), false, 1);
    EXPECT_NEAR(Mix(m, 1)[0], 0.13f, 1e-6f);
}

TEST(AudioMixer, RequestsFromTheGameThreadReachTheMixingThread) {
    AudioMixer m;
    std::atomic<bool> done{false};
    float peak = 0;
    std::thread audio([&] {
        std::vector<float> buf(64);
        while (!done) {
            m.Mix(buf.data(), 64);
            for (float v : buf)
                peak = std::max(peak, v);
        }
    });
    for (std::uint64_t v = 1; v <= 200; ++v) {
        m.Play(v, Constant(0.3f, 64), false, 1);
        if (v % 2 == 0) m.Stop(v - 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
    audio.join();
    // peak is a plain float that the mixing thread alone writes; it may be read here because join
    // has returned.
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
}  // namespace korvex
