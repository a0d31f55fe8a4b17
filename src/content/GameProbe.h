#pragma once

#include <string>

namespace korvex {

class Scene;

// The game's part of the automation `state` line: "screens":{...},"player":{...}|null.
std::string DescribeGameState(Scene& scene);

}  // namespace korvex
