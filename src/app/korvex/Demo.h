#pragma once

#include <functional>
#include <iosfwd>

namespace korvex {

class HeadlessRunner;
class Scene;
class SinglePlayerController;

// Plays one demo match headless and prints its result line. Returns the exit code; stops
// early (code 1, no result line) once stopRequested says so.
int RunHeadlessDemo(HeadlessRunner& runner, std::ostream& out,
                    const std::function<bool()>& stopRequested = {});

// A simple pilot for the solo car: it tries a handful of short steering plans, drops those that
// run into a wall or a block, and keeps the one that gets closest to a fuel canister.
class DemoPilot {
public:
    explicit DemoPilot(Scene& scene) : scene_(&scene) {}
    // -1 (left), 0 (straight) or +1 (right) for this frame.
    float Steer(const SinglePlayerController& car) const;
    // Holds the pointer on the chosen half of the screen, or lets go.
    void Drive(HeadlessRunner& runner, const SinglePlayerController& car) const;

private:
    Scene* scene_;
};

}  // namespace korvex
