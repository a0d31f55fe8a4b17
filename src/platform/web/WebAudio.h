#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "core/Result.h"
#include "platform/audio/AudioMixer.h"

namespace korvex {

// The mixer's sound through OpenAL (Web Audio underneath). The page has no audio thread: each
// frame tops the queue of short buffers up to a little ahead of what plays. Browsers start
// sound only after the first touch, click or key; the first of them resumes it.
class WebAudio {
public:
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 1024;  // about 23 ms
    static constexpr int kBuffers = 4;          // up to about 93 ms ahead

    explicit WebAudio(AudioMixer& mixer) : mixer_(mixer) {}
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Fails with the reason when the browser has no audio; the game then plays silent.
    Result<void> Open();
    // Once a frame: mixes into the buffers that have played and queues them again.
    void Pump();

private:
    void Queue(unsigned buffer);

    AudioMixer& mixer_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    unsigned source_ = 0;
    unsigned buffers_[kBuffers] = {};
    std::vector<float> mix_;
    std::vector<std::int16_t> samples_;
};

}  // namespace korvex
