/*
 * Keeps rendered strings in a list ordered by last use, with a hash map from key to list node. Get
 * moves a hit to the front or rasterises a miss, and Trim drops nodes from the back while either
 * budget is exceeded. The frame counter stamps each use, which is how Trim knows to stop.
 */
#include "platform/gl/TextCache.h"

namespace korvex {

std::size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    h ^= std::hash<int>{}(k.pixelSize * 2 + (k.bold ? 1 : 0)) + 0x9e3779b97f4a7c15ULL + (h << 6) +
         (h >> 2);
    h ^= std::hash<int>{}(k.wrapWidth * 4 + k.align) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

TextCache::TextCache(std::size_t maxEntries, std::size_t maxPixels, Rasterize rasterize,
                     Release release)
    : maxEntries_(maxEntries),
      maxPixels_(maxPixels),
      rasterize_(std::move(rasterize)),
      release_(std::move(release)) {}

TextCache::~TextCache() {
    Clear();
}

const TextImage* TextCache::Get(const TextKey& key) {
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing relinks the node without moving it, so iterators in the index and image
        // pointers already handed out stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->usedFrame = frame_;
        return &it->second->image;
    }
    std::optional<TextImage> image = rasterize_(key);
    if (!image) return nullptr;
    entries_.push_front({key, *image, frame_});
    index_.emplace(key, entries_.begin());
    pixels_ += static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    // The new entry carries the current frame, so Trim cannot drop it and the front is still there
    // to return.
    Trim();
    return &entries_.front().image;
}

void TextCache::Trim() {
    while (!entries_.empty() && (entries_.size() > maxEntries_ || pixels_ > maxPixels_)) {
        Entry& oldest = entries_.back();
        if (oldest.usedFrame == frame_) break;  // everything left is in use this frame
        pixels_ -= static_cast<std::size_t>(oldest.image.width) *
                   static_cast<std::size_t>(oldest.image.height);
        if (release_) release_(oldest.image);
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

void TextCache::EndFrame() {
    ++frame_;
    Trim();
}

void TextCache::Clear() {
    for (const Entry& e : entries_) {
        if (release_) release_(e.image);
    }
    entries_.clear();
    index_.clear();
    pixels_ = 0;
}

}  // namespace korvex
