#pragma once

#include <vector>

#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

class Camera;

// How the player's car feels in motion, all of it in the picture alone: tyre marks and dust
// behind a drifting car, speed lines and a wider view at high speed, a short shake of the view
// when a car explodes nearby. It reads the car the arena follows and changes nothing the game
// knows: its own pooled objects and the cameras' render-only shake and widening.
class MotionEffects : public Behaviour {
public:
    static constexpr InstanceSlot<MotionEffects> Instance{};

    struct Piece {
        Handle<SceneObject> object;
        MaterialPtr material;  // its own, so that it fades on its own
        float age = 1e9f;
        Vec3 drift;  // a dust puff's drift, a speed line's place in the view
        bool shown = false;
    };
    std::vector<Piece> skidMarks;
    std::vector<Piece> dust;
    std::vector<Piece> speedLines;

    void OnCreate() override;
    void OnDestroy() override;
    void LateTick() override;

    // An explosion at `at`: the view shakes, the harder the nearer the follow camera.
    void Shake(const Vec3& at);
    float ShakeLeft() const { return shake_; }

    static constexpr float kSkidLife = 4;
    static constexpr float kDustLife = 0.9f;

private:
    void Show(Piece& p, bool shown);
    void LayMarks(SceneObject& car, const std::vector<Handle<SceneObject>>& wheels, float dt,
                  bool drifting);
    void MoveDust(float dt);
    void MoveSpeedLines(const Camera* camera, float speed, float dt);
    void FeelCameras(float speed, float dt);

    Vec3 lastMark_[2];
    bool marking_[2] = {false, false};
    float dustTimer_ = 0;
    std::size_t nextMark_ = 0, nextDust_ = 0;
    float shake_ = 0, shakeStrength_ = 0, shakeClock_ = 0;
    float widening_ = 0;
    // The follow camera's rig, kept when the car has gone so that its explosion shakes it.
    Handle<SceneObject> rig_;
    std::vector<Camera*> cameras_;
    const SceneObject* camerasOf_ = nullptr;
};

// A pooled pickup effect's sparkle: its first part (a ring) widens and fades, the others fly out
// and up, shrinking, over the effect's second of life. It plays each time its object is
// switched on, in the picture alone.
class PickupSparkle : public Behaviour {
public:
    float duration = 0.8f;
    float spread = 2.8f;  // how far the sparks fly
    int sparks = -1;      // how many parts after the ring are sparks; -1: all of them

    void OnCreate() override;
    void OnEnable() override;
    void Tick() override;

private:
    struct Part {
        Handle<SceneObject> object;
        Vec3 place, scale;
    };
    std::vector<Part> parts_;
    MaterialPtr ring_;
    Color ringColor_;
    float age_ = 0;
};

}  // namespace korvex
