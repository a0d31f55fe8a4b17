/*
 * Checks small engine services one at a time: random draws, number and JSON text, material copies
 * and settings changes. Each test builds its own generator, scene or service, so they can run in
 * any order. Random draws come from fixed seeds, which lets a failure be repeated. The settings
 * test is the one where order matters: one service goes through no store, a working store and a
 * failing store, and the final checks read what piled up on the way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "core/services/Format.h"
#include "core/services/Json.h"
#include "core/services/Random.h"
#include "core/services/SettingsService.h"

namespace korvex {
namespace {

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundAndSeedsRepeat) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    // The asserts in the loop keep each draw within 5 to 9, so five distinct values mean that
    // every one of them came up.
    EXPECT_EQ(seen.size(), 5u);
    // Equal bounds leave nothing to draw from; the bound itself comes back.
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(0, 1), 0);
    Random a(7), b(7), c(8);
    int same = 0, diff = 0;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000000);
        same += x == b.Range(0, 1000000);
        diff += x != c.Range(0, 1000000);
    }
    EXPECT_EQ(same, 100);
    // Different seeds may still agree now and then by chance, so a few matches are allowed.
    EXPECT_GT(diff, 90);
}

TEST(RandomTest, FloatDrawsStayWithinBothBounds) {
    Random r(1);
    // Both start beyond the opposite end of the range, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Range(100.0f, 1000.0f);
        ASSERT_GE(v, 100.0f);
        // Unlike the integer draw, the float draw may return its upper bound.
        ASSERT_LE(v, 1000.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // An even spread puts about 22 of the 20000 draws in each unit of the 900 wide range, so both
    // ends should be reached.
    EXPECT_LT(lo, 101.0f);
    EXPECT_GT(hi, 999.0f);
}

TEST(FormatTest, FixedAndGeneralNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 15.25 is exact in binary, a true tie, and must round up to 15.3, where printf would commonly
    // give 15.2. -0.04 rounds to zero and must lose its minus sign.
    for (const Case& c : {Case{15, 1, "15.0"}, Case{15.25, 1, "15.3"}, Case{-0.04, 1, "0.0"},
                          Case{99.95, 1, "100.0"}, Case{7, 0, "7"}}) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.text) << c.value;
    }
    struct General {
        float value;
        const char* text;
    };
    // Seven significant digits without trailing zeros: 12345678 has eight, so it is rounded and
    // written with an exponent.
    for (const General& c : {General{3.75f, "3.75"}, General{100, "100"}, General{0.25f, "0.25"},
                             General{15.0f / 400 * 100, "3.75"}, General{1.0f / 3, "0.3333333"},
                             General{12345678, "1.234568E+07"}, General{0, "0"}}) {
        EXPECT_EQ(Format::General(c.value), c.text) << c.value;
    }
}

TEST(JsonTest, QuotesEscapesAndReplacesBrokenUtf8) {
    EXPECT_EQ(Json::Quote("Speed : 15.0"), "\"Speed : 15.0\"");
    EXPECT_EQ(Json::Quote("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
    EXPECT_EQ(Json::Quote("Zo\xc3\xab"), "\"Zo\xc3\xab\"");
    EXPECT_EQ(Json::Quote("bad\xff"), "\"bad\xef\xbf\xbd\"");
    // Valid four-byte sequences pass; what is not UTF-8 by the shared rule (an overlong slash,
    // a surrogate, a code point past U+10FFFF) comes out byte by byte as U+FFFD.
    EXPECT_EQ(Json::Quote("car \xf0\x9f\x9a\x97"), "\"car \xf0\x9f\x9a\x97\"");
    // Two bad bytes give two replacement characters, not one for the whole sequence.
    EXPECT_EQ(Json::Quote("\xc0\xaf"), "\"\xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_EQ(Json::Quote("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    // Four bytes cover the opening quote and the first three-byte replacement only.
    EXPECT_EQ(Json::Quote("\xf4\x90\x80\x80").substr(0, 4), "\"\xef\xbf\xbd");
    EXPECT_EQ(Json::Number(0.1f), "0.1");
    EXPECT_EQ(Json::Number(15.0f), "15");
}

TEST(MaterialTest, RenderersCopyTheirMaterialsOnFirstAccess) {
    Scene scene;
    auto shared = std::make_shared<Material>("CarBody", Color{1, 0, 0, 1});
    auto decal = std::make_shared<Material>("Cars_D");
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    auto& ra = a.AddComponent<Renderer>(Mesh::Box(), std::vector<MaterialPtr>{shared, decal});
    auto& rb = b.AddComponent<Renderer>(Mesh::Box(), std::vector<MaterialPtr>{shared});
    // Held by reference so that a later call can be compared by address.
    auto& copies = ra.Materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name, "CarBody (Instance)");
    EXPECT_EQ(copies[1]->name, "Cars_D (Instance)");
    copies[0]->SetColor(Color{0, 0, 1, 1});
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(rb.DrawMaterials()[0], shared) << "the other renderer still shares the original";
    EXPECT_EQ(&ra.Materials(), &copies) << "copies are made once";
    EXPECT_EQ(ra.Materials()[0]->name, "CarBody (Instance)");
}

// A change is in effect at once, told to the listeners, and kept by the store; a store that
// fails leaves the change in effect for the run and says why.
TEST(SettingsServiceTest, AChangeIsInEffectToldAndKept) {
    // Records only the saves that succeed, so the length of the list shows which changes were
    // kept.
    struct Store : SettingsStore {
        std::vector<Settings> saved;
        bool fail = false;
        Result<void> Save(const Settings& changes) override {
            if (fail) return Fail("disk full");
            saved.push_back(changes);
            return Ok();
        }
    };
    Settings initial;
    initial.Set("audio.music_volume", std::int64_t{100});
    SettingsService service(initial);
    std::vector<std::string> heard;
    ListenerToken token = service.AddListener([&](const Settings& changed) {
        // The value is read back from the service, not from the change, so a listener told too
        // early would record the old number.
        for (const auto& [k, v] : changed.Values())
            heard.push_back(k + "=" + std::to_string(service.Values().Int(k)));
    });
    Settings change;
    change.Set("audio.music_volume", std::int64_t{40});
    EXPECT_TRUE(service.Change(change)) << "no store: for the run only";

    auto store = std::make_shared<Store>();
    service.SetStore(store);
    change.Set("audio.music_volume", std::int64_t{30});
    EXPECT_TRUE(service.Change(change));
    // The service shares this store, so the flag affects its next save.
    store->fail = true;
    change.Set("audio.music_volume", std::int64_t{20});
    const Result<void> failed = service.Change(change);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
    EXPECT_EQ(service.Values().Int("audio.music_volume"), 20);
    EXPECT_EQ(heard, (std::vector<std::string>{"audio.music_volume=40", "audio.music_volume=30",
                                               "audio.music_volume=20"}));
    // Only 30 was kept: 40 came before there was a store, and 20 was refused.
    ASSERT_EQ(store->saved.size(), 1u);
    EXPECT_EQ(store->saved[0].Int("audio.music_volume"), 30);
}

}  // namespace
}  // namespace korvex
