#include <gtest/gtest.h>

#include "platform/posix/ConfigFile.h"
#include "profile/EmbeddedAssets.h"

namespace korvex {
namespace {

// The defaults every setting falls back to are built into the game; a typo there would leave
// every player on hard-coded fallbacks without a word.
TEST(BuildSettingsTest, TheBuiltInSettingsParse) {
    auto text = FindEmbeddedAsset("settings.toml");
    ASSERT_TRUE(text);
    auto parsed = ParseConfig(*text, "settings.toml");
    EXPECT_TRUE(parsed) << parsed.error();
}

}  // namespace
}  // namespace korvex
