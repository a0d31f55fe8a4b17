/*
 * Drives TextCache with fake textures and counts what it makes and releases. Get either returns a
 * cached image or calls the maker, and EndFrame marks the point after which text from the frame
 * may be dropped. The tests cover what makes two keys differ, the limits on entries and on pixels,
 * and the rule that text fetched in the current frame outlives both limits.
 */
#include "platform/gl/TextCache.h"

#include <gtest/gtest.h>

#include <set>

namespace korvex {
namespace {

// Stands in for the font rasterizer: each string is a `width` x 10 image with a fresh id.
struct FakeTextures {
    std::uint32_t next = 1;
    std::set<std::uint32_t> live;
    int made = 0;
    // Both callbacks capture this, so the FakeTextures must outlive the cache. The tests declare
    // it first for that reason.
    TextCache Make(std::size_t entries, std::size_t pixels) {
        return TextCache(
            entries, pixels,
            [this](const TextKey& k) -> std::optional<TextImage> {
                if (k.text.empty()) return std::nullopt;
                ++made;
                live.insert(next);
                // Ten pixels per byte of text by ten high, so "a" costs 100 pixels and "long
                // string", with 11 bytes, costs 1100.
                return TextImage{next++, static_cast<int>(k.text.size()) * 10, 10};
            },
            [this](const TextImage& img) {
                EXPECT_EQ(live.erase(img.texture), 1u) << "released twice";
            });
    }
};

TextKey K(const std::string& s, int size = 20, bool bold = false) {
    return {s, size, bold, 0, 1};
}

TEST(TextCache, ReusesAStringAndTellsSizeWeightAndWrapApart) {
    FakeTextures fake;
    TextCache cache = fake.Make(16, 1 << 20);
    std::uint32_t id = cache.Get(K("Speed"))->texture;
    EXPECT_EQ(cache.Get(K("Speed"))->texture, id);
    EXPECT_NE(cache.Get(K("Speed", 24))->texture, id);
    EXPECT_NE(cache.Get(K("Speed", 20, true))->texture, id);
    EXPECT_NE(cache.Get({"Speed", 20, false, 40, 1})->texture, id);
    EXPECT_EQ(fake.made, 4);
    EXPECT_EQ(cache.Get(K("")), nullptr);
}

TEST(TextCache, DropsTheLeastRecentlyUsedOnceOverBudget) {
    FakeTextures fake;
    TextCache cache = fake.Make(3, 1 << 20);
    for (const char* s : {"a", "b", "c"})
        cache.Get(K(s));
    cache.EndFrame();
    cache.Get(K("a"));  // now the most recent
    cache.EndFrame();
    cache.Get(K("d"));  // pushes out "b", the oldest
    EXPECT_EQ(cache.Size(), 3u);
    int before = fake.made;
    cache.Get(K("a"));
    cache.Get(K("c"));
    EXPECT_EQ(fake.made, before) << "a and c should still be cached";
    cache.Get(K("b"));
    EXPECT_EQ(fake.made, before + 1) << "b should have been dropped";
    // By now d, a, c and b have all been fetched since the last EndFrame, so the cache may exceed
    // its three entries. Comparing with Size() still proves that each dropped entry released its
    // texture.
    EXPECT_EQ(fake.live.size(), cache.Size());
}

TEST(TextCache, PixelBudgetCountsTheImagesArea) {
    FakeTextures fake;
    TextCache cache = fake.Make(100, 1000);  // 1000 pixels: ten one-letter strings
    cache.Get(K("long string"));             // 110 x 10
    cache.EndFrame();
    // Nine letters add 900 pixels to the 1100 already held, so the long string from the previous
    // frame has to go to get back under 1000.
    for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        cache.Get(K(s));
    EXPECT_LE(cache.Pixels(), 1000u);
    cache.EndFrame();
    int before = fake.made;
    cache.Get(K("long string"));
    EXPECT_EQ(fake.made, before + 1);
}

TEST(TextCache, NeverDropsTextDrawnInTheCurrentFrame) {
    // A frame showing more strings than the budget: every texture of the frame must stay valid
    // until the frame's draw calls are done.
    FakeTextures fake;
    TextCache cache = fake.Make(4, 1 << 20);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(cache.Get(K("name" + std::to_string(i)))->texture);
    for (std::uint32_t id : ids)
        EXPECT_TRUE(fake.live.count(id));
    EXPECT_EQ(cache.Size(), 10u);
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_EQ(fake.live.size(), 4u);
    cache.Clear();
    EXPECT_TRUE(fake.live.empty());
}

}  // namespace
}  // namespace korvex
