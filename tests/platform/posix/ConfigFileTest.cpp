// The settings file: tables become dotted keys, typed values, errors with their line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/ConfigFile.h"

namespace korvex {
namespace {

// A table header prefixes the keys that follow it until the next header: fill under [ads] is read
// as ads.fill and delay under [ads.interstitial] as ads.interstitial.delay. The key top stands
// before the first header and keeps its bare name.
TEST(ConfigFileTest, TablesBecomeDottedKeysWithTypedValues) {
    auto parsed = ParseConfig(
        "top = 1\n[online]\nserver = \"10.0.0.2:7777\"\n[ads]\nfill = 0.9\nenabled = true\n"
        "[ads.interstitial]\ndelay = 2\n",
        "test.toml");
    ASSERT_TRUE(parsed) << parsed.error();
    const Settings& s = *parsed;
    EXPECT_EQ(s.Int("top"), 1);
    EXPECT_EQ(s.String("online.server"), "10.0.0.2:7777");
    EXPECT_DOUBLE_EQ(s.Number("ads.fill"), 0.9);
    EXPECT_TRUE(s.Bool("ads.enabled"));
    EXPECT_DOUBLE_EQ(s.Number("ads.interstitial.delay"), 2) << "integers read as numbers";
    EXPECT_EQ(s.String("ads.fill", "none"), "none") << "a value of another type reads as missing";
    EXPECT_EQ(s.Int("missing", 7), 7);
}

TEST(ConfigFileTest, BadFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c : {Case{"a = 1\nb = \n", "bad.toml:2:"},
                          Case{"[x]\nlist = [1, 2]\n", "bad.toml:2:"},
                          Case{"a = 1\na = 2\n", "bad.toml:2:"}}) {
        auto parsed = ParseConfig(c.text, "bad.toml");
        ASSERT_FALSE(parsed) << c.text;
        // Starting rfind at position 0 lets it match at the start of the message alone, so the
        // file name and line must come first.
        EXPECT_EQ(parsed.error().rfind(c.where, 0), 0u) << parsed.error();
    }
}

TEST(ConfigFileTest, AMissingFileMeansDefaultsAndWhatIsNotAFileIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("korvex-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A directory that bears a settings file's name: it exists but holds no text to parse, unlike
    // none.toml below, which is absent and gives an empty set of values.
    std::filesystem::create_directories(dir / "korvex.toml");
    auto missing = LoadConfigFile((dir / "none.toml").string());
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->Values().empty());
    EXPECT_FALSE(LoadConfigFile((dir / "korvex.toml").string()));
    // A pipe would block a plain read for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe.toml").c_str(), 0600), 0);
    EXPECT_FALSE(LoadConfigFile((dir / "pipe.toml").string()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "real.toml") << "[online]\nserver = \"h:1\"\n";
    auto real = LoadConfigFile((dir / "real.toml").string());
    ASSERT_TRUE(real);
    EXPECT_EQ(real->String("online.server"), "h:1");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvex
