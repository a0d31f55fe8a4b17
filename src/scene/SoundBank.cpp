/*
 * Hands out audio clips by name, each one silence of a listed length, built at the first request
 * and shared by later ones.
 */
#include "scene/SoundBank.h"

#include <map>
#include <string>

namespace korvex::SoundBank {

namespace {
std::shared_ptr<const AudioClip> Silence(std::string_view name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    // The sample count is length times rate: 0.25 seconds at a rate of 48000 would be 12000 zeros.
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0.0f);
    return clip;
}
}  // namespace

std::shared_ptr<const AudioClip> Get(std::string_view name) {
    static const std::map<std::string, double, std::less<>> kLengths = {
        {"match_music", 8.0}, {"button_click", 0.08}, {"explosion", 1.2}, {"pickup", 0.25},
        {"speed_up", 0.3},    {"speed_down", 0.3},    {"coin", 0.3},      {"unlock", 1.0}};
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto len = kLengths.find(name);
    // An unknown name yields null and is not cached, so callers must check the result.
    if (len == kLengths.end()) return nullptr;
    auto clip = Silence(name, len->second);
    cache.emplace(std::string(name), clip);
    return clip;
}

}  // namespace korvex::SoundBank
