#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/services/Audio.h"

namespace korvex {

// Mixes the playing voices into a mono float stream. The game's thread only queues requests
// (Play, Stop, volume) under a short lock; the audio thread takes the queue and mixes, so
// neither waits for the other's work.
class AudioMixer : public AudioSink {
public:
    explicit AudioMixer(int outputRate = 44100, std::size_t maxVoices = 32);

    void Play(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
              float volume) override;
    void Stop(std::uint64_t voice) override;
    void SetGlobalVolume(float volume) override;
    void SetVoiceVolume(std::uint64_t voice, float volume) override;
    void SetPaused(bool paused) override;

    // Audio thread: fills `frames` samples in -1..1.
    void Mix(float* out, int frames);
    // Audio thread: voices still sounding after the last Mix.
    std::size_t VoiceCount() const { return voices_.size(); }

private:
    struct Request {
        enum Kind { kPlay, kStop, kVolume, kVoiceVolume, kPause } kind;
        std::uint64_t voice;
        std::shared_ptr<const AudioClip> clip;
        bool loop;
        float volume;
        bool paused = false;
    };
    struct Voice {
        std::uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        bool loop;
        float volume;
        double position;  // in clip samples
    };
    void Apply(std::vector<Request>& requests);

    int outputRate_;
    std::size_t maxVoices_;
    std::mutex mutex_;
    std::vector<Request> pending_;  // guarded by mutex_
    std::vector<Request> taken_;    // audio thread
    std::vector<Voice> voices_;     // audio thread
    float globalVolume_ = 1;        // audio thread
    bool paused_ = false;           // audio thread
};

}  // namespace korvex
