/*
 * Plays a solo match through the headless runner by clicking its way in and then steering frame by
 * frame. Before each frame of the match the loop looks up the car, and Drive() turns the answer of
 * Steer() into a held or released pointer for that frame. Steer() remembers nothing between
 * frames: it reads the blocks and pickups afresh, rolls a fixed set of plans forward and returns
 * the direction of the best one. It reaches the blocks through GameManager::Instance, so the loop
 * keeps a RunningSceneScope open around it.
 */
#include "app/korvex/Demo.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <vector>

#include "arena/ArenaGeometry.h"
#include "arena/Block.h"
#include "arena/Pickup.h"
#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "driving/SinglePlayerController.h"
#include "match/GameManager.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {

namespace {

constexpr float kDegToRad = Mathf::kPi / 180.0f;
constexpr float kHorizon = 1.8f;  // seconds looked ahead
// 1.8 s in steps of 0.05 s gives 36 points per plan; at speed 20 they lie 1 unit apart.
constexpr float kStep = 0.05f;
constexpr float kCarRadius = 2.6f;
// Inner faces of the walls, with room for the car's half length.
constexpr float kCarHalfLength = 3.5f;
// Limits for the car's centre on x and z: 79 + 3.5 = 82.5 here and 1046 - 3.5 = 1042.5 below.
constexpr float kWallLow = ArenaGeometry::kWallInnerLow + kCarHalfLength;
constexpr float kWallHigh = ArenaGeometry::kWallInnerHigh - kCarHalfLength;
constexpr float kCentre = ArenaGeometry::kCentre;

struct Plan {
    float direction;  // held for `turnTime`, then straight
    float turnTime;
};

struct Goal {
    float x, z;
    float weight;  // > 0 attracts, < 0 repels
};

// The radius takes in the block and the car together, so the car can be tested as a point. The
// pointer is used only within one Steer() call.
struct Hazard {
    const Block* block;
    float radius;
};

// Room between the car's centre and the nearest block at game time `when`: negative means an
// overlap, and without hazards it is the largest float.
float Clearance(const std::vector<Hazard>& hazards, float x, float z, double when) {
    float best = std::numeric_limits<float>::max();
    for (const Hazard& h : hazards) {
        // Runs from 0 to 1 and back: at speed 1, time 1.25 gives 0.75, three quarters of the way
        // along and returning. The forecast holds only while the blocks are moved by this same
        // formula.
        const float f = Mathf::PingPong(static_cast<float>(when) * h.block->Speed(), 1);
        const Vec3 p = h.block->StartPos() + (h.block->EndPos() - h.block->StartPos()) * f;
        const float d = Mathf::Hypot(p.x - x, p.z - z) - h.radius;
        if (d < best) best = d;
    }
    return best;
}

}  // namespace

