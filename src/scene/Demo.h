#pragma once

#include <iosfwd>

namespace korvex {

class HeadlessRunner;

// Plays one demo match headless and prints its result line. Returns the exit code.
int RunHeadlessDemo(HeadlessRunner& runner, std::ostream& out);

}  // namespace korvex
