/*
 * Opens the default SDL output as mono float sound, which SDL's audio thread pulls from the mixer
 * through Callback. device_ and initialised_ record separately what Close has to undo, so Open and
 * Close can both be repeated.
 */
#include "platform/desktop/AudioDevice.h"

#include <SDL.h>

namespace korvex {

// The body runs before mixer_ is destroyed, so the callback has stopped by then.
AudioDevice::~AudioDevice() {
    Close();
}

Result<void> AudioDevice::Open() {
    if (device_ != 0) return Ok();
    if (!initialised_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
        initialised_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;  // about 23 ms: short enough for clicks to feel immediate
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // initialised_ stays set here, so another Open retries only the device.
    if (device_ == 0) return Fail(SDL_GetError());
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
    return Ok();
}

void AudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
    }
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // One channel makes a sample a frame: 4096 bytes are 1024 frames.
    device->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace korvex
