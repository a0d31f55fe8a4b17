#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "core/services/FileStore.h"
#include "core/services/Format.h"
#include "core/services/Json.h"
#include "core/services/Preferences.h"
#include "core/services/Random.h"

namespace korvex {
namespace {

std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("korvex-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundAndSeedsRepeat) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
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
    EXPECT_GT(diff, 90);
}

TEST(RandomTest, FloatDrawsStayWithinBothBounds) {
    Random r(1);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Range(100.0f, 1000.0f);
        ASSERT_GE(v, 100.0f);
        ASSERT_LE(v, 1000.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 101.0f);
    EXPECT_GT(hi, 999.0f);
}

TEST(FileStoreTest, NamesCannotLeaveTheDataDirectory) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(FileStore::IsValidName(bad)) << bad;
    }
    EXPECT_TRUE(FileStore::IsValidName("myData.dat"));
    FileStore store(TempDir("names"));
    std::string error;
    EXPECT_FALSE(store.WriteAtomic("../escape", Bytes("x"), &error));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(store.Directory()).parent_path() / "escape"));
}

TEST(FileStoreTest, WithoutADirectoryNothingIsReadOrWritten) {
    FileStore store;
    std::string error;
    EXPECT_FALSE(store.WriteAtomic("korvex-nowhere.dat", Bytes("x"), &error));
    EXPECT_EQ(error, "no data directory");
    EXPECT_FALSE(std::filesystem::exists("/korvex-nowhere.dat"));
    EXPECT_FALSE(store.Exists("tmp"));
    EXPECT_FALSE(store.Read("etc", &error));
    EXPECT_FALSE(store.KeepAside("tmp", "bad"));
}

TEST(FileStoreTest, AnInterruptedWriteLeavesTheOldFileOrTheNewOne) {
    const std::string oldText(5000, 'o'), newText(7000, 'n');
    // Stop the write at every step it takes, one run per step.
    for (int stopAt = 0; stopAt < 20; ++stopAt) {
        FileStore store(TempDir("crash"));
        ASSERT_TRUE(store.WriteAtomic("myData.dat", Bytes(oldText)));
        int step = 0;
        bool stopped = false;
        store.SetFaultHook([&](FileStore::WriteStep) {
            if (step++ == stopAt) stopped = true;
            return !stopped;
        });
        store.WriteAtomic("myData.dat", Bytes(newText));
        store.SetFaultHook({});
        auto read = store.Read("myData.dat");
        ASSERT_TRUE(read);
        std::string text(read->begin(), read->end());
        EXPECT_TRUE(text == oldText || text == newText)
            << "stopped at step " << stopAt << ": " << text.size() << " bytes";
        if (!stopped) {
            EXPECT_EQ(text, newText);
            break;
        }
    }
}

TEST(FileStoreTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    FileStore store(TempDir("aside"));
    ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("first")));
    auto a = store.KeepAside("myStats.dat", "unreadable");
    ASSERT_TRUE(a);
    ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("second")));
    auto b = store.KeepAside("myStats.dat", "unreadable");
    ASSERT_TRUE(b);
    EXPECT_NE(*a, *b);
    EXPECT_FALSE(store.Exists("myStats.dat"));
    EXPECT_EQ(*store.Read(*a), Bytes("first"));
    EXPECT_EQ(*store.Read(*b), Bytes("second"));
}

TEST(PreferencesTest, ValuesSurviveASaveAndDamagedLinesAreSkipped) {
    FileStore store(TempDir("prefs"));
    Preferences prefs(store);
    EXPECT_EQ(prefs.GetInt("music"), 0);
    EXPECT_TRUE(prefs.SetInt("music", 1));
    EXPECT_FALSE(prefs.SetInt("bad key\n", 3));
    ASSERT_TRUE(prefs.Save());
    Preferences again(store);
    again.Load();
    EXPECT_TRUE(again.HasKey("music"));
    EXPECT_EQ(again.GetInt("music"), 1);

    std::ofstream(store.PathOf(Preferences::kFileName))
        << "music=0\ngarbage\nvolume=12x\n=4\nspeed=-7\n";
    again.Load();
    EXPECT_EQ(again.GetInt("music", 5), 0);
    EXPECT_FALSE(again.HasKey("volume"));
    EXPECT_EQ(again.GetInt("speed"), -7);
}

TEST(FormatTest, FixedAndGeneralNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (const Case& c : {Case{15, 1, "15.0"}, Case{15.25, 1, "15.3"}, Case{-0.04, 1, "0.0"},
                          Case{99.95, 1, "100.0"}, Case{7, 0, "7"}}) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.text) << c.value;
    }
    struct General {
        float value;
        const char* text;
    };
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

}  // namespace
}  // namespace korvex
