/*
 * Streams the mixer's sound through one OpenAL source fed by a ring of short buffers. Open makes
 * the device, context and source, fills every buffer and starts playing. Pump, called once a
 * frame, refills the buffers that have been played, and does nothing while there is no source.
 */
#include "platform/web/WebAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

// Resumes the page's audio contexts on the first touch, click or key (the browsers' rule for
// sound), then stops listening.
EM_JS(void, ResumeAudioOnFirstGesture, (), {
    var events = ['pointerdown', 'touchend', 'keydown'];
    var resume = function() {
        // Runs inside the event handler, because browsers let a page start sound only from a
        // user's gesture.
        for (var id in AL.contexts) {
            var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (ctx && ctx.state === 'suspended') ctx.resume();
        }
        // The last argument must match the one used when adding, or the listeners would stay.
        events.forEach(function(e) { window.removeEventListener(e, resume, true); });
    };
    events.forEach(function(e) { window.addEventListener(e, resume, true); });
});

}  // namespace

WebAudio::~WebAudio() {
    if (source_ != 0) {
        // Buffers cannot be deleted while a source holds them, so the source is stopped and
        // deleted first.
        alSourceStop(source_);
        alDeleteSources(1, &source_);
        alDeleteBuffers(kBuffers, buffers_);
    }
    // A context should not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    if (context_ != nullptr) alcDestroyContext(context_);
    if (device_ != nullptr) alcCloseDevice(device_);
}

Result<void> WebAudio::Open() {
    if (source_ != 0) return Ok();
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr) return Fail("no audio device in this browser");
    const ALCint attributes[] = {ALC_FREQUENCY, kRate, 0};
    context_ = alcCreateContext(device_, attributes);
    if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
        return Fail("cannot start the browser's audio");
    }
    alGenSources(1, &source_);
    alGenBuffers(kBuffers, buffers_);
    if (alGetError() != AL_NO_ERROR) return Fail("cannot make the audio buffers");
    mix_.resize(kBufferFrames);
    samples_.resize(kBufferFrames);
    // All buffers are queued before playing starts, which gives the full lead from the outset.
    for (unsigned b : buffers_)
        Queue(b);
    alSourcePlay(source_);
    ResumeAudioOnFirstGesture();
    return Ok();
}

void WebAudio::Queue(unsigned buffer) {
    // Mixed as floats, then clamped before scaling so that loud passages flatten instead of
    // wrapping round: 0.5 becomes 16384, and 2.0 becomes 32767.
    mixer_.Mix(mix_.data(), kBufferFrames);
    for (int i = 0; i < kBufferFrames; ++i)
        samples_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            std::lround(std::clamp(mix_[static_cast<std::size_t>(i)], -1.0f, 1.0f) * 32767.0f));
    alBufferData(buffer, AL_FORMAT_MONO16, samples_.data(),
                 static_cast<ALsizei>(samples_.size() * sizeof(std::int16_t)), kRate);
    alSourceQueueBuffers(source_, 1, &buffer);
}

void WebAudio::Pump() {
    if (source_ == 0) return;
    ALint done = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
    for (ALint i = 0; i < done; ++i) {
        ALuint buffer = 0;
        // Buffers come back oldest first and are queued again in that order, so the sound stays
        // continuous.
        alSourceUnqueueBuffers(source_, 1, &buffer);
        Queue(buffer);
    }
    // A frame late enough to let the queue run dry stops the source; start it again.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Checked after refilling, so a restarted source has new sound to play.
    if (state != AL_PLAYING) alSourcePlay(source_);
}

}  // namespace korvex
