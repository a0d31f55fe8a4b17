/*
 * Drives a headless game from a line-based command script and reports what it finds. RunLine does
 * the work: it trims a line, splits off the command word, acts on the runner or the scene, and
 * returns -1 to go on or an exit code to stop. Run feeds it from a stream in one loop, while Begin
 * and Step feed it one stored line per call, so Begin has to come before the first Step. Both ways
 * flush the output after each line and end with 0 when the script runs out or the app asks to
 * quit. Errors are prefixed with source_, which Run and Begin set.
 */
#include "platform/headless/AutomationScript.h"

#include <fstream>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>

#include "core/services/AdNetwork.h"
#include "core/services/FloatText.h"
#include "core/services/Json.h"
#include "core/services/Utf8.h"
#include "core/ui/Widgets.h"

namespace korvex {

namespace {

// Carriage returns are trimmed too, so a script with Windows line ends reads the same. A string of
// nothing but blanks gives "".
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits "word rest of line".
std::pair<std::string, std::string> Split(const std::string& s) {
    // Cuts at the first space or tab and trims the tail, so "scroll List   3" gives "scroll" and
    // "List   3", and a second Split gives "List" and "3". A leading blank would make the first
    // word empty, so callers pass trimmed strings.
    auto sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, ""};
    return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

// A finite number: "nan" and "inf" are no amounts.
bool ParseDouble(const std::string& s, double& out) {
    // `out` is written only on success; callers must not read it after false.
    const std::optional<double> v = FloatText::Parse(s);
    if (v) out = *v;
    return v.has_value();
}

// A text argument: the rest of the line, or a JSON string literal when it starts with a quote.
Result<std::string> ParseText(const std::string& s) {
    // Without a leading quote the text is taken as it stands, backslashes included, and an empty
    // argument is a valid empty text.
    if (s.empty() || s[0] != '"') return s;
    const Failure bad = korvex::Fail("bad text argument");
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // The closing quote has to be the last character: "a" followed by anything more is
            // refused, not cut short.
            if (i + 1 != s.size()) return bad;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // The increment steps onto the escaped character, so an escaped quote is added to the text
        // and does not end it. A backslash at the very end has nothing to escape and is refused.
        if (++i >= s.size()) return bad;
        switch (s[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return bad;
        }
    }
    // Reached when the literal has no closing quote.
    return bad;
}

// Names match exactly, in lower case. `key` stays unset when the name is not in the table.
bool ParseKey(const std::string& name, Key& key) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"back", Key::Back},   {"escape", Key::Back},   {"left", Key::Left},
        {"right", Key::Right}, {"up", Key::Up},         {"down", Key::Down},
        {"enter", Key::Enter}, {"space", Key::Space},   {"backspace", Key::Backspace},
        {"tab", Key::Tab},     {"delete", Key::Delete}, {"f11", Key::F11},
        {"f3", Key::F3},       {"pause", Key::Pause}};
    for (const auto& [n, k] : kKeys) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

// The advertisement on screen, or null.
std::string AdJson(const std::optional<AdOnScreen>& ad) {
    if (!ad) return "null";
    const bool video = ad->format == AdOnScreen::Format::RewardedVideo;
    return std::string("{\"format\":") + (video ? "\"rewardedVideo\"" : "\"interstitial\"") +
           ",\"secondsLeft\":" + Json::Number(static_cast<float>(ad->SecondsLeft())) +
           ",\"closable\":" + Json::Bool(ad->closable) +
           ",\"rewarded\":" + Json::Bool(ad->rewarded) + "}";
}

}  // namespace

// The runner and both streams are kept as references, so they must outlive this object. `describe`
// may be empty.
AutomationScript::AutomationScript(HeadlessRunner& runner, std::ostream& out, std::ostream& err,
                                   StateDescriber describe)
    : runner_(runner), out_(out), err_(err), describe_(std::move(describe)) {}

// Hands `code` back so that a command can report and stop in one return statement. The output
// looks like: demo.txt:3: unknown command "jump".
int AutomationScript::Fail(int code, int lineNumber, const std::string& message) {
    // The message quotes the script, which may hold anything; a terminal must not act on it.
    err_ << Utf8::EscapeForMessage(source_ + ":" + std::to_string(lineNumber) + ": " + message)
         << "\n";
    return code;
}

// The second lookup runs only when the first gives null, so what Find returns wins over an
// inactive object of the same name.
SceneObject* AutomationScript::FindObject(const std::string& name) const {
    Scene& scene = runner_.GetScene();
    if (SceneObject* o = scene.Find(name)) return o;
    return scene.FindIncludingInactive(name);
}

// The input field is asked first, so an object that has both a field and a Text reports the
// field's content. No value means there is nothing to read, which `expect` treats differently from
// an empty text.
std::optional<std::string> AutomationScript::TextOf(const SceneObject& obj) const {
    if (const auto* f = obj.GetComponent<InputField>()) return f->GetText();
    if (const auto* t = obj.GetComponent<Text>()) return t->text;
    if (const auto* l = obj.GetComponent<Label3D>()) return l->text;
    return std::nullopt;
}

