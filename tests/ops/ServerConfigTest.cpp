// korvex-server's options from its config file and command line: what is taken, what is refused
// and how the refusal reads, and where the Redis password comes from.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/korvex-server/ServerCommandLine.h"
#include "app/korvex-server/ServerConfigLoader.h"
#include "support/ScratchDir.h"

namespace korvex::serverapp {
namespace {

// Sets (or unsets, with nullopt) an environment variable for the test's length.
class ScopedEnv {
public:
    // The value is taken as an optional so that unset and set to an empty text stay two different
    // states, both here and when the destructor puts things back.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the variable changes, because the pointer
        // getenv returns may no longer hold it after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts back what the constructor found, and removes a variable that was not set before. Nested
    // instances for one name unwind correctly because C++ destroys locals in reverse order.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Runs a loader the way these tests need it: the file's text first, then each command-line option
// over it, then the closing checks. The file is called server.toml, which is the name the expected
// problems begin with. A command line that does not parse fails the test with EXPECT, since ASSERT
// cannot be used in a function that returns a value.
ServerConfigLoader FromText(const std::string& text, std::vector<std::string> args = {}) {
    ServerConfigLoader loader;
    loader.ReadText(text, "server.toml");
    Result<ServerCommandLine> line = ParseServerCommandLine(args);
    EXPECT_TRUE(line) << line.error();
    if (line) {
        for (const ServerCommandLine::Given& given : line->options)
            loader.Apply(given);
    }
    // Comes last because some rules join several options: redis in the file needs an address that
    // --bind on the command line may supply, so both sources must be in before they are judged.
    loader.Finish();
    return loader;
}

// Ends every line with a newline, so one string comparison checks the problems' number, order and
// wording together. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// port and log-level are given in both places with different values, and the command line uses
// both spellings, "--port 47901" and "--log-level=warn". The other options come from the file
// alone and must survive the second source.
TEST(ServerConfig, AFileSetsEveryKindOfOptionAndTheCommandLineWins) {
    const ServerConfigLoader loaded = FromText(
        "# comment\n"
        "port = 47900\n"
        "bind = \"127.0.0.1\"\n"
        "max-rooms = 7\n"
        "send-rate = 30\n"
        "stream-delay = 0\n"
        "log-level = \"debug\"\n"
        "log-format = \"json\"\n"
        "redis = \"redis://10.0.0.2:6380/3\"\n"
        "public-address = \"203.0.113.21:47900\"\n"
        "heartbeat = 500\n"
        "heartbeat-expiry = 1000\n",
        {"--port", "47901", "--log-level=warn"});
    ASSERT_TRUE(loaded.Ok()) << Joined(loaded.Problems());
    const ServerConfig& c = loaded.Config();
    EXPECT_EQ(c.server.port, 47901);
    EXPECT_EQ(c.server.bindAddress, "127.0.0.1");
    EXPECT_EQ(c.server.maxRooms, 7);
    EXPECT_EQ(c.server.sendRate, 30);
    EXPECT_EQ(c.server.streamDelayMs, 0);
    EXPECT_EQ(c.logLevel, net::LogLevel::Warn);
    EXPECT_EQ(c.logFormat, LogFormat::Json);
    // ASSERT rather than EXPECT, as the lines below dereference the optional.
    ASSERT_TRUE(c.redis);
    EXPECT_EQ(c.redis->host, "10.0.0.2");
    EXPECT_EQ(c.redis->port, 6380);
    EXPECT_EQ(c.redis->db, 3);
    ASSERT_TRUE(c.publicAddress);
    EXPECT_EQ(c.publicAddress->ToString(), "203.0.113.21:47900");
    EXPECT_EQ(c.heartbeatMs, 500);
    // 1000 is exactly twice the heartbeat of 500, the lowest expiry the rule between the two
    // accepts.
    EXPECT_EQ(c.heartbeatExpiryMs, 1000);
}

TEST(ServerConfig, RefusesWhatIsWrongWithTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The later entries break rules between options rather than a single value's range. An expiry
    // of 1500, for instance, is within reach by itself but falls short of twice the heartbeat,
    // which is 1000 when not given.
    const Case cases[] = {
        {"\n\nprot = 47800\n", "server.toml:3: prot: no such option (did you mean port?)"},
        {"frobnicate = 1\n", "server.toml:1: frobnicate: no such option"},
        {"port = \"47800\"\n",
         "server.toml:1: port: needs a whole number from 0 to 65535, not a string"},
        {"port = 70000\n", "server.toml:1: port: needs a whole number from 0 to 65535, not 70000"},
        {"max-rooms = 0\n",
         "server.toml:1: max-rooms: needs a whole number from 1 to 100000, not 0"},
        {"send-rate = 2.5\n",
         "server.toml:1: send-rate: needs a whole number from 1 to 60, not a number with a "
         "fraction"},
        {"bind = 127\n", "server.toml:1: bind: needs a string in double quotes, not an integer"},
        {"bind = \"localhost\"\n",
         "server.toml:1: bind: needs an IPv4 address such as 127.0.0.1, not \"localhost\""},
        {"log-level = \"loud\"\n", "server.toml:1: log-level: needs error, warn, info or debug"},
        {"log-format = \"xml\"\n", "server.toml:1: log-format: needs text or json"},
        {"[redis]\nurl = \"redis://h\"\n",
         "server.toml:1: redis: needs a string in double quotes, not a table"},
        {"redis = \"http://h:6379\"\n",
         "server.toml:1: redis: a Redis address is redis://[:PASSWORD@]HOST[:PORT][/DB]"},
        {"redis = \"redis://:secret@10.0.0.2\"\npublic-address = \"192.0.2.1:47800\"\n",
         "server.toml:1: redis: a password has no place in the config file: put it in a file of "
         "its own, named by redis-password-file"},
        {"\nheartbeat = 500\n",
         "server.toml:2: heartbeat: goes with redis, a room directory shared in Redis"},
        {"redis = \"redis://10.0.0.2\"\n",
         "server.toml:1: redis: needs public-address HOST:PORT, where players reach this server "
         "(or bind naming one address)"},
        {"redis = \"redis://10.0.0.2\"\npublic-address = \"0.0.0.0:47800\"\nbind = \"127.0.0.1\"\n",
         "server.toml:2: public-address: 0.0.0.0 is not an address players can reach"},
        {"redis = \"redis://10.0.0.2\"\nbind = \"127.0.0.1\"\nheartbeat-expiry = 1500\n",
         "server.toml:3: heartbeat-expiry: heartbeat-expiry (1500) must be at least twice "
         "heartbeat (1000)"},
        {"port = 1\nport = 2\n",
         "server.toml:2: Error while parsing key-value pair: cannot redefine existing integer "
         "'port'"},
        {"port = \n", "server.toml:1:"},
    };
    for (const Case& c : cases) {
        const ServerConfigLoader loaded = FromText(c.text);
        ASSERT_FALSE(loaded.Ok()) << c.text;
        // rfind with position 0 only matches at the start, so this is a prefix test. It lets the
        // "port = " entry pin just the file and line and leave the TOML parser's own wording open.
        EXPECT_EQ(Joined(loaded.Problems()).rfind(c.problem, 0), 0u) << c.text << "gave\n"
                                                                     << Joined(loaded.Problems());
    }
}

// zeta stands before alpha to show that the order is by line and not by name. Command-line
// problems follow the file's and carry no file or line. The heartbeat of 10 is reported for its
// range alone, without a second complaint that redis is absent.
TEST(ServerConfig, TellsEveryProblemAtOnceInTheFilesOrder) {
    const ServerConfigLoader loaded =
        FromText("zeta = 1\nport = -1\nalpha = true\nheartbeat = 10\n", {"--max-rooms", "x"});
    EXPECT_EQ(Joined(loaded.Problems()),
              "server.toml:1: zeta: no such option\n"
              "server.toml:2: port: needs a whole number from 0 to 65535, not -1\n"
              "server.toml:3: alpha: no such option\n"
              "server.toml:4: heartbeat: needs a whole number from 50 to 60000, not 10\n"
              "--max-rooms: needs a whole number from 1 to 100000, not \"x\"\n");
}

// The first command line has a value out of range; the second has a good value that lacks the
// redis it goes with. Both must give exactly one problem, starting with the option as it was
// typed.
TEST(ServerConfig, ACommandLineProblemNamesTheOption) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--port", "70000"}, {"--heartbeat", "100"}}) {
        const ServerConfigLoader loaded = FromText("", args);
        ASSERT_EQ(loaded.Problems().size(), 1u);
        EXPECT_EQ(loaded.Problems()[0].rfind(args[0] + ": ", 0), 0u) << loaded.Problems()[0];
    }
    // A value the command line gives fixes the file's problem between options.
    EXPECT_TRUE(FromText("redis = \"redis://10.0.0.2\"\n", {"--bind", "127.0.0.1"}).Ok());
}

// Options of the table are collected in the order given, while --config and --check-config go to
// configFile and action and are not counted among them.
TEST(ServerCommandLine, TakesBothSpellingsAndRefusesWhatItCannotUse) {
    const std::vector<std::string> args{"--port=5", "--bind", "127.0.0.1", "--config", "a.toml"};
    Result<ServerCommandLine> line = ParseServerCommandLine(args);
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->action, ServerAction::Run);
    EXPECT_EQ(line->configFile, "a.toml");
    ASSERT_EQ(line->options.size(), 2u);
    EXPECT_EQ(line->options[0].option->name, "port");
    EXPECT_EQ(line->options[0].value, "5");
    // valueIndex is the argument that holds the value: "--port=5" carries its own, so 0, while the
    // value of "--bind" at 1 is the next argument, 2.
    EXPECT_EQ(line->options[0].valueIndex, 0u);
    EXPECT_EQ(line->options[1].valueIndex, 2u);

