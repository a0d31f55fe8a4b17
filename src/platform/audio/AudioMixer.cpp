/*
 * Turns queued sound requests into mono float samples, resampling each clip to the output rate.
 * The public setters append to a mutex-guarded queue, and Mix swaps that queue out, applies it in
 * order and then sums the voices. A request therefore takes effect at the start of the next Mix,
 * and voices, global volume and pause state are touched without the lock.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {
// While no device drains the queue (paused, or stalled), one-shots beyond this are dropped.
constexpr std::size_t kMaxPending = 4096;
}  // namespace

AudioMixer::AudioMixer(int outputRate, std::size_t maxVoices)
    : outputRate_(outputRate > 0 ? outputRate : 44100),
      maxVoices_(std::max<std::size_t>(1, maxVoices)) {}

void AudioMixer::Play(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
                      float volume) {
    // Mix relies on clips having samples: a loop of length zero would reach fmod by zero and read
    // past the end.
    if (!clip || clip->samples.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Loops, stops and volume or pause changes are queued even beyond the limit.
    if (pending_.size() >= kMaxPending && !loop) return;
    pending_.push_back({Request::kPlay, voice, std::move(clip), loop, volume});
}

void AudioMixer::Stop(std::uint64_t voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({Request::kStop, voice, nullptr, false, 0});
}

void AudioMixer::SetGlobalVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({Request::kVolume, 0, nullptr, false, volume});
}

void AudioMixer::SetVoiceVolume(std::uint64_t voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({Request::kVoiceVolume, voice, nullptr, false, volume});
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({Request::kPause, 0, nullptr, false, 0, paused});
}

void AudioMixer::Apply(std::vector<Request>& requests) {
    for (Request& r : requests) {
        switch (r.kind) {
            case Request::kPlay:
                std::erase_if(voices_, [&](const Voice& v) { return v.id == r.voice; });
                if (voices_.size() >= maxVoices_) {
                    // Make room by cutting the oldest one-shot; loops (the music) keep playing.
                    auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                               [](const Voice& v) { return !v.loop; });
                    // Voices are stored in starting order, so the first match is the oldest; if
                    // all are loops, the oldest loop goes.
                    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
                }
                voices_.push_back({r.voice, std::move(r.clip), r.loop, r.volume, 0});
                break;
            case Request::kStop:
                std::erase_if(voices_, [&](const Voice& v) { return v.id == r.voice; });
                break;
            case Request::kVolume:
                globalVolume_ = std::clamp(r.volume, 0.0f, 1.0f);
                break;
            case Request::kVoiceVolume:
                for (Voice& v : voices_) {
                    if (v.id == r.voice) v.volume = r.volume;
                }
                break;
            case Request::kPause:
                paused_ = r.paused;
                break;
        }
    }
    requests.clear();
}

void AudioMixer::Mix(float* out, int frames) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Apply left taken_ empty, so no old request returns to the queue.
        taken_.swap(pending_);
    }
    // Comes before the pause check, or a queued resume would never be seen.
    Apply(taken_);
    std::fill(out, out + std::max(frames, 0), 0.0f);
    if (paused_) return;  // the voices wait where they are
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        // A 22050 Hz clip at 44100 Hz output steps by 0.5; position 2.5 then blends samples 2 and
        // 3 equally.
        const double step = static_cast<double>(v.clip->sampleRate) / outputRate_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) break;
                // Keeps the overshoot: with length 100, position 100.5 becomes 0.5, so the loop
                // stays in time.
                v.position = std::fmod(v.position, length);
            }
            auto i0 = static_cast<std::size_t>(v.position);
            std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            auto frac = static_cast<float>(v.position - static_cast<double>(i0));
            out[i] += (s[i0] + (s[i1] - s[i0]) * frac) * v.volume;
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples.size());
    });
    // Clamps after the sum is scaled: two voices at 0.8 with global volume 0.5 give 0.8,
    // unclipped.
    for (int i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i] * globalVolume_, -1.0f, 1.0f);
}

}  // namespace korvex
