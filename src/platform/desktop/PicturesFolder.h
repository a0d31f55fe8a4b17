#pragma once

#include <functional>
#include <string>

#include "core/Result.h"

namespace korvex {

// The user's pictures folder as `xdg-user-dir PICTURES` finds it: XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), a "$HOME/..." or an
// absolute path in double quotes; else ~/Pictures.
class PicturesFolder {
public:
    // Looks an environment variable up (nullptr: not set); getenv by default.
    using Environment = std::function<const char*(const char* name)>;

    // Fails without a home folder ($HOME unset or not absolute).
    static Result<std::string> Find(const Environment& env);
    static Result<std::string> Find();
    // The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, "$HOME" replaced, or
    // "" when it is missing or not of a form the file may hold.
    static std::string FromUserDirs(const std::string& text, const std::string& home);
};

}  // namespace korvex