    const std::vector<std::string> check{"--check-config", "b.toml", "--port", "0"};
    line = ParseServerCommandLine(check);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->action, ServerAction::CheckConfig);
    EXPECT_EQ(line->configFile, "b.toml");

    struct Bad {
        std::vector<std::string> args;
        const char* reason;
    };
    for (const Bad& bad : {Bad{{"--frobnicate", "1"}, "unknown option \"--frobnicate\""},
                           Bad{{"--port"}, "--port needs a value (P)"},
                           Bad{{"port", "1"}, "\"port\" is not an option"},
                           Bad{{"--config"}, "--config needs a file"},
                           Bad{{"--config", "a", "--check-config", "b"},
                               "one config file only (--config or --check-config)"}}) {
        Result<ServerCommandLine> refused = ParseServerCommandLine(bad.args);
        // error() is only read once the result is known to be a refusal.
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), bad.reason);
    }
}

// The file --print-config writes and the packages ship: every option of the table in it, and
// with each taken in it reads back as the defaults (an example where there is none).
TEST(ServerConfig, TheCommentedConfigNamesEveryOptionAtItsDefault) {
    const std::string commented = CommentedConfig();
    std::string uncommented;
    std::size_t start = 0;
    // Goes through the text line by line; each line, the last included, must end in a newline,
    // because the next one is taken to start at end + 1.
    while (start < commented.size()) {
        std::size_t end = commented.find('\n', start);
        std::string line = commented.substr(start, end - start);
        start = end + 1;
        // Only a '#' directly followed by a lower-case letter marks an option, so "#port = ..."
        // becomes a setting while prose after "# " stays a comment.
        if (line.size() > 1 && line[0] == '#' && line[1] >= 'a' && line[1] <= 'z') line.erase(0, 1);
        // Left out because taking this option in makes the loader open the file it names, and a
        // file that is not there is a problem.
        if (line.rfind("redis-password-file", 0) != 0) uncommented += line + "\n";
    }
    for (const ServerOption& option : ServerOptions()) {
        // The " = " after the name keeps a longer option from standing in for a shorter one, such
        // as heartbeat-expiry for heartbeat. The space after the name does the same in the usage
        // text below.
        EXPECT_NE(commented.find("\n#" + std::string(option.name) + " = "), std::string::npos)
            << option.name;
        EXPECT_NE(ServerUsage().find("--" + std::string(option.name) + " "), std::string::npos)
            << option.name;
    }
    EXPECT_TRUE(FromText(commented).Ok());
    const ServerConfigLoader all = FromText(uncommented);
    ASSERT_TRUE(all.Ok()) << Joined(all.Problems());
    const ServerConfig defaults;
    EXPECT_EQ(all.Config().server.port, defaults.server.port);
    EXPECT_EQ(all.Config().server.bindAddress, defaults.server.bindAddress);
    EXPECT_EQ(all.Config().server.maxRooms, defaults.server.maxRooms);
    EXPECT_EQ(all.Config().server.streamDelayMs, defaults.server.streamDelayMs);
    EXPECT_EQ(all.Config().heartbeatExpiryMs, defaults.heartbeatExpiryMs);
    // One fewer than the table, for the redis-password-file line dropped above.
    EXPECT_EQ(all.Given().size(), ServerOptions().size() - 1);

    // Options given are written out set, and read back the same.
    const ServerConfigLoader given = FromText("", {"--port", "5", "--log-format", "json"});
    // Given() tells which options to write without the '#', so the leading newline in the searches
    // below proves that they are set and not commented out.
    const std::string printed = CommentedConfig(given.Config(), given.Given());
    EXPECT_NE(printed.find("\nport = 5\n"), std::string::npos);
    EXPECT_NE(printed.find("\nlog-format = \"json\"\n"), std::string::npos);
    const ServerConfigLoader back = FromText(printed);
    EXPECT_EQ(back.Config().server.port, 5);
    EXPECT_EQ(back.Config().logFormat, LogFormat::Json);
}