std::string AutomationScript::Describe(const SceneObject& obj) const {
    std::string line = obj.name + " active=" + (obj.ActiveInHierarchy() ? "1" : "0");
    if (const auto text = TextOf(obj)) line += " text=" + Json::Quote(*text);
    return line;
}

int AutomationScript::Run(std::istream& script, const std::string& sourceName) {
    source_ = sourceName;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines are counted too, so reported numbers match the script file.
        ++number;
        int code = RunLine(line, number);
        // Line by line, so that a program watching a game that plays on sees what it printed.
        out_.flush();
        // The code is tested before the quit request, so a failing line keeps its exit code even
        // if it also made the app quit.
        if (code >= 0) return code;
        if (runner_.GetScene().App().QuitRequested()) break;
    }
    out_.flush();
    return 0;
}

void AutomationScript::Begin(const std::string& scriptText, const std::string& sourceName) {
    source_ = sourceName;
    // A script read to its end leaves the stream's end and fail flags set, and str() does not
    // reset them. Without clear() the first Step of a second script would find no line and return
    // 0.
    stepped_.clear();
    stepped_.str(scriptText);
    steppedLine_ = 0;
}

// Unlike RunLine, this also turns the end of the script and a quit request into 0, so the host
// needs to test only for -1. Calls after the end keep returning 0.
int AutomationScript::Step() {
    std::string line;
    if (!std::getline(stepped_, line)) return 0;
    const int code = RunLine(line, ++steppedLine_);
    out_.flush();
    if (code >= 0) return code;
    return runner_.GetScene().App().QuitRequested() ? 0 : -1;
}

int AutomationScript::RunFile(const std::string& path) {
    if (path == "-") return Run(std::cin, "<stdin>");
    std::ifstream in(path);
    if (!in) {
        err_ << "korvex: cannot open script " << Utf8::EscapeForMessage(path) << "\n";
        return 2;
    }
    return Run(in, path);
}

