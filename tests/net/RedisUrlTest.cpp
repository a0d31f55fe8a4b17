// The Redis address of a shared room directory, and that its password never shows.

#include <gtest/gtest.h>

#include "net/redis/RedisUrl.h"

namespace korvex::net {
namespace {

TEST(RedisUrl, ReadsEveryPartAndShowsNoPassword) {
    const struct {
        const char* text;
        RedisUrl url;
        const char* shown;
    } cases[] = {
        {"redis://10.0.0.5:6380", {"10.0.0.5", 6380, "", "", 0}, "redis://10.0.0.5:6380"},
        {"redis://cache.internal",
         {"cache.internal", 6379, "", "", 0},
         "redis://cache.internal:6379"},
        {"redis://127.0.0.1:6379/3", {"127.0.0.1", 6379, "", "", 3}, "redis://127.0.0.1:6379/3"},
        {"redis://:s3cret@127.0.0.1:6379",
         {"127.0.0.1", 6379, "", "s3cret", 0},
         "redis://:***@127.0.0.1:6379"},
        {"redis://korvex:p%40ss%3Aw%2Fd@redis:7000/1",
         {"redis", 7000, "korvex", "p@ss:w/d", 1},
         "redis://korvex:***@redis:7000/1"},
        {"redis://:a@b#c?d@127.0.0.1",
         {"127.0.0.1", 6379, "", "a@b#c?d", 0},
         "redis://:***@127.0.0.1:6379"},
    };
    for (const auto& c : cases) {
        Result<RedisUrl> url = RedisUrl::Parse(c.text);
        ASSERT_TRUE(url) << c.text << ": " << url.error();
        EXPECT_EQ(url->host, c.url.host) << c.text;
        EXPECT_EQ(url->port, c.url.port) << c.text;
        EXPECT_EQ(url->user, c.url.user) << c.text;
        EXPECT_EQ(url->password, c.url.password) << c.text;
        EXPECT_EQ(url->db, c.url.db) << c.text;
        EXPECT_EQ(url->Redacted(), c.shown) << c.text;
    }
}

TEST(RedisUrl, RefusesWhatIsNotARedisAddressWithoutRepeatingThePassword) {
    for (const char* bad : {
             "http://127.0.0.1:6379",
             "127.0.0.1:6379",
             "redis://",
             "redis://127.0.0.1:0",
             "redis://127.0.0.1:70000",
             "redis://127.0.0.1:6379/",
             "redis://127.0.0.1:6379/x",
             "redis://127.0.0.1:6379/70000",
             "redis://127.0.0.1:6379?timeout=1",
             "redis://s3cret@127.0.0.1",
             "redis://:@127.0.0.1",
             "redis://:s3cret%4@127.0.0.1",
             "redis://:s3cret@bad host",
         }) {
        Result<RedisUrl> url = RedisUrl::Parse(bad);
        ASSERT_FALSE(url) << bad;
        EXPECT_FALSE(url.error().empty()) << bad;
        EXPECT_EQ(url.error().find("s3cret"), std::string::npos) << bad << ": " << url.error();
    }
}

}  // namespace
}  // namespace korvex::net
