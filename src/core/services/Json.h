#pragma once

#include <string>
#include <string_view>

namespace korvex::Json {

// A JSON string literal (quotes included); invalid UTF-8 bytes come out as U+FFFD.
std::string Quote(std::string_view s);
// Shortest text that reads back as the same float ("15", "3.75", "0.1").
std::string Number(float v);
std::string Number(double v);
inline std::string Bool(bool b) {
    return b ? "true" : "false";
}

}  // namespace korvex::Json
