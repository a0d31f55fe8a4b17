#include "core/services/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvex::FloatText {

namespace {

// A positive decimal: digits (no leading zero) times ten to the power of exponent, the exponent
// of the first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The positive finite v rounded to n significant digits (the C library rounds the exact binary
// value, ties to even).
Decimal Rounded(double v, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, v);
    Decimal d;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

std::string Scientific(const Decimal& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + exp;
}

template <class T>
T Read(const std::string& text);
template <>
double Read<double>(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
template <>
float Read<float>(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

// The next decimal of the same number of digits above (+1) or below (-1) d.
Decimal Step(Decimal d, int direction) {
    std::string& s = d.digits;
    if (direction > 0) {
        int i = static_cast<int>(s.size()) - 1;
        for (; i >= 0 && s[i] == '9'; --i)
            s[i] = '0';
        if (i >= 0) {
            ++s[i];
        } else {
            s.insert(s.begin(), '1');  // 99..9 up to 100..0
            s.pop_back();
            ++d.exponent;
        }
    } else {
        int i = static_cast<int>(s.size()) - 1;
        for (; i >= 0 && s[i] == '0'; --i)
            s[i] = '9';
        --s[i];  // the first digit is never 0
        if (s[0] == '0') {
            s.erase(s.begin());  // 100..0 down to 99..9, one decade lower
            s.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

// The shortest decimal that reads back as the positive finite v: at each length the nearest
// decimal; when it does not read back, the one on the other side of v is the only other
// candidate of that length (the rounding interval is lopsided at powers of two).
template <class T>
Decimal ShortestDecimal(T v, int maxDigits) {
    for (int n = 1; n < maxDigits; ++n) {
        const Decimal nearest = Rounded(static_cast<double>(v), n);
        const T back = Read<T>(Scientific(nearest));
        if (back == v) return nearest;
        const Decimal other = Step(nearest, back < v ? +1 : -1);
        if (Read<T>(Scientific(other)) == v) return other;
    }
    return Rounded(static_cast<double>(v), maxDigits);
}

template <class T>
std::string ShortestText(T v, int maxDigits) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(v) ? "-" : "";
    if (v == 0) return sign + "0";
    const Decimal d = ShortestDecimal(std::fabs(v), maxDigits);
    const std::string scientific = Scientific(d);
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    // The fixed form's length: the whole number, or the digits around a point, or "0.00ddd".
    const int fixedLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
    if (fixedLength > static_cast<int>(scientific.size())) return sign + scientific;
    if (e >= n - 1) {
        // A whole number is written exactly, not as the digits padded with zeros.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(v)));
        return sign + buf;
    }
    if (e >= 0) return sign + d.digits.substr(0, e + 1) + "." + d.digits.substr(e + 1);
    return sign + "0." + std::string(-e - 1, '0') + d.digits;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string Shortest(double v) {
    return ShortestText(v, 17);
}

std::string Shortest(float v) {
    return ShortestText(v, 9);
}

std::optional<double> Parse(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    bool digits = false;
    bool nonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        digits = true;
        nonZero = nonZero || text[i] != '0';
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            digits = true;
            nonZero = nonZero || text[i] != '0';
        }
    }
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    }
    if (i != text.size()) return std::nullopt;
    const double v = std::strtod(std::string(text).c_str(), nullptr);
    if (std::isinf(v) || (v == 0 && nonZero)) return std::nullopt;
    return v;
}

}  // namespace korvex::FloatText
