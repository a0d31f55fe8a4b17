/*
 * Keeps volumes, pause state and a list of sounding voices, and forwards changes to a sink when
 * one is set. A source's Play goes through the system, which hands back a voice number the source
 * keeps for a later Stop. Timing rests on the clock last given to SetClock, not on word from the
 * sink.
 */
#include "core/services/Audio.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace korvex {

void AudioSystem::SetGlobalVolume(float volume) {
    globalVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (sink_ != nullptr) sink_->SetGlobalVolume(globalVolume_);
}

void AudioSystem::SetChannelVolume(AudioChannel channel, float volume) {
    volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    channelVolume_[Index(channel)] = volume;
    if (sink_ == nullptr) return;
    for (const Voice& v : voices_) {
        // v.volume excludes the channel factor, so repeated changes don't compound: a 0.5 voice on
        // a channel set to 0.5 sounds at 0.25, and at 0.5 again once the channel returns to 1.
        if (v.channel == channel) sink_->SetVoiceVolume(v.id, v.volume * volume);
    }
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (sink_ != nullptr) sink_->SetPaused(paused_);
}

std::uint64_t AudioSystem::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume,
                                const std::string& sourceName, AudioChannel channel) {
    // Numbers start at 1 and one is used even for a null clip, leaving 0 free to mean "no voice"
    // in AudioSource.
    std::uint64_t voice = nextVoice_++;
    if (history_.size() >= 4096) history_.erase(history_.begin(), history_.begin() + 2048);
    history_.push_back({now_, clip ? clip->name : std::string(), sourceName, loop});
    // One-shots that have ended leave the list (a paused sound may outlast its end here: its
    // volume then stays as it was).
    std::erase_if(voices_, [this](const Voice& v) { return v.ends < now_; });
    if (clip) {
        // 1e300 keeps a loop from being pruned as ended; only Stop removes it.
        voices_.push_back({voice, channel, volume, loop ? 1e300 : now_ + clip->Length()});
        if (sink_ != nullptr)
            sink_->Play(voice, std::move(clip), loop, volume * channelVolume_[Index(channel)]);
    }
    return voice;
}

void AudioSystem::Stop(std::uint64_t voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
    if (sink_ != nullptr && voice != 0) sink_->Stop(voice);
}

void AudioSystem::SetSink(AudioSink* sink) {
    sink_ = sink;
    if (sink_ != nullptr) {
        sink_->SetGlobalVolume(globalVolume_);
        sink_->SetPaused(paused_);
    }
}

AudioSystem& AudioSource::System() const {
    return GetScene().Audio();
}

void AudioSource::Play() {
    Stop();
    voice_ = System().Play(clip, loop, volume, Object().name, channel);
    startedAt_ = System().Now();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float scale) {
    // The voice number is dropped, so Stop and IsPlaying don't cover one-shots, and they may
    // overlap.
    System().Play(std::move(oneShot), false, volume * scale, Object().name, channel);
}

void AudioSource::Stop() {
    if (voice_ != 0) System().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    if (voice_ == 0) return false;
    if (loop) return true;
    // voice_ stays set after a clip runs out, so elapsed time decides: started at 10 with length
    // 2, it is playing until 12.
    return clip && System().Now() - startedAt_ < clip->Length();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace korvex
