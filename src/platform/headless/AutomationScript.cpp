#include "platform/headless/AutomationScript.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>

#include "core/services/Json.h"
#include "core/ui/Widgets.h"

namespace korvex {

namespace {

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits "word rest of line".
std::pair<std::string, std::string> Split(const std::string& s) {
    auto sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, ""};
    return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A text argument: the rest of the line, or a JSON string literal when it starts with a quote.
bool ParseText(const std::string& s, std::string& out) {
    if (s.empty() || s[0] != '"') {
        out = s;
        return true;
    }
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return i + 1 == s.size();
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return false;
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
                return false;
        }
    }
    return false;
}

bool ParseKey(const std::string& name, Key& key) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"back", Key::Back},   {"escape", Key::Back},   {"left", Key::Left},
        {"right", Key::Right}, {"up", Key::Up},         {"down", Key::Down},
        {"enter", Key::Enter}, {"space", Key::Space},   {"backspace", Key::Backspace},
        {"tab", Key::Tab},     {"delete", Key::Delete}, {"f11", Key::F11}};
    for (const auto& [n, k] : kKeys) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

}  // namespace

AutomationScript::AutomationScript(HeadlessRunner& runner, std::ostream& out, std::ostream& err,
                                   StateDescriber describe)
    : runner_(runner), out_(out), err_(err), describe_(std::move(describe)) {}

int AutomationScript::Fail(int code, int lineNumber, const std::string& message) {
    err_ << source_ << ":" << lineNumber << ": " << message << "\n";
    return code;
}

SceneObject* AutomationScript::FindObject(const std::string& name) const {
    Scene& scene = runner_.GetScene();
    if (SceneObject* o = scene.Find(name)) return o;
    return scene.FindIncludingInactive(name);
}

bool AutomationScript::TextOf(const SceneObject& obj, std::string& out) const {
    if (const auto* f = obj.GetComponent<InputField>()) {
        out = f->GetText();
        return true;
    }
    if (const auto* t = obj.GetComponent<Text>()) {
        out = t->text;
        return true;
    }
    if (const auto* l = obj.GetComponent<Label3D>()) {
        out = l->text;
        return true;
    }
    return false;
}

std::string AutomationScript::Describe(const SceneObject& obj) const {
    std::string line = obj.name + " active=" + (obj.ActiveInHierarchy() ? "1" : "0");
    std::string text;
    if (TextOf(obj, text)) line += " text=" + Json::Quote(text);
    return line;
}

int AutomationScript::Run(std::istream& script, const std::string& sourceName) {
    source_ = sourceName;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        int code = RunLine(line, number);
        if (code >= 0) return code;
        if (runner_.GetScene().App().QuitRequested()) break;
    }
    out_.flush();
    return 0;
}

int AutomationScript::RunFile(const std::string& path) {
    if (path == "-") return Run(std::cin, "<stdin>");
    std::ifstream in(path);
    if (!in) {
        err_ << "korvex: cannot open script " << path << "\n";
        return 2;
    }
    return Run(in, path);
}

int AutomationScript::RunLine(const std::string& raw, int n) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return -1;
    auto [cmd, rest] = Split(line);
    Scene& scene = runner_.GetScene();

    auto needNumber = [&](double& v, double lo, double hi) {
        return ParseDouble(rest, v) && v >= lo && v <= hi;
    };
    if (cmd == "dt") {
        double v;
        if (!needNumber(v, 1e-6, 10))
            return Fail(2, n, "dt needs a frame time in seconds (0 < dt <= 10)");
        runner_.SetDeltaTime(v);
    } else if (cmd == "frames") {
        double v;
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
        std::string why;
        if (!runner_.Click(*o, &why)) return Fail(1, n, "cannot click: " + why);
    } else if (cmd == "scroll") {
        auto [name, amount] = Split(rest);
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        double notches;
        if (!ParseDouble(amount, notches) || notches < -1000 || notches > 1000)
            return Fail(2, n, "scroll needs a widget and a number of wheel notches");
        std::string why;
        // The wheel turns up the page for positive notches; the command counts down the page.
        if (!runner_.Wheel(*o, static_cast<float>(-notches), &why))
            return Fail(1, n, "cannot scroll: " + why);
    } else if (cmd == "key") {
        Key k;
        if (!ParseKey(rest, k)) return Fail(2, n, "unknown key \"" + rest + "\"");
        runner_.PressKey(k);
        runner_.Frames(1);
    } else if (cmd == "type") {
        auto [name, textArg] = Split(rest);
        std::string text;
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        auto* field = o->GetComponent<InputField>();
        if (field == nullptr) return Fail(2, n, name + " is not an input field");
        if (!ParseText(textArg, text)) return Fail(2, n, "bad text argument");
        field->Focus();
        field->SetText(text);
        field->EndEdit();
    } else if (cmd == "print") {
        SceneObject* o = FindObject(rest);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + rest + "\"");
        out_ << Describe(*o) << "\n";
    } else if (cmd == "expect") {
        auto [name, textArg] = Split(rest);
        SceneObject* o = FindObject(name);
        if (o == nullptr) return Fail(2, n, "unknown object \"" + name + "\"");
        std::string want;
        if (!ParseText(textArg, want)) return Fail(2, n, "bad text argument");
        if (want == "active=1" || want == "active=0") {
            bool active = o->ActiveInHierarchy();
            if (active != (want == "active=1"))
                return Fail(
                    1, n, "expected " + name + " " + want + ", got active=" + (active ? "1" : "0"));
        } else {
            std::string have;
            if (!TextOf(*o, have)) return Fail(2, n, name + " has no text");
            if (have != want)
                return Fail(1, n,
                            "expected " + name + " text " + Json::Quote(want) + ", got " +
                                Json::Quote(have));
        }
    } else if (cmd == "expect-log") {
        std::string want;
        if (!ParseText(rest, want)) return Fail(2, n, "bad text argument");
        if (!scene.GetLog().Contains(want)) return Fail(1, n, "no log line " + Json::Quote(want));
    } else if (cmd == "state") {
        std::ostringstream s;
        s << "{\"time\":" << Json::Number(scene.GetTime().time)
          << ",\"frame\":" << scene.GetTime().frameCount;
        std::string extra = describe_ ? describe_() : std::string();
        if (!extra.empty()) s << "," << extra;
        s << "}";
        out_ << s.str() << "\n";
    } else if (cmd == "echo") {
        out_ << rest << "\n";
    } else {
        return Fail(2, n, "unknown command \"" + cmd + "\"");
    }
    return -1;
}

}  // namespace korvex
