// The server's log lines: a JSON object a line whatever its texts hold, and text lines that a
// peer's text cannot break.

#include <gtest/gtest.h>

#include "app/korvex-server/LogWriter.h"
#include "core/services/JsonValue.h"

namespace korvex::serverapp {
namespace {

using net::LogEvent;
using net::LogLevel;

// 2027-01-02 03:04:05.678 UTC
const auto kWhen = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798859045678));

TEST(LogWriter, JsonLinesHoldTheEventAndItsFieldsWhateverTheTexts) {
    const std::string hostile =
        std::string("a \"quote\", a \\ back\\slash,\n a newline, \t\r\b\f") + '\x01' + '\x1f' +
        "\x7f, bad UTF-8 \xc3\x28 \xff, and \xe2\x82\xac";
    const LogEvent event = LogEvent("kicked", "#3 " + hostile + " disconnected")
                               .With("session", 3)
                               .With("player", hostile)
                               .With("delta", -42)
                               .With("new_room", true)
                               .With("", "empty name");
    const std::string line = FormatLogLine(LogFormat::Json, LogLevel::Warn, event, kWhen);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line
    Result<JsonValue> parsed = JsonValue::Parse(line.substr(0, line.size() - 1));
    ASSERT_TRUE(parsed) << parsed.error() << "\n" << line;
    ASSERT_TRUE(parsed->IsObject());
    const auto& m = parsed->Members();
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[0].first, "time");
    EXPECT_EQ(m[0].second.AsString(), "2027-01-02T03:04:05.678Z");
    EXPECT_EQ(m[1].first, "level");
    EXPECT_EQ(m[1].second.AsString(), "warn");
    EXPECT_EQ(m[2].first, "event");
    EXPECT_EQ(m[2].second.AsString(), "kicked");
    EXPECT_EQ(m[3].first, "message");
    EXPECT_EQ(parsed->Find("session")->AsInteger(), 3);
    EXPECT_EQ(parsed->Find("delta")->AsInteger(), -42);
    EXPECT_TRUE(parsed->Find("new_room")->IsBool() && parsed->Find("new_room")->AsBool());
    // Every valid character comes back as it was; malformed bytes as U+FFFD.
    const std::string back = parsed->Find("player")->AsString();
    EXPECT_EQ(back.substr(0, 47), hostile.substr(0, 47));
    EXPECT_NE(back.find("bad UTF-8 \xef\xbf\xbd( \xef\xbf\xbd, and \xe2\x82\xac"),
              std::string::npos)
        << back;
    EXPECT_EQ(parsed->Find("")->AsString(), "empty name");

    // A bare sentence is a "message" event.
    parsed = JsonValue::Parse(FormatLogLine(LogFormat::Json, LogLevel::Info, "stopped", kWhen));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Find("event")->AsString(), "message");
    EXPECT_EQ(parsed->Find("message")->AsString(), "stopped");
    EXPECT_EQ(parsed->Members().size(), 4u);
}

TEST(LogWriter, TextLinesShowControlCharactersInsteadOfBreakingTheLine) {
    const std::string line = FormatLogLine(
        LogFormat::Text, LogLevel::Debug,
        LogEvent("connected", "#1 \"bob\ninfo forged line\" connected\x1b[2J").With("session", 1),
        kWhen);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // The local time zone decides the stamp; its shape and the rest are fixed.
    ASSERT_GT(line.size(), 20u);
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[13], ':');
    EXPECT_EQ(line.substr(19), " debug #1 \"bob\\x0ainfo forged line\" connected\\x1b[2J\n");
}

}  // namespace
}  // namespace korvex::serverapp