float DemoPilot::Steer(const SinglePlayerController& car) const {
    const Vec3 start = car.Xform().Position();
    const float heading = car.Xform().EulerAngles().y;
    const float speed = car.speed;
    const double now = scene_->GetTime().time;

    std::vector<Hazard> hazards;
    if (const GameManager* gm = GameManager::Instance) {
        for (const auto& h : gm->blocks) {
            const Block* b = h.Get();
            if (b == nullptr) continue;
            const Vec3 s = b->Xform().LocalScale();
            // Half the diagonal covers the block however it is tilted: sides 6, 6 and 7 have a
            // diagonal of 11, so r = 5.5 + 2.6 = 8.1.
            const float r = 0.5f * s.Magnitude() + kCarRadius;
            // Only blocks whose path comes near enough to matter this horizon.
            const Vec3 mid = (b->StartPos() + b->EndPos()) * 0.5f;
            // The car covers at most speed * 1.8 units, 36 at speed 20. A block is never farther
            // from mid than half its path, so adding the whole path leaves some to spare.
            const float reach = speed * kHorizon + r + Vec3::Distance(b->StartPos(), b->EndPos());
            if (Mathf::Hypot(mid.x - start.x, mid.z - start.z) < reach) hazards.push_back({b, r});
        }
    }

    std::vector<Goal> goals;
    for (const FuelController* f : scene_->FindComponents<FuelController>()) {
        const Vec3 p = f->Xform().Position();
        goals.push_back({p.x, p.z, 1.0f});
    }
    for (const SpeedControllers* s : scene_->FindComponents<SpeedControllers>()) {
        const Vec3 p = s->Xform().Position();
        // Any other tag is taken as a slowing pickup. Up to speed 22 neither kind matters, above
        // 22 the faster ones repel, and above 26 the slowing ones attract as well.
        const bool up = s->Object().tag == "SpeedIncrease";
        if (up && speed > 22) goals.push_back({p.x, p.z, -0.6f});
        if (!up && speed > 26) goals.push_back({p.x, p.z, 0.5f});
    }

    // Order matters, since an equal score does not replace an earlier plan: straight comes first,
    // then ever longer turns, left before right.
    static const Plan kPlans[] = {{0, 0},    {-1, 0.1f}, {1, 0.1f}, {-1, 0.3f},
                                  {1, 0.3f}, {-1, 0.6f}, {1, 0.6f}, {-1, 1.0f},
                                  {1, 1.0f}, {-1, 1.8f}, {1, 1.8f}};
    float bestScore = -std::numeric_limits<float>::max();
    float bestDirection = 0;
    for (const Plan& plan : kPlans) {
        float x = start.x, z = start.z, yaw = heading;
        float score = 0;
        float nearestGoal = std::numeric_limits<float>::max();
        bool crashed = false;
        // The small slack keeps rounding in the repeated additions from dropping the last step.
        for (float t = kStep; t <= kHorizon + 1e-4f; t += kStep) {
            // 150 degrees a second is 7.5 a step, so a 0.1 s turn changes the heading by 15
            // degrees and a 1.8 s turn by 270.
            if (t <= plan.turnTime + 1e-4f) yaw += plan.direction * 150.0f * kStep;
            x += Mathf::Sin(yaw * kDegToRad) * speed * kStep;
            z += Mathf::Cos(yaw * kDegToRad) * speed * kStep;
            const float wall = std::min({x - kWallLow, kWallHigh - x, z - kWallLow, kWallHigh - z});
            const float block = Clearance(hazards, x, z, now + t);
            // A crash at 0.5 s scores -995000 and one at 1.5 s -985000, replacing whatever the
            // plan had gathered so far.
            if (wall < 0 || block < 0) {
                // Crashing late is better than crashing soon, but never better than not crashing.
                score = -1e6f + t * 1e4f;
                crashed = true;
                break;
            }
            // Keep a little room where it costs nothing.
            score -= std::max(0.0f, 6.0f - std::min(wall, block)) * 2.0f;
            for (const Goal& g : goals) {
                const float d = Mathf::Hypot(g.x - x, g.z - z);
                // Counted at each step within 2 units, and worth more the sooner it comes: a
                // canister gives 350 at 0.5 s but 250 at 1.5 s.
                if (d < 2.0f) score += g.weight * (400.0f - 100.0f * t);
                if (g.weight > 0 && d < nearestGoal) nearestGoal = d;
            }
        }
        if (!crashed) {
            // Head for the nearest canister; with none in sight, for the middle of the arena.
            if (nearestGoal < std::numeric_limits<float>::max()) {
                // This is the closest approach anywhere along the path, not the distance from its
                // end.
                score -= nearestGoal;
            } else {
                score -= 0.2f * Mathf::Hypot(kCentre - x, kCentre - z);
            }
            // Prefer calm plans when they are as good.
            score -= plan.turnTime * 0.5f;
        }
        if (score > bestScore) {
            bestScore = score;
            bestDirection = plan.direction;
        }
    }
    // Only the direction for now is used; the next frame plans again from where the car then is.
    return bestDirection;
}

void DemoPilot::Drive(HeadlessRunner& runner, const SinglePlayerController& car) const {
    const float d = Steer(car);
    if (d > 0) {
        runner.HoldAt(0.75f);
    } else if (d < 0) {
        runner.HoldAt(0.25f);
    } else {
        runner.Release();
    }
}

int RunHeadlessDemo(HeadlessRunner& runner, std::ostream& out,
                    const std::function<bool()>& stopRequested) {
    Scene& scene = runner.GetScene();
    runner.Frames(2);
    // A first launch opens on the tutorial; leave it for the home screen as a player would.
    if (SceneObject* end = scene.Find("button_endTutorial")) {
        if (auto clicked = runner.Click(*end); !clicked) {
            out << "demo: cannot leave the tutorial: " << clicked.error() << "\n";
            return 1;
        }
        runner.Frames(1);
    }
    SceneObject* play = scene.Find("btn_PlaySolo");
    if (play == nullptr) {
        out << "demo: cannot start a solo match: no play button\n";
        return 1;
    }
    if (auto clicked = runner.Click(*play); !clicked) {
        out << "demo: cannot start a solo match: " << clicked.error() << "\n";
        return 1;
    }

    RunningSceneScope running(scene);  // the pilot reads the match manager between frames
    DemoPilot pilot(scene);
    float survived = 0;
    int score = 0;
    int canisters = 0;
    // Until a live car has been seen, its absence means the match has not begun; afterwards it
    // means the match is over.
    bool seenCar = false;
    // A long run still ends: ten minutes of game time at the most.
    const double limit = scene.GetTime().time + 600;
    bool timeUp = true;
    while (scene.GetTime().time < limit) {
        // An empty function, the default, is never called.
        if (stopRequested && stopRequested()) return 1;
        const auto* car = scene.FindComponent<SinglePlayerController>();
        if (car == nullptr || car->IsDead()) {
            if (seenCar) {
                timeUp = false;
                break;
            }
        } else {
            seenCar = true;
            // Copied while the car lives, because it may be gone once the match ends; the result
            // line reports the last values seen.
            survived = car->surviveTime;
            score = car->playerScore;
            canisters = car->totalGasCollected;
            pilot.Drive(runner, *car);
        }
        runner.Frames(1);
    }
    // Lets go of a pointer still held from the last steering, so it does not carry over into the
    // game-over screens.
    runner.Release();
    // Let the game-over sequence bring the home screen back.
    runner.Seconds(3.5);

    char line[128];
    std::snprintf(line, sizeof line, "demo: survived %.1f s, score %d, %d canisters%s\n",
                  static_cast<double>(survived), score, canisters,
                  timeUp ? " (time limit, still driving)" : "");
    out << line;
    return 0;
}

}  // namespace korvex
