/*
 * Turns numbers into text with fixed decimals or up to seven significant digits, spelling out NaN
 * and the infinities.
 */
#include "core/services/Format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace korvex::Format {

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    double scale = std::pow(10.0, decimals);
    // Rounded here because printf takes an exact half to the even digit: 0.125 with two decimals
    // gives 0.13, not 0.12.
    double rounded = std::round(value * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string s = buf;
    // -0.04 with one decimal prints as "-0.0"; a string of only zeros loses its minus.
    if (s.rfind("-", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);  // no "-0.0"
    return s;
}

std::string General(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    std::string s = buf;
    // %G gives "1.234568E+07"; the exponent keeps at least two digits as in the general format.
    auto e = s.find('E');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e);
    // Unlike Fixed, negative zero keeps its sign.
    if (s == "-0") return "-0";
    return mantissa + exponent;
}

}  // namespace korvex::Format
