/*
 * Runs UrlLauncher against a small shell script in place of a real opener, and checks what the
 * script received. The script leaves its record in a temporary directory, where the test polls for
 * it because the opener runs as a separate process. A second case covers an opener that does not
 * exist.
 */
#include "platform/desktop/UrlLauncher.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvex {
namespace {

namespace fs = std::filesystem;

class UrlLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvex-url-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A stand-in opener that records how many arguments it got and the first one.
        opener = (dir / "opener").string();
        // The record is written under another name and then moved, so a reader that sees "got"
        // finds it complete. The temporary stream closes at the end of this statement, before the
        // script is run.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \""
                              << (dir / "got.part").string() << "\"\nmv \""
                              << (dir / "got.part").string() << "\" \"" << (dir / "got").string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Gives up at the deadline and then returns an empty string, so the caller's comparison fails
    // instead of hanging.
    std::string WaitForRecord() {
        for (const auto until = test::HangGuardDeadline();
             (!fs::exists(dir / "got")) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::stringstream s;
        s << std::ifstream(dir / "got").rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string opener;
};

TEST_F(UrlLauncherTest, HandsTheAddressOverAsOneArgumentThatNoShellReads) {
    const std::string marker = (dir / "pwned").string();
    // A shell parsing this text would run one of the touch commands and create the marker file.
    const std::string url = "https://example.org/a b?q='x'&r=\"y\";touch " + marker + ";$(touch " +
                            marker + ")`touch " + marker + "`|cat";
    UrlLauncher launcher(opener);
    ASSERT_TRUE(launcher.Open(url));
    EXPECT_EQ(WaitForRecord(), "1\n" + url);
    EXPECT_FALSE(fs::exists(marker));
    // The record appears before the script has exited, so Reap is repeated until the child is
    // collected.
    for (const auto until = test::HangGuardDeadline();
         (launcher.Running() > 0) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        launcher.Reap();
    }
    EXPECT_EQ(launcher.Running(), 0u) << "the finished opener was not collected";
}

TEST_F(UrlLauncherTest, AMissingOpenerIsReportedNotFatal) {
    UrlLauncher launcher((dir / "no-such-opener").string());
    EXPECT_FALSE(launcher.Open("https://example.org/"));
    EXPECT_EQ(launcher.Running(), 0u);
}

}  // namespace
}  // namespace korvex
