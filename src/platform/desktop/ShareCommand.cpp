/*
 * Turns a command line into an argument list in two steps. Split cuts the string into words with a
 * small quote-aware scanner and fails on an open quote or when there are no words. Expand then
 * fills the placeholders inside the finished words, so spaces or quotes in a path or text can't
 * split an argument.
 */
#include "platform/desktop/ShareCommand.h"

namespace korvex {

Result<std::vector<std::string>> ShareCommand::Split(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (quote == '"' && c == '\\' && i + 1 < command.size()) {
                // The backslash is dropped and the next character kept, so \" doesn't close the
                // quote. As the last character of the command, a backslash is kept as it is.
                word += command[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set at the opening quote, so '' yields an empty word, and a'b c'd stays the one word
            // "ab cd".
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != 0) return Fail(std::string("a ") + quote + " quote is not closed");
    if (inWord) words.push_back(std::move(word));
    if (words.empty()) return Fail("the command is empty");
    return words;
}

std::vector<std::string> ShareCommand::Expand(std::vector<std::string> words,
                                              const std::string& file, const std::string& text) {
    constexpr std::string_view kFile = "{file}", kText = "{text}";
    bool named = false;
    for (std::string& w : words) {
        // One pass, so what is put in is never read again (a text holding "{file}" stays text).
        std::string out;
        for (std::size_t i = 0; i < w.size();) {
            if (w.compare(i, kFile.size(), kFile) == 0) {
                out += file;
                named = true;
                i += kFile.size();
            } else if (w.compare(i, kText.size(), kText) == 0) {
                out += text;
                i += kText.size();
            } else {
                out += w[i++];
            }
        }
        w = std::move(out);
    }
    // Only {file} sets the flag; a command with just {text} still gets the path appended.
    if (!named) words.push_back(file);
    return words;
}

}  // namespace korvex
