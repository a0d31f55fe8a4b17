/*
 * Runs the share bridge against a home folder made for each test, with small shell scripts as the
 * share tool and the opener, and compares the files, arguments and messages that result. The
 * fixture supplies the environment from a map and collects the bridge's posted events instead of
 * running them. Settle waits for the started programs and then delivers those events, so the
 * report of a failed program is seen only after it. The last two tests leave the bridge out and
 * feed tables of text to the pictures folder lookup and the command splitter.
 */
#include "platform/desktop/DesktopShareBridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/desktop/PicturesFolder.h"
#include "platform/desktop/ShareCommand.h"
#include "support/HangGuard.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// A home folder of its own, a picture in a data directory, and the bridge with its posted
// events collected.
class DesktopShareBridgeTest : public ::testing::Test {
protected:
    // The process id and the test's name keep test programs that run side by side out of each
    // other's folders; a leftover from an earlier run with the same id is removed first.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("korvex-share-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "data");
        picture = (root / "data" / "screenshot.png").string();
        std::ofstream(picture, std::ios::binary) << "\x89PNG picture bytes";
        env["HOME"] = (root / "home").string();
    }
    void TearDown() override { fs::remove_all(root); }

    // An empty command stands for no share command. The environment is looked up in env at each
    // call, so a test can change a variable without touching the real one of the process. The
    // opener's path is set in every bridge, but the file exists only where a test writes it. The
    // callbacks hold the fixture, so a bridge must not call them after the test is over.
    std::shared_ptr<DesktopShareBridge> Bridge(const std::string& command = "") {
        DesktopShareBridge::Options o;
        o.command = command;
        o.environment = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        o.opener = (root / "opener").string();
        auto bridge = std::make_shared<DesktopShareBridge>(
            o, [this](std::function<void()> event) { posted.push_back(std::move(event)); });
        reports = bridge->AddReportListener(
            [this](const std::string& message) { reported.push_back(message); });
        return bridge;
    }
    // SHARE: the picture with a text.
    ShareRequest Request(const std::string& text = "my text") {
        ShareRequest r;
        r.text = text;
        r.picturePath = picture;
        r.chooserTitle = "Select app to share screenshot on";
        return r;
    }
    // PICTURE ONLY: a send intent of the picture.
    ShareRequest PictureOnly(const std::string& stream = "") {
        ShareRequest r;
        r.intent = SendIntent{
            std::string(SendIntent::kActionSend),
            {{std::string(SendIntent::kExtraStream), stream.empty() ? "file://" + picture : stream},
             {std::string(SendIntent::kExtraSubject), "Share"}},
            "image/png"};
        return r;
    }
    // Polls until the programs started have ended, then delivers what was posted.
    void Settle(DesktopShareBridge& bridge) {
        for (const auto until = test::HangGuardDeadline();
             (bridge.Running() > 0) && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bridge.Poll();
        }
        // Posted events stand for work on the game's main thread. They must not post further ones,
        // which would grow the vector under this loop.
        for (auto& event : posted)
            event();
        posted.clear();
    }
    void WriteScript(const fs::path& path, const std::string& body) {
        // The stream is closed at the end of the statement, since starting a script that is still
        // open for writing can be refused. The permissions then make it executable for its owner.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    // Shell lines that print `args` one a line into `to`, whole: into another name first, then
    // renamed, so that WaitFor never reads it half written.
    static std::string PrintInto(const fs::path& to, const std::string& args) {
        const std::string part = "\"" + to.string() + ".part\"";
        // printf uses its format again for each argument left over, which gives one line for each.
        // The .part file lies in the same folder, so mv need not copy.
        return "printf '%s\\n' " + args + " > " + part + " && mv " + part + " \"" + to.string() +
               "\"\n";
    }
    // The file another process writes, once it is there.
    std::string WaitFor(const fs::path& path) {
        // Existence is enough to wait for, because PrintInto renames a finished file. After the
        // hang guard a file still missing gives an empty string, which fails the comparison.
        for (const auto until = test::HangGuardDeadline();
             (!fs::exists(path)) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Slurp(path);
    }

    fs::path root;
    std::string picture;
    std::map<std::string, std::string> env;
    std::vector<std::function<void()>> posted;
    std::vector<std::string> reported;
    ListenerToken reports;
};

TEST_F(DesktopShareBridgeTest, SavesThePictureInTheUsersPicturesFolderUnderANameOfItsOwn) {
    struct Case {
        const char* name;
        const char* userDirs;  // nullptr: no user-dirs.dirs
        const char* configHome;
        fs::path expected;  // below the home folder
    };
    const Case cases[] = {
        {"no user dirs", nullptr, nullptr, "Pictures/Korvex"},
        {"user dirs under $HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "Bilder/Korvex"},
        {"user dirs in XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Shots\"\n", "cfg",
         "Shots/Korvex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = root / "home";
        // Each case begins with an empty home, so folders and pictures of the case before cannot
        // satisfy this one.
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        env.erase("XDG_CONFIG_HOME");
        fs::path config = home / ".config";
        if (c.configHome != nullptr) {
            config = root / c.configHome;
            fs::create_directories(config);
            env["XDG_CONFIG_HOME"] = config.string();
        }
        if (c.userDirs != nullptr) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        auto bridge = Bridge();
        auto first = bridge->Share(PictureOnly());
        // Shared again without a pause, so that a name built from the second alone would clash;
        // both files must then hold the whole picture.
        auto second = bridge->Share(PictureOnly());
        ASSERT_TRUE(first) << first.error();
        ASSERT_TRUE(second) << second.error();
        const fs::path saved(first->picture);
        EXPECT_EQ(saved.parent_path(), home / c.expected);
        EXPECT_EQ(saved.extension(), ".png");
        EXPECT_EQ(saved.filename().string().rfind("Korvex 20", 0), 0u) << saved;
        EXPECT_EQ(first->message, "Picture saved to " + first->picture);
        EXPECT_NE(first->picture, second->picture) << "a second share in the same second";
        EXPECT_EQ(Slurp(first->picture), Slurp(picture));
        EXPECT_EQ(Slurp(second->picture), Slurp(picture));
    }
}

TEST_F(DesktopShareBridgeTest, APicturesFolderThatCannotBeWrittenIsReported) {
    // A file where the Korvex folder belongs (as root, permissions would not stop a write).
    fs::create_directories(root / "home" / "Pictures");
    std::ofstream(root / "home" / "Pictures" / "Korvex") << "in the way";
    auto shared = Bridge()->Share(PictureOnly());
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.error().find("cannot save the picture in " +
                                  (root / "home" / "Pictures" / "Korvex").string()),
              std::string::npos)
        << shared.error();
    env.erase("HOME");
    shared = Bridge()->Share(Request());
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.error().find("$HOME"), std::string::npos) << shared.error();
}

// PICTURE ONLY keeps the picture and says where, also when a share command is configured (which
// is SHARE's).
TEST_F(DesktopShareBridgeTest, APictureAloneIsSavedAndTheReceiptSaysWhere) {
    // The tool leaves a file called ran when it is started; its absence below shows that the
    // configured command was passed by.
    WriteScript(root / "tool", "touch \"" + (root / "ran").string() + "\"\n");
    auto bridge = Bridge((root / "tool").string() + " {text} {file}");
    auto shared = bridge->Share(PictureOnly());
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(shared->message, "Picture saved to " + shared->picture);
    EXPECT_EQ(Slurp(shared->picture), Slurp(picture));
    Settle(*bridge);
    EXPECT_FALSE(fs::exists(root / "ran"));
    EXPECT_FALSE(Bridge()->Share(PictureOnly("content://elsewhere")))
        << "only local files are shared";
}

// SHARE without a share command: the picture is kept, and the text with the picture's place goes
// to the mail program, as one mailto: address that no shell reads.
TEST_F(DesktopShareBridgeTest, ShareWithoutACommandHandsTheTextToTheMailProgram) {
    // The opener writes down how many arguments it got and the first of them, so the leading 1
    // below shows that the whole address came as one argument.
    WriteScript(root / "opener", PrintInto(root / "opened", "\"$#\" \"$1\""));
    auto bridge = Bridge();
    auto shared = bridge->Share(Request("Beat 42? & go; $(x)"));
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(shared->message,
              "Picture saved to " + shared->picture + "; the text goes to your mail program");
    const std::string opened = WaitFor(root / "opened");
    // The text is percent-encoded, space as %20, ? as %3F, & as %26; an unencoded & would end the
    // body field. Two encoded line breaks follow, then the picture's place, which changes with
    // each run, so just the start is compared.
    EXPECT_EQ(opened.rfind("1\nmailto:?subject=Korvex&body=Beat%2042%3F%20%26%20go%3B%20%24%28x%29"
                           "%0A%0A",
                           0),
              0u)
        << opened;
    EXPECT_NE(opened.find("Korvex%20"), std::string::npos) << "where the picture is";
    Settle(*bridge);
    // No mail program: the picture is still kept, and the receipt says so.
    fs::remove(root / "opener");
    // A missing mail program is no failure of the share, since the picture has been kept; it
    // changes the message alone.
    auto alone = Bridge()->Share(Request());
    ASSERT_TRUE(alone);
    EXPECT_NE(alone->message.find("no mail program took the text"), std::string::npos)
        << alone->message;
}

// The command of the config file gets the picture and the text as arguments of their own; no
// shell ever reads them.
TEST_F(DesktopShareBridgeTest, TheShareCommandGetsThePictureAndTheTextAsTheyAre) {
    // A shell that read the text would create this file, by $( ), by backquotes or after the
    // semicolon.
    const fs::path marker = root / "pwned";
    // The {file} inside the text must come out as it is: placeholders are filled in the command's
    // words, not in what was put there.
    const std::string text = "Beat me! $(touch " + marker.string() + ") `touch " + marker.string() +
                             "`; touch " + marker.string() + " {file}";
    WriteScript(root / "tool", PrintInto(root / "got", "\"$#\" \"$@\""));
    struct Case {
        const char* name;
        std::string command;
        std::string expected;
    };
    // The first command gives three arguments, with {text} as a whole word and {file} inside one.
    // The second has no placeholders, so the picture is added as the last argument and the text is
    // not passed; its quoted "two words" stays one argument, which makes 2.
    const Case cases[] = {
        {"placeholders", "'" + (root / "tool").string() + "' --caption {text} --file={file}",
         "3\n--caption\n" + text + "\n--file=" + picture + "\n"},
        {"the picture last", (root / "tool").string() + " \"two words\"",
         "2\ntwo words\n" + picture + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise WaitFor would find the file of the case before and return at once.
        fs::remove(root / "got");
        auto bridge = Bridge(c.command);
        auto shared = bridge->Share(Request(text));
        ASSERT_TRUE(shared) << shared.error();
        EXPECT_EQ(shared->message, "Picture handed to " + (root / "tool").string());
        EXPECT_TRUE(shared->picture.empty()) << "nothing saved to open";
        EXPECT_EQ(WaitFor(root / "got"), c.expected);
        Settle(*bridge);
        EXPECT_TRUE(reported.empty());
    }
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(root / "home" / "Pictures")) << "the command shares instead";
}

TEST_F(DesktopShareBridgeTest, AShareCommandThatFailsIsReported) {
    WriteScript(root / "failing", "exit 3\n");
    // Cannot start: told at once, nothing shared.
    auto shared = Bridge((root / "missing-tool").string())->Share(Request());
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.error().find("the share command could not start"), std::string::npos)
        << shared.error();
    shared = Bridge("tool 'unclosed")->Share(Request());
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.error().find("not closed"), std::string::npos) << shared.error();
    // Starts, then fails: told later, through the game's main thread.
    auto bridge = Bridge((root / "failing").string());
    // Share succeeds once the program has started, so its exit status 3 can reach the listener
    // only later, through the events Settle delivers.
    ASSERT_TRUE(bridge->Share(Request()));
    EXPECT_TRUE(reported.empty());
    Settle(*bridge);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0],
              "The share command " + (root / "failing").string() + " failed (exit status 3)");
}