// The manual page and README are written by hand: each names every option of the table.
TEST(ServerConfig, TheManualAndTheReadmeNameEveryOption) {
    // A file that cannot be opened reads as an empty string, which the ASSERTs below catch before
    // every option is reported as not named.
    auto read = [](const char* relative) {
        std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string manual = read("packaging/man/korvex-server.1.in");
    const std::string readme = read("README.md");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    for (const ServerOption& option : ServerOptions()) {
        // The manual's source writes each hyphen as a backslash and a hyphen, so max-rooms is
        // looked for as \-\-max\-rooms.
        std::string troff = "\\-\\-";
        for (const char c : option.name)
            troff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(".BI " + troff + " "), std::string::npos) << option.name;
        EXPECT_NE(readme.find("[--" + std::string(option.name) + " "), std::string::npos)
            << option.name;
    }
}

// The cases fix an order of preference: a password in the command line's URL, then
// redis-password-file, then the systemd credential, then the environment variable.
TEST(ServerConfig, TheRedisPasswordComesFromAFileNeverFromTheConfig) {
    test::ScratchDir dir("server-password");
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Binary mode keeps the \r\n as written.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string own = write("own", "s3cret\r\nsecond line\n");
    // The second line does hold a text, to show that the search stops at the first.
    const std::string empty = write("empty", "\nsecret\n");
    // Permissions are set explicitly because the umask decides those of a new file. Owner-only
    // access must give no warning; read access for others gives one, yet the password is still
    // used.
    std::filesystem::permissions(
        own, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string shared = write("shared", "shared-pass");
    std::filesystem::permissions(
        shared, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    // The directory has to exist first, as opening an output stream does not create it.
    std::filesystem::create_directory(dir / "credentials");
    write("credentials/redis-password", "from-systemd\n");
    const std::string base = "redis = \"redis://10.0.0.2\"\nbind = \"127.0.0.1\"\n";
    // Set for the whole test, so each case that yields another password also shows that its source
    // comes before the environment.
    ScopedEnv env("KORVEX_REDIS_PASSWORD", "from-env");
    {
        // Clears a directory the test run itself may have inherited, which would otherwise be able
        // to supply a password in the cases of this block.
        ScopedEnv none("CREDENTIALS_DIRECTORY", std::nullopt);
        ServerConfigLoader l = FromText(base + "redis-password-file = \"" + own + "\"\n");
        ASSERT_TRUE(l.Ok()) << Joined(l.Problems());
        EXPECT_EQ(l.Config().redis->password, "s3cret");  // the first line, without its \r
        EXPECT_TRUE(l.Warnings().empty());

        l = FromText(base + "redis-password-file = \"" + shared + "\"\n");
        EXPECT_EQ(l.Config().redis->password, "shared-pass");
        ASSERT_EQ(l.Warnings().size(), 1u);
        EXPECT_NE(l.Warnings()[0].find("can be read by other users"), std::string::npos);

        l = FromText(base + "redis-password-file = \"" + empty + "\"\n");
        EXPECT_EQ(Joined(l.Problems()), "server.toml:3: redis-password-file: " + empty +
                                            " holds no password on its first line\n");
        l = FromText(base, {"--redis-password-file", (dir / "missing").string()});
        EXPECT_EQ(Joined(l.Problems()),
                  "--redis-password-file: " + (dir / "missing").string() + ": no such file\n");
        l = FromText(base);
        EXPECT_EQ(l.Config().redis->password, "from-env");
        // A password in the URL of the command line wins (with a warning of the program).
        l = FromText("", {"--redis", "redis://:url-pass@10.0.0.2", "--bind", "127.0.0.1",
                          "--redis-password-file", own});
        EXPECT_EQ(l.Config().redis->password, "url-pass");
    }
    // From here the credential directory competes with the environment variable, which is still
    // set, and then with a password file.
    ScopedEnv systemd("CREDENTIALS_DIRECTORY", (dir / "credentials").string());
    ServerConfigLoader l = FromText(base);
    EXPECT_EQ(l.Config().redis->password, "from-systemd");
    l = FromText(base + "redis-password-file = \"" + own + "\"\n");
    EXPECT_EQ(l.Config().redis->password, "s3cret");
    // Without Redis no password is looked for.
    EXPECT_FALSE(FromText("").Config().redis);
}

}  // namespace
}  // namespace korvex::serverapp
