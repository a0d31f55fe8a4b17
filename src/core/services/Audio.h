#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Component.h"

namespace korvex {

// A mono sound in memory.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    double Length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

// Where sounds go: the desktop mixes them, headless records them.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Play(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
                      float volume) = 0;
    virtual void Stop(std::uint64_t voice) = 0;
    virtual void SetGlobalVolume(float volume) = 0;
    // A playing voice's own volume.
    virtual void SetVoiceVolume(std::uint64_t voice, float volume) = 0;
    // Paused voices keep their place and sound again on resume.
    virtual void SetPaused(bool paused) = 0;
};

// What a sound is, for its volume: the music, or an effect (everything else).
enum class AudioChannel { Effects, Music };

// The global volume, the volume of each channel, and the voices that are playing.
class AudioSystem {
public:
    struct PlayRecord {
        double time;
        std::string clip;
        std::string source;
        bool loop;
    };

    float GlobalVolume() const { return globalVolume_; }
    void SetGlobalVolume(float volume);
    // 0..1, multiplied into the volume of every voice of the channel, those playing too.
    float ChannelVolume(AudioChannel channel) const { return channelVolume_[Index(channel)]; }
    void SetChannelVolume(AudioChannel channel, float volume);
    // Everything stops sounding (an advertisement is on screen) and goes on where it was.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);

    std::uint64_t Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                       const std::string& sourceName, AudioChannel channel = AudioChannel::Effects);
    void Stop(std::uint64_t voice);
    void SetSink(AudioSink* sink);
    void SetClock(double now) { now_ = now; }
    double Now() const { return now_; }

    // Everything started so far (bounded), for tests and the headless driver.
    const std::vector<PlayRecord>& History() const { return history_; }

private:
    static std::size_t Index(AudioChannel c) { return static_cast<std::size_t>(c); }
    struct Voice {
        std::uint64_t id;
        AudioChannel channel;
        float volume;
        double ends;  // a one-shot's end on the audio clock; loops never end
    };

    float globalVolume_ = 1;
    float channelVolume_[2] = {1, 1};
    std::vector<Voice> voices_;  // playing, for the channels' volume
    bool paused_ = false;
    double now_ = 0;
    std::uint64_t nextVoice_ = 1;
    AudioSink* sink_ = nullptr;
    std::vector<PlayRecord> history_;
};

// Plays a clip from a scene object.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    AudioChannel channel = AudioChannel::Effects;

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float scale = 1);
    void Stop();
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Stop(); }

private:
    AudioSystem& System() const;
    std::uint64_t voice_ = 0;
    double startedAt_ = 0;
};

}  // namespace korvex
