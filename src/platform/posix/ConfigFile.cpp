/*
 * Finds, reads and parses the TOML config file into a flat set of settings. LoadConfigFile passes
 * the file's bytes to ParseConfig, which parses the whole text before Flatten walks the tables.
 * Problems at each stage come back as a failed Result, and those about the text carry source name,
 * line and column.
 */
#include "platform/posix/ConfigFile.h"

#include <toml++/toml.h>
#include <cstdlib>
#include <sstream>

#include "core/services/FileStore.h"
#include "platform/posix/RegularFile.h"

namespace korvex {

namespace {
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// Each nested table extends the prefix: for [a.b] with c = 1 the calls get "", "a." and "a.b.",
// and the value is stored as "a.b.c". The first value of another type ends the walk at every
// level.
Result<void> Flatten(const toml::table& table, const std::string& prefix, Settings& out,
                     std::string_view sourceName) {
    for (const auto& [key, node] : table) {
        const std::string name = prefix + std::string(key.str());
        if (const auto* t = node.as_table()) {
            if (auto r = Flatten(*t, name + ".", out, sourceName); !r) return r;
        } else if (const auto* s = node.as_string()) {
            out.Set(name, s->get());
        } else if (const auto* i = node.as_integer()) {
            out.Set(name, i->get());
        } else if (const auto* d = node.as_floating_point()) {
            out.Set(name, d->get());
        } else if (const auto* b = node.as_boolean()) {
            out.Set(name, b->get());
        } else {
            const auto& at = node.source().begin;
            std::ostringstream msg;
            msg << sourceName << ":" << at.line << ":" << at.column << ": " << name
                << ": only strings, numbers and true/false are settings";
            return Fail(msg.str());
        }
    }
    return Ok();
}
}  // namespace

Result<Settings> ParseConfig(std::string_view text, std::string_view sourceName) {
    toml::table table;
    // The library reports parse errors only by exception; it stops here.
    try {
        table = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << e.source().begin.line << ":" << e.source().begin.column << ": "
            << e.description();
        return Fail(msg.str());
    }
    Settings settings;
    // The settings are local, so a failure part way through hands none of them to the caller.
    if (auto r = Flatten(table, "", settings, sourceName); !r) return r.failure();
    return settings;
}

Result<Settings> LoadConfigFile(const std::string& path) {
    const auto bytes = ReadRegularFile(path, kMaxConfigBytes);
    if (!bytes) {
        // Only a missing file counts as no settings; a directory, a dangling link or an oversized
        // file stays an error, so the defaults do not silently replace what the user wrote.
        if (bytes.failure().Is(FileStore::ReadProblem::Missing)) return Settings{};
        return bytes.failure();
    }
    return ParseConfig(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

std::string DefaultConfigPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is tried next.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvex/korvex.toml";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/korvex/korvex.toml";
    return ".korvex.toml";
}

}  // namespace korvex
