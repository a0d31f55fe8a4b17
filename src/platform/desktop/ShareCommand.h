#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace korvex {

// The share command of the config file (share.command): words separated by spaces, '...' and
// "..." keep spaces in a word ("\" in double quotes keeps the next character). Nothing else is
// special: no variables, no globs, no shell. In each word "{file}" becomes the picture's path and
// "{text}" the shared text; without a "{file}" the path is added as the last argument.
class ShareCommand {
public:
    static Result<std::vector<std::string>> Split(std::string_view command);
    static std::vector<std::string> Expand(std::vector<std::string> words, const std::string& file,
                                           const std::string& text);
};

}  // namespace korvex
