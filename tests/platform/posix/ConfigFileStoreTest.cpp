// The settings the game writes into the user's config file: edited in place as a person would,
// documented where new, replaced atomically, never written over a file that does not parse.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/ConfigFile.h"
#include "platform/posix/ConfigFileStore.h"
#include "platform/posix/ConfigText.h"
#include "support/ScratchDir.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// This text documents keys that are new to the user's file. The comment above a key here is copied
// above that key when it is added, so the expected results below repeat these lines word for word.
constexpr const char* kDefaults = R"(# The build's settings.

[online]
# The room server, as "HOST:PORT".
# server = "rooms.example.org:47800"

[audio]
# The music's volume, 0 to 100.
music_volume = 100
# The effects' volume.
effects_volume = 100
)";

// Keys are written as table.key, so audio.music_volume means music_volume under [audio]. Callers
// spell out std::int64_t and std::string so that each value has exactly the type meant.
Settings Of(std::initializer_list<std::pair<const char*, Settings::Value>> values) {
    Settings s;
    for (const auto& [k, v] : values)
        s.Set(k, v);
    return s;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ConfigText, AKeyThereChangesInItsLineAndEverythingElseStays) {
    const std::string mine =
        "# My settings, by hand.\n"
        "[online]\n"
        "server = \"10.0.0.2:7777\"  # the club's server\n"
        "\n"
        "[audio]\n"
        "music_volume   =  40 # quiet\n"
        "effects_volume = 80\n";
    // Only 40 turns into 70. The uneven spaces around the equals sign and the trailing comment are
    // there to catch an editor that parses the file and prints it afresh.
    auto out = UpdateConfigText(mine, Of({{"audio.music_volume", std::int64_t{70}}}), kDefaults);
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(*out,
              "# My settings, by hand.\n"
              "[online]\n"
              "server = \"10.0.0.2:7777\"  # the club's server\n"
              "\n"
              "[audio]\n"
              "music_volume   =  70 # quiet\n"
              "effects_volume = 80\n");
}

TEST(ConfigText, NewKeysAndTablesComeWithTheirDocumentation) {
    const std::string mine = "[online]\nserver = \"10.0.0.2:7777\"\n\n[ads]\nfill_rate = 0.5\n";
    auto out = UpdateConfigText(mine,
                                Of({{"audio.effects_volume", std::int64_t{30}},
                                    {"online.port_hint", std::string("say \"hi\"\n")},
                                    {"video.vsync", false}}),
                                kDefaults);
    ASSERT_TRUE(out) << out.error();
    // The new online key goes straight after the last key of its existing table, before the blank
    // line, because after [ads] it would belong to that table. The audio and video tables are
    // appended at the end. Only effects_volume gets a comment, since kDefaults has no entry for
    // port_hint or vsync.
    EXPECT_EQ(*out,
              "[online]\n"
              "server = \"10.0.0.2:7777\"\n"
              "port_hint = \"say \\\"hi\\\"\\n\"\n"
              "\n"
              "[ads]\n"
              "fill_rate = 0.5\n"
              "\n"
              "[audio]\n"
              "# The effects' volume.\n"
              "effects_volume = 30\n"
              "\n"
              "[video]\n"
              "vsync = false\n");
    // Parsing the result shows that the escaped quotes and newline come back as the original
    // characters.
    auto read = ParseConfig(*out, "out.toml");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->String("online.port_hint"), "say \"hi\"\n");
    EXPECT_DOUBLE_EQ(read->Number("ads.fill_rate"), 0.5);
}

TEST(ConfigText, ValuesAreWrittenAsTomlReadsThemBack) {
    EXPECT_EQ(TomlValue(true), "true");
    EXPECT_EQ(TomlValue(std::int64_t{-7}), "-7");
    EXPECT_EQ(TomlValue(0.1), "0.1") << "the shortest form that reads back";
    // Written as 1, the value would be read back as a TOML integer.
    EXPECT_EQ(TomlValue(1.0), "1.0") << "a float stays a float";
    EXPECT_EQ(TomlValue(std::string("a\tb\x01")), "\"a\\tb\\u0001\"");
}

