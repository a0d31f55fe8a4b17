#pragma once

#include <cstdint>
#include <string>

#include "core/Result.h"
#include "platform/audio/AudioMixer.h"

namespace korvex {

// The SDL output device, fed by a mixer. Without a device the game runs silent.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False (with the reason) when there is no device to play on.
    Result<void> Open();
    void Close();
    bool IsOpen() const { return device_ != 0; }
    AudioMixer& Mixer() { return mixer_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer mixer_{44100};
    std::uint32_t device_ = 0;
    bool initialised_ = false;
};

}  // namespace korvex
