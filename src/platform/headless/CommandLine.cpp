/*
 * Turns the program's arguments, without the program name, into a CommandLine or the text of the
 * first error, and supplies the help text. Parse reads from left to right, and an option that
 * needs a value takes the next argument too. A repeated option replaces the earlier value. Rules
 * that involve two options are checked after the loop, so their order does not matter.
 */
#include "platform/headless/CommandLine.h"

#include <charconv>
#include <optional>

#include "core/services/FloatText.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {

namespace {
// The whole string must be the number: for "12x" reading stops at the x, short of the end, and
// fails. Leading blanks and a plus sign are refused, as are values too large for T and a minus
// sign when T is unsigned.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// For a double this plain overload is preferred over the template, so fractions are read by
// FloatText and not by from_chars.
bool ParseNumber(const std::string& s, double& out) {
    const std::optional<double> v = FloatText::Parse(s);
    if (v) out = *v;
    return v.has_value();
}
}  // namespace

// The limits and defaults here are written by hand, while the --dt error takes its range from
// HeadlessRunner. A change there has to be repeated in this text.
std::string CommandLine::Usage() {
    return "Korvex, an arena driving game.\n"
           "\n"
           "usage:\n"
           "  korvex [--data-dir DIR] [--seed N] [--width W --height H] [--fullscreen]\n"
           "         [--script FILE|-] [--dt S] [--screenshot FILE [--after SECONDS]]\n"
           "         [--server HOST:PORT]\n"
           "  korvex --headless [--data-dir DIR] [--seed N] [--dt S] [--script FILE|-]\n"
           "         [--server HOST:PORT] [--realtime]\n"
           "  korvex profile show [--data-dir DIR]\n"
           "  korvex --help | --version\n"
           "\n"
           "  --headless        no window: run an automation script, or play the demo match\n"
           "  --data-dir DIR    where the profile and preferences live\n"
           "                    (default $XDG_DATA_HOME/korvex or ~/.local/share/korvex)\n"
           "  --seed N          seed of the game's random generator (same seed, same run)\n"
           "  --dt S            fixed frame time, 0.000001 to 10 seconds (headless default 1/60)\n"
           "  --script FILE     automation script (docs/automation.md); - reads standard input\n"
           "  --screenshot FILE capture one frame into a PNG after --after seconds, then quit\n"
           "  --server HOST:PORT the room server for online matches (default: one on this\n"
           "                    machine, started by the first Korvex that goes online)\n"
           "  --realtime        headless frames take as long as their frame time on the wall\n"
           "                    clock, so separate games can play one online match together\n"
           "  profile show      print the saved profile, statistics and achievements as JSON\n";
}

// In profile mode only --data-dir, --help and --version are accepted; the mode tests send the
// other options to the "unknown option" error at the end of the chain.
Result<CommandLine> CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine c;
    auto fail = [](const std::string& why) { return Fail(why); };
    std::size_t i = 0;
    // A lone "profile" does not enter this branch and is reported by the loop as an unknown
    // option.
    if (args.size() >= 2 && args[0] == "profile") {
        if (args[1] != "show")
            return fail("unknown profile command \"" + args[1] + "\" (try: profile show)");
        c.mode = Mode::ProfileShow;
        i = 2;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` past the value so that the loop does not read it as an option. The value is
        // taken whatever it begins with, which lets "--script -" work.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Returns at once, so later arguments and the final checks are skipped. An error
            // before --help still wins, because the loop stops there first.
            c.mode = Mode::Help;
            return c;
        } else if (a == "--version") {
            c.mode = Mode::Version;
            return c;
        } else if (a == "--headless" && c.mode != Mode::ProfileShow) {
            c.mode = Mode::Headless;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir) || c.dataDir.empty()) return fail("--data-dir needs a directory");
        } else if (a == "--seed" && c.mode != Mode::ProfileShow) {
            std::uint64_t s;
            // Read as an unsigned 64-bit number, so "-1" and "1.5" are refused and 0 is allowed.
            if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a whole number");
            c.seed = s;
        } else if (a == "--dt" && c.mode != Mode::ProfileShow) {
            double d;
            // The negated comparison is also true for a value that is not a number, so such a
            // value would be refused here. `d` is compared only after it has been parsed.
            if (!value(v) || !ParseNumber(v, d) || !(d >= HeadlessRunner::kMinDeltaTime) ||
                d > HeadlessRunner::kMaxDeltaTime)
                return fail("--dt needs a frame time in seconds (" +
                            HeadlessRunner::DeltaTimeRange() + ")");
            c.dt = d;
        } else if (a == "--script" && c.mode != Mode::ProfileShow) {
            if (!value(c.script) || c.script.empty()) return fail("--script needs a file or -");
        } else if (a == "--screenshot" && c.mode != Mode::ProfileShow) {
            // An empty name is refused because the check after the loop takes an empty
            // `screenshot` to mean that none was asked for.
            if (!value(c.screenshot) || c.screenshot.empty())
                return fail("--screenshot needs a file");
        } else if (a == "--after" && c.mode != Mode::ProfileShow) {
            // The value goes straight into the result before the sign is tested; that has no
            // effect on failure, since only the error is returned. 0 is allowed.
            if (!value(v) || !ParseNumber(v, c.screenshotAfter) || c.screenshotAfter < 0)
                return fail("--after needs seconds");
        } else if ((a == "--width" || a == "--height") && c.mode != Mode::ProfileShow) {
            int n;
            if (!value(v) || !ParseNumber(v, n) || n < 64 || n > 16384)
                return fail(a + " needs pixels (64 to 16384)");
            (a == "--width" ? c.width : c.height) = n;
        } else if (a == "--fullscreen" && c.mode != Mode::ProfileShow) {
            c.fullscreen = true;
        } else if (a == "--realtime" && c.mode != Mode::ProfileShow) {
            c.realtime = true;
        } else if (a == "--server" && c.mode != Mode::ProfileShow) {
            if (!value(v)) return fail("--server needs HOST:PORT");
            Result<ServerAddress> address = ServerAddress::Parse(v);
            if (!address) return fail("--server: " + address.error());
            c.server = *address;
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // The mode is final only once all arguments are read, so --screenshot is refused whether it
    // stands before or after --headless.
    if (c.mode == Mode::Headless && !c.screenshot.empty())
        return fail("--screenshot needs a window (drop --headless)");
    if (c.mode == Mode::Window && c.realtime)
        return fail("--realtime paces a headless run (the window keeps time already)");
    return c;
}

}  // namespace korvex
