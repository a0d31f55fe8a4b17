#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace korvex {

// One rendered string: text, pixel size, weight, the width it wraps at (0: only at newlines) and
// how its lines align (0 left, 1 centre, 2 right).
struct TextKey {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 1;
    bool operator==(const TextKey&) const = default;
};

struct TextImage {
    std::uint32_t texture = 0;
    int width = 0;
    int height = 0;
};

// Rendered strings kept as textures, least recently used dropped first once there are more
// than `maxEntries` of them or more than `maxPixels` in all. Strings used in the current frame
// are never dropped (draw calls of this frame may still point at them), so a frame that shows
// more text than the budget goes over it until EndFrame.
class TextCache {
public:
    using Rasterize = std::function<std::optional<TextImage>(const TextKey&)>;
    using Release = std::function<void(const TextImage&)>;

    TextCache(std::size_t maxEntries, std::size_t maxPixels, Rasterize rasterize, Release release);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of a string, made on first use; nullptr when it cannot be rendered.
    const TextImage* Get(const TextKey& key);
    // Ends the frame: this frame's strings become evictable and the cache is trimmed.
    void EndFrame();
    void Clear();

    std::size_t Size() const { return entries_.size(); }
    std::size_t Pixels() const { return pixels_; }

private:
    struct Entry {
        TextKey key;
        TextImage image;
        std::uint64_t usedFrame;
    };
    struct KeyHash {
        std::size_t operator()(const TextKey& k) const;
    };
    void Trim();

    std::size_t maxEntries_;
    std::size_t maxPixels_;
    Rasterize rasterize_;
    Release release_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<TextKey, std::list<Entry>::iterator, KeyHash> index_;
    std::size_t pixels_ = 0;
    std::uint64_t frame_ = 1;
};

}  // namespace korvex