TEST_F(DesktopShareBridgeTest, OpensASavedPictureWithTheOpenerAsOneArgument) {
    WriteScript(root / "opener", PrintInto(root / "opened", "\"$#\" \"$1\""));
    auto bridge = Bridge();
    auto shared = bridge->Share(PictureOnly());
    ASSERT_TRUE(shared);
    ASSERT_TRUE(bridge->OpenPicture(shared->picture));
    EXPECT_EQ(WaitFor(root / "opened"), "1\n" + shared->picture + "\n");
    // A path with no file behind it and a path that is not absolute are both refused.
    EXPECT_FALSE(bridge->OpenPicture((root / "gone.png").string()));
    EXPECT_FALSE(bridge->OpenPicture("relative.png"));
}

TEST(PicturesFolder, ReadsXdgPicturesDirLikeXdgUserDir) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last assignment wins, a trailing slash is dropped and \" inside the quotes becomes a
    // plain quote. A value that is unquoted or relative gives an empty path, and so does
    // $HOMEWORK, where $HOME is just the start of a longer name.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/media/pics/\"\n",
         "/media/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/ann/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"#XDG_PICTURES_DIR=\"$HOME/off\"\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturesFolder::FromUserDirs(c.text, "/home/ann"), c.expected) << c.text;
}

TEST(ShareCommand, SplitsIntoWordsWithQuotesAndNothingElse) {
    struct Case {
        const char* command;
        std::vector<std::string> words;  // empty: refused
    };
    // Both kinds of quotes group words, and '' makes an empty one. $HOME, *.png and ;ls come
    // through letter for letter, as no shell is involved. An unclosed quote and a line of blanks
    // are errors, not empty lists.
    const Case cases[] = {
        {"tool --a b", {"tool", "--a", "b"}},
        {"  tool\t'two words'  \"say \\\"hi\\\"\" ", {"tool", "two words", "say \"hi\""}},
        {"tool $HOME *.png ;ls", {"tool", "$HOME", "*.png", ";ls"}},
        {"tool ''", {"tool", ""}},
        {"tool \"open", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        auto words = ShareCommand::Split(c.command);
        if (c.words.empty()) {
            EXPECT_FALSE(words) << c.command;
        } else {
            ASSERT_TRUE(words) << c.command << ": " << words.error();
            EXPECT_EQ(*words, c.words) << c.command;
        }
    }
}

}  // namespace
}  // namespace korvex
