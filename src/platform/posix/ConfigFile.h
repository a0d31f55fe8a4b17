#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/services/Settings.h"

namespace korvex {

// TOML text to settings: tables become key prefixes ("[online] server = ..." is
// "online.server"). Arrays and dates are not settings and are refused. The failure names the
// line and column.
Result<Settings> ParseConfig(std::string_view text, std::string_view sourceName);

// The user's config file; a missing file gives no settings (every default stands).
Result<Settings> LoadConfigFile(const std::string& path);

// $XDG_CONFIG_HOME/korvex/korvex.toml, else ~/.config/korvex/korvex.toml.
std::string DefaultConfigPath();

}  // namespace korvex
