#pragma once

#include <string>

namespace korvex::Format {

// Fixed point with `decimals` digits, halves rounded away from zero: Fixed(15, 1) is "15.0".
std::string Fixed(double value, int decimals);
// General format of a float: up to seven significant digits, no trailing zeros
// (3.75, 100, 0.25, 1.234568E+07).
std::string General(float value);

}  // namespace korvex::Format