// A branch that succeeds falls through to the -1 at the end. Code 1 also covers actions the game
// refuses, such as clicking an object that cannot be reached, not only failed expectations.
int AutomationScript::RunLine(const std::string& raw, int n) {
    std::string line = Trim(raw);
    // A # starts a comment only at the head of a line; "echo # x" prints "# x".
    if (line.empty() || line[0] == '#') return -1;
    const auto split = Split(line);
    const std::string& cmd = split.first;
    const std::string& rest = split.second;
    Scene& scene = runner_.GetScene();

    auto needNumber = [&](double& v, double lo, double hi) {
        // Both limits are allowed values. The parse comes first because `v` has no value until it
        // succeeds.
        return ParseDouble(rest, v) && v >= lo && v <= hi;
    };
    if (cmd == "dt") {
        double v;
        if (!needNumber(v, HeadlessRunner::kMinDeltaTime, HeadlessRunner::kMaxDeltaTime))
            return Fail(
                2, n,
                "dt needs a frame time in seconds (" + HeadlessRunner::DeltaTimeRange() + ")");
        runner_.SetDeltaTime(v);
    } else if (cmd == "frames") {
        double v;
        // The cast drops the fraction, so 2.5 becomes 2, differs and is refused, while 3 passes.
        // The range test runs first and keeps both this cast and the later one to int within
        // range.
        if (!needNumber(v, 0, 1e8) || v != static_cast<double>(static_cast<long>(v)))
            return Fail(2, n, "frames needs a whole number of frames");
        runner_.Frames(static_cast<int>(v));
    } else if (cmd == "seconds") {
        double v;
        if (!needNumber(v, 0, 1e6)) return Fail(2, n, "seconds needs a number of seconds");
        runner_.Seconds(v);
    } else if (cmd == "hold") {
        double v;
        if (!needNumber(v, 0, 1))
            return Fail(2, n, "hold needs a fraction of the screen width from 0 to 1");
        runner_.HoldAt(static_cast<float>(v));
    } else if (cmd == "release") {
        runner_.Release();
    } else if (cmd == "click") {
        SceneObject* o = FindObject(rest);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + rest + "\"");
        // Asked before the click, so an object that cannot be reached is reported with its reason
        // and Click is not called.
        if (auto reachable = runner_.Reachable(*o); !reachable)
            return Fail(1, n, "cannot click: " + reachable.error());
        if (auto clicked = runner_.Click(*o); !clicked)
            return Fail(1, n, "cannot click: " + clicked.error());
    } else if (cmd == "scroll") {
        // The name ends at the first blank, here and in `type` and `expect`. `click`, `print` and
        // `where` take the whole rest of the line, so names with blanks work there.
        auto [name, amount] = Split(rest);
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        double notches;
        if (!ParseDouble(amount, notches) || notches < -1000 || notches > 1000)
            return Fail(2, n, "scroll needs a widget and a number of wheel notches");
        // The wheel turns up the page for positive notches; the command counts down the page.
        if (auto turned = runner_.Wheel(*o, static_cast<float>(-notches)); !turned)
            return Fail(1, n, "cannot scroll: " + turned.error());
    } else if (cmd == "key") {
        Key k;
        // Both presses are made before the single frame below is requested, with no frame asked
        // for between them.
        if (rest == "shift-tab") {
            runner_.PressKey(Key::Shift);
            runner_.PressKey(Key::Tab);
        } else if (ParseKey(rest, k)) {
            runner_.PressKey(k);
        } else {
            return Fail(2, n, "unknown key \"" + rest + "\"");
        }
        runner_.Frames(1);
    } else if (cmd == "keyboard") {
        // Unlike `key`, the name is not looked up in a table here; only its length, 1 to 64 bytes,
        // is checked.
        if (rest.empty() || rest.size() > 64) return Fail(2, n, "keyboard needs a key's name");
        runner_.PressKeyNamed(rest);
        runner_.Frames(1);
    } else if (cmd == "type") {
        auto [name, textArg] = Split(rest);
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        auto* field = o->GetComponent<InputField>();
        if (field == nullptr) return Fail(2, n, name + " is not an input field");
        const auto text = ParseText(textArg);
        if (!text) return Fail(2, n, text.error());
        // By now the text has been parsed, so a bad literal leaves the field untouched. With no
        // text argument the field is set to an empty text.
        field->Focus();
        field->SetText(*text);
        field->EndEdit();
    } else if (cmd == "print") {
        SceneObject* o = FindObject(rest);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + rest + "\"");
        out_ << Describe(*o) << "\n";
    } else if (cmd == "where") {
        // Objects that come and go (the other players' cars) are followed without failing.
        if (rest.empty()) return Fail(2, n, "where needs an object name");
        const SceneObject* o = FindObject(rest);
        if (o == nullptr) {
            out_ << rest << " none\n";
        } else {
            const Vec3 p = o->Xform().Position();
            out_ << o->name << " x=" << Json::Number(p.x) << " y=" << Json::Number(p.y)
                 << " z=" << Json::Number(p.z);
            if (const auto text = TextOf(*o)) out_ << " text=" << Json::Quote(*text);
            out_ << "\n";
        }
    } else if (cmd == "expect") {
        auto [name, textArg] = Split(rest);
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        const auto parsed = ParseText(textArg);
        if (!parsed) return Fail(2, n, parsed.error());
        const std::string& want = *parsed;
        // Tested after parsing, so a quoted "active=1" asks about activity as well.
        if (want == "active=1" || want == "active=0") {
            bool active = o->ActiveInHierarchy();
            // Both sides are booleans: for "active=0" the right side is false, so an inactive
            // object passes.
            if (active != (want == "active=1"))
                return Fail(
                    1, n, "expected " + name + " " + want + ", got active=" + (active ? "1" : "0"));
        } else {
            const auto have = TextOf(*o);
            // An object without text makes the script wrong (2); a differing text is a failed
            // expectation (1). The comparison is exact, so "expect Score" with nothing after it
            // passes only on an empty text.
            if (!have) return Fail(2, n, name + " has no text");
            if (*have != want)
                return Fail(1, n,
                            "expected " + name + " text " + Json::Quote(want) + ", got " +
                                Json::Quote(*have));
        }
    } else if (cmd == "expect-log") {
        const auto want = ParseText(rest);
        if (!want) return Fail(2, n, want.error());
        if (!scene.GetLog().Contains(*want)) return Fail(1, n, "no log line " + Json::Quote(*want));
    } else if (cmd == "state") {
        std::ostringstream s;
        s << "{\"time\":" << Json::Number(scene.GetTime().time)
          << ",\"frame\":" << scene.GetTime().frameCount;
        // The describer's members go in unchanged between "frame" and "ad", so they need commas
        // between them but none at either end. An empty result adds no comma, which keeps the
        // object valid JSON.
        std::string extra = describe_ ? describe_() : std::string();
        if (!extra.empty()) s << "," << extra;
        const AdNetwork* ads = scene.FindService<AdNetwork>();
        s << ",\"ad\":" << AdJson(ads != nullptr ? ads->OnScreen() : std::nullopt);
        s << "}";
        out_ << s.str() << "\n";
    } else if (cmd == "close-ad") {
        AdNetwork* ads = scene.FindService<AdNetwork>();
        // Asked separately from closing, so that a missing advertisement and one that is not
        // closable yet give different messages.
        if (ads == nullptr || !ads->OnScreen()) return Fail(1, n, "no advertisement on screen");
        if (!ads->CloseAdOnScreen()) return Fail(1, n, "the advertisement cannot be closed yet");
        runner_.Frames(1);
    } else if (cmd == "visit-ad") {
        AdNetwork* ads = scene.FindService<AdNetwork>();
        if (ads == nullptr || !ads->VisitAdOnScreen())
            return Fail(1, n, "no advertisement on screen");
        runner_.Frames(1);
    } else if (cmd == "pause" || cmd == "resume") {
        scene.App().SetPaused(cmd == "pause");
        // The frame is requested after the switch, for `pause` as well as for `resume`.
        runner_.Frames(1);
    } else if (cmd == "echo") {
        out_ << rest << "\n";
    } else {
        return Fail(2, n, "unknown command \"" + cmd + "\"");
    }
    return -1;
}

}  // namespace korvex
