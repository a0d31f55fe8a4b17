#include "platform/desktop/AudioDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace korvex {

namespace {

// Whether the kernel knows a sound card. Without one, ALSA prints half a dozen errors of its own
// for each try; the drivers of a sound server can still play.
bool HasSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;
    std::stringstream s;
    s << cards.rdbuf();
    return s.str().find("no soundcards") == std::string::npos && !s.str().empty();
}

// The drivers to try, as SDL's comma list: SDL's own order, without those that play nowhere,
// and without a card without those that go to the card themselves (ALSA, and sndio, which goes
// through ALSA) or to an OSS device that is not there. Empty: nothing could play.
std::string Drivers() {
    std::string list;
    const bool card = HasSoundCard();
    const bool oss = std::ifstream("/dev/dsp").good();
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "dummy" || name == "disk") continue;
        if (!card && (name == "alsa" || name == "sndio")) continue;
        if (name == "dsp" && !oss) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

}  // namespace

// The body runs before mixer_ is destroyed, so the callback has stopped by then.
AudioDevice::~AudioDevice() {
    Close();
}

Result<void> AudioDevice::Open() {
    if (device_ != 0) return Ok();
    if (!initialised_) {
        // A driver the user asked for (SDL_AUDIODRIVER) is SDL's to find.
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
            const std::string drivers = Drivers();
            if (drivers.empty()) return Fail("no sound card and no sound server");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
        }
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
    if (device_ == 0) return Fail(SDL_GetError());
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
