#include "platform/posix/ConfigText.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "core/services/FloatText.h"
#include "platform/posix/ConfigFile.h"

namespace korvex {

namespace {

constexpr std::string_view kNewFileHeader =
    "# Korvex settings. The game's settings screen writes here; any setting of the game's\n"
    "# documented defaults may be set by hand too, in its table.\n";

bool IsBareKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The name of the table a line opens ("[video]" -> "video"), if it opens one.
std::optional<std::string> TableOf(std::string_view line) {
    line = TrimLeft(line);
    if (line.size() < 2 || line[0] != '[' || line[1] == '[') return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::string name;
    for (char c : line.substr(1, close - 1)) {
        if (c != ' ' && c != '\t') name += c;
    }
    return name;
}

// A line that sets a bare key (optionally behind "# " when `commented`): the key, and where its
// value starts.
struct KeyLine {
    std::string key;
    std::size_t valueAt = 0;
};

std::optional<KeyLine> KeyOf(std::string_view line, bool commented = false) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (commented) {
        if (i >= line.size() || line[i] != '#') return std::nullopt;
        ++i;
        skipBlanks();
    }
    const std::size_t keyStart = i;
    while (i < line.size() && IsBareKeyChar(line[i]))
        ++i;
    if (i == keyStart) return std::nullopt;
    KeyLine k{std::string(line.substr(keyStart, i - keyStart)), 0};
    skipBlanks();
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    ++i;
    skipBlanks();
    k.valueAt = i;
    return k;
}

// Where the value that starts at `at` ends (one past its last character), for the values one
// line holds; nothing for a value this editor does not rewrite (a multi-line string, an array).
std::optional<std::size_t> ValueEnd(std::string_view line, std::size_t at) {
    if (at >= line.size()) return std::nullopt;
    const char c = line[at];
    if (line.substr(at, 3) == "\"\"\"" || line.substr(at, 3) == "'''" || c == '[' || c == '{')
        return std::nullopt;
    if (c == '"') {
        for (std::size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '"') {
                return i + 1;
            }
        }
        return std::nullopt;
    }
    if (c == '\'') {
        const std::size_t close = line.find('\'', at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return close + 1;
    }
    std::size_t i = at;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
        ++i;
    return i;
}

bool IsComment(std::string_view line) {
    line = TrimLeft(line);
    return !line.empty() && line[0] == '#';
}

bool IsBlank(std::string_view line) {
    return TrimLeft(line).empty();
}

// The comment lines right above line `at`.
std::vector<std::string> CommentAbove(const std::vector<std::string>& lines, std::size_t at) {
    std::size_t first = at;
    while (first > 0 && IsComment(lines[first - 1]) && !KeyOf(lines[first - 1], true))
        --first;
    return {lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(at)};
}

// What the documented defaults say above a table and above one of its keys (set there, or
// shown as a commented-out example).
struct Documentation {
    std::vector<std::string> table;
    std::vector<std::string> key;
};

Documentation Document(std::string_view defaults, const std::string& table,
                       const std::string& key) {
    const std::vector<std::string> lines = Lines(defaults);
    Documentation doc;
    std::string current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto t = TableOf(lines[i])) {
            current = *t;
            if (current == table) doc.table = CommentAbove(lines, i);
            continue;
        }
        if (current != table) continue;
        const auto k = KeyOf(lines[i]);
        const auto example = k ? k : KeyOf(lines[i], true);
        if (example && example->key == key) {
            doc.key = CommentAbove(lines, i);
            break;
        }
    }
    return doc;
}

std::pair<std::string, std::string> SplitKey(const std::string& dotted) {
    const std::size_t dot = dotted.rfind('.');
    if (dot == std::string::npos) return {std::string(), dotted};
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

bool SameValue(const Settings& read, const std::string& key, const Settings::Value& want) {
    const auto& values = read.Values();
    const auto it = values.find(key);
    return it != values.end() && it->second == want;
}

}  // namespace

std::string TomlValue(const Settings::Value& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        std::string s = FloatText::Shortest(*d);
        // A float stays a float when it reads back: 1 -> 1.0.
        if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
        return s;
    }
    const auto& text = std::get<std::string>(value);
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

Result<std::string> UpdateConfigText(std::string_view text, const Settings& changes,
                                     std::string_view defaults) {
    if (auto current = ParseConfig(text, "korvex.toml"); !current)
        return Fail("the config file does not parse (" + current.error() +
                    "); it is left as it is");
    std::vector<std::string> lines = Lines(text);
    if (lines.empty()) {
        for (const std::string& l : Lines(kNewFileHeader))
            lines.push_back(l);
    }
    for (const auto& [dotted, value] : changes.Values()) {
        const auto [table, key] = SplitKey(dotted);
        const std::string assignment = key + " = " + TomlValue(value);
        // The key's own line, or the end of its table.
        std::string current;
        std::optional<std::size_t> own, tableEnd;
        bool inTable = table.empty();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (auto t = TableOf(lines[i])) {
                if (inTable && !tableEnd) tableEnd = i;
                current = *t;
                inTable = current == table;
                if (inTable) tableEnd.reset();
                continue;
            }
            if (!inTable) continue;
            if (const auto k = KeyOf(lines[i]); k && k->key == key) own = i;
        }
        if (inTable && !tableEnd) tableEnd = lines.size();
        if (own) {
            std::string& line = lines[*own];
            const auto k = KeyOf(line);
            const auto end = ValueEnd(line, k->valueAt);
            if (!end) return Fail(dotted + ": its value in the config file is not one line");
            line = line.substr(0, k->valueAt) + TomlValue(value) + line.substr(*end);
            continue;
        }
        const Documentation doc = Document(defaults, table, key);
        std::vector<std::string> added(doc.key.begin(), doc.key.end());
        added.push_back(assignment);
        if (tableEnd) {
            // After the table's last line that is not blank.
            std::size_t at = *tableEnd;
            while (at > 0 && IsBlank(lines[at - 1]) && !TableOf(lines[at - 1]))
                --at;
            lines.insert(lines.begin() + static_cast<long>(at), added.begin(), added.end());
            continue;
        }
        if (!lines.empty() && !IsBlank(lines.back())) lines.emplace_back();
        lines.insert(lines.end(), doc.table.begin(), doc.table.end());
        lines.push_back("[" + table + "]");
        lines.insert(lines.end(), added.begin(), added.end());
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    auto read = ParseConfig(out, "korvex.toml");
    if (!read) return Fail("the settings would not read back: " + read.error());
    for (const auto& [dotted, value] : changes.Values()) {
        if (!SameValue(*read, dotted, value))
            return Fail(dotted + ": the config file would not read back the value written");
    }
    return out;
}

}  // namespace korvex
