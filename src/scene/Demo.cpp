/*
 * Runs the headless runner for three seconds, then prints the scene's frame count and returns 0.
 */
#include "scene/Demo.h"

#include <ostream>

#include "platform/headless/HeadlessRunner.h"

namespace korvex {

int RunHeadlessDemo(HeadlessRunner& runner, std::ostream& out) {
    runner.Seconds(3);
    out << "demo: ran " << runner.GetScene().GetTime().frameCount << " frames\n";
    return 0;
}

}  // namespace korvex
