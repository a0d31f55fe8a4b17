#pragma once

#include <optional>
#include <string>
#include <string_view>

// Floating-point numbers as text, the same on every standard library (the browser toolchain's
// has no floating-point std::to_chars or std::from_chars), so that state lines and saved files
// read the same wherever the game runs.
namespace korvex::FloatText {

// The shortest text that reads back as exactly v, as std::to_chars(first, last, v) writes it:
// the fewest digits (the nearest of them to v when there is a choice), in fixed or scientific
// notation, whichever is shorter (fixed on a tie); "inf", "-inf", "nan" or "-nan" when v is not
// finite.
std::string Shortest(double v);
std::string Shortest(float v);

// The whole text as a double: an optional '-', digits with an optional '.' (at least one digit
// in all), an optional exponent ('e' or 'E', optional sign, digits). Nothing else is taken (no
// spaces, '+', hexadecimal, "inf" or "nan"); a value beyond the double's range (infinite, or
// zero from non-zero digits) is none either.
std::optional<double> Parse(std::string_view text);

}  // namespace korvex::FloatText