TEST(ConfigText, AnEmptyFileGetsAHeaderAndAFileThatDoesNotParseIsLeftAlone) {
    auto fresh = UpdateConfigText("", Of({{"audio.music_volume", std::int64_t{55}}}), kDefaults);
    ASSERT_TRUE(fresh) << fresh.error();
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fresh->rfind("# Korvex settings.", 0), 0u);
    // The heading, the comment and the key are searched for as one string, so nothing may come
    // between them.
    EXPECT_NE(fresh->find("[audio]\n# The music's volume, 0 to 100.\nmusic_volume = 55\n"),
              std::string::npos)
        << *fresh;

    for (const char* broken : {"[audio\nmusic_volume = 5\n", "a = \"unclosed\n"}) {
        auto out =
            UpdateConfigText(broken, Of({{"audio.music_volume", std::int64_t{1}}}), kDefaults);
        EXPECT_FALSE(out) << broken;
    }
    // A value this editor does not rewrite in place is refused rather than broken.
    auto multi = UpdateConfigText("[share]\ncommand = \"\"\"\nx\n\"\"\"\n",
                                  Of({{"share.command", std::string("y")}}), kDefaults);
    // The old value spans three lines. Replacing just the line with the key would leave x and the
    // closing quotes behind, and the file would no longer parse.
    EXPECT_FALSE(multi);
}

TEST(ConfigFileStore, SavesReplaceTheFileAtomicallyFollowingALinkAndKeepTheRest) {
    test::ScratchDir dir("config");
    const fs::path real = fs::path(dir.Path()) / "dotfiles" / "korvex.toml";
    fs::create_directories(real.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store reads it.
    std::ofstream(real) << "# mine\n[online]\nserver = \"h:1\"\n";
    const fs::path link = fs::path(dir.Path()) / "config" / "korvex" / "korvex.toml";
    fs::create_directories(link.parent_path());
    // Renaming a new file onto the link's own path would replace the link, so the save has to find
    // the target and replace that.
    fs::create_symlink(real, link);

    ConfigFileStore store(link.string(), kDefaults);
    ASSERT_TRUE(store.Save(Of({{"audio.music_volume", std::int64_t{20}}})));
    // The first save has to add the [audio] table, and the second finds the key there and changes
    // its line to 25.
    ASSERT_TRUE(store.Save(Of({{"audio.music_volume", std::int64_t{25}}})));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    const std::string text = ReadAll(real);
    EXPECT_EQ(text.rfind("# mine\n[online]\nserver = \"h:1\"\n", 0), 0u) << text;
    auto read = ParseConfig(text, "korvex.toml");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Int("audio.music_volume"), 25);
    std::size_t entries = 0;
    // The folder of the real file is the one counted, because a rename is atomic only within one
    // file system and so a temporary file belongs beside the target.
    for (const auto& e : fs::directory_iterator(real.parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file left beside it";

    // A file that a person left broken is not written over.
    std::ofstream(real) << "[online\n";
    EXPECT_FALSE(store.Save(Of({{"audio.music_volume", std::int64_t{30}}})));
    EXPECT_EQ(ReadAll(real), "[online\n");

    // A missing file and folder are made.
    const fs::path fresh = fs::path(dir.Path()) / "new" / "korvex" / "korvex.toml";
    ConfigFileStore store2(fresh.string(), kDefaults);
    ASSERT_TRUE(store2.Save(Of({{"video.vsync", false}})));
    auto readFresh = LoadConfigFile(fresh.string());
    ASSERT_TRUE(readFresh) << readFresh.error();
    // The fallback is true, so false can only have come from the saved file.
    EXPECT_FALSE(readFresh->Bool("video.vsync", true));
}

}  // namespace
}  // namespace korvex
