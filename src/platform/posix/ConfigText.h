#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/services/Settings.h"

namespace korvex {

// Writes settings into the text of a config file the way a person would edit it: a key that is
// there gets its new value in its own line (its comment after the value stays), a new key goes
// at the end of its table with the comment lines that stand above it in `defaults` (the build's
// documented settings.toml), a new table at the end of the file with its comment. Everything
// else of the text stays as it was. A text that does not parse is refused, so that a person's
// half-made edit is never overwritten; so is a result that would not read back the values.
Result<std::string> UpdateConfigText(std::string_view text, const Settings& changes,
                                     std::string_view defaults);

// A value as TOML writes it: true/false, a decimal integer, a number, a quoted string.
std::string TomlValue(const Settings::Value& value);

}  // namespace korvex
