/*
 * Gives the player's driving its visible feel: tyre marks, dust, camera shake, a widening view and
 * speed lines, plus the burst shown by a pickup. Each frame LateTick finds the player's car
 * through the grid, reads its speed and body angle, and passes them to the steps that move the
 * pooled pieces. Shake only records a strength and a time, which FeelCameras then plays out. The
 * camera step must run before the speed lines, since it refreshes the camera list from which their
 * view is chosen.
 */
#include "content/MotionEffects.h"

#include <algorithm>
#include <cmath>

#include "arena/GridManager.h"
#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "driving/PlayerCar.h"
#include "core/math/Mathf.h"

namespace korvex {

namespace {

constexpr float kMarkStep = 0.9f;      // a tyre mark is laid each time a wheel moves this far
constexpr float kMarkWidth = 0.32f;
constexpr float kMarkHeight = 0.02f;   // over the floor, under the blob shadows
constexpr float kDriftFrom = 14;       // degrees of the body's yaw: a drift from here on
constexpr float kDustEvery = 0.07f;    // seconds between puffs while drifting
constexpr float kShakeLength = 0.45f;  // seconds
constexpr float kShakeReach = 80;      // an explosion farther than this shakes nothing
constexpr float kShakeMetres = 0.55f;  // at the car itself
// The view widens from this speed on, by up to this many degrees.
constexpr float kWidenFrom = 21, kWidenSpan = 24, kWidenMost = 9;
constexpr float kLinesFrom = 23, kLinesSpan = 16;

// Brings an angle into -180 up to but not including 180: 350 becomes -10, and -190 becomes 170.
// fmod keeps the sign of its input, hence the correction for negative results.
float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360;
    return degrees - 180;
}

void SetAlpha(const MaterialPtr& m, float alpha) {
    Color c = m->GetColor();
    c.a = alpha;
    m->SetColor(c);
}

// A repeatable spread of speed lines round the view axis, piece by piece.
Vec3 LinePlace(std::size_t i, float round) {
    // 2.39996 radians is the golden angle, which keeps successive lines from bunching up; each new
    // round turns the whole pattern.
    const float a = static_cast<float>(i) * 2.39996f + round * 1.7f;
    // The radius stays from 4.2 up to 6.8, so the middle of the view is left clear.
    const float r = 4.2f + 2.6f * std::fmod(static_cast<float>(i) * 0.618f + round * 0.37f, 1.0f);
    return {r * Mathf::Cos(a) * 1.5f, r * Mathf::Sin(a), 0};
}

}  // namespace

void MotionEffects::OnCreate() {
    PublishInstance(this);
}

void MotionEffects::OnDestroy() {
    RetractInstance(this);
}

void MotionEffects::Show(Piece& p, bool shown) {
    // Callers ask for a state every frame; only a change reaches SetActive.
    if (p.shown == shown) return;
    p.shown = shown;
    if (SceneObject* o = p.object.Get()) o->SetActive(shown);
}

void MotionEffects::Shake(const Vec3& at) {
    const SceneObject* rig = rig_.Get();
    if (rig == nullptr || !rig->ActiveInHierarchy()) return;
    // Falls off evenly with distance from the rig: 1 at the rig itself, 0.5 at 40, nothing from 80
    // on.
    const float strength = 1 - Vec3::Distance(rig->Xform().Position(), at) / kShakeReach;
    if (strength <= 0) return;
    // A new blast takes over only if it beats what is left of the running one. With a strength of
    // 0.8 and half the time gone, 0.4 is left: a blast of 0.5 restarts the shake, one of 0.3 is
    // ignored.
    if (shake_ <= 0 || strength > shakeStrength_ * shake_ / kShakeLength) {
        shakeStrength_ = strength;
        shake_ = kShakeLength;
    }
}

void MotionEffects::LateTick() {
    const float dt = GetTime().deltaTime;
    const GridManager* grid = GridManager::Instance;
    SceneObject* car = grid != nullptr ? grid->player.Get() : nullptr;
    PlayerCar* driver = car != nullptr ? car->GetComponent<PlayerCar>() : nullptr;
    // A car that is switched off, or whose driver is disabled, counts as standing still: no marks,
    // no lines, and the view eases back.
    const bool live = driver != nullptr && driver->IsEnabled() && car->ActiveInHierarchy();
    float speed = 0;
    bool drifting = false;
    if (live) {
        speed = driver->speed;
        // The angle is the body's yaw relative to the car's root, wrapped so that 350 counts as 10
        // degrees and not as a drift.
        if (const SceneObject* base = driver->carBase.Get())
            drifting = std::abs(Wrap(base->Xform().LocalEulerAngles().y)) > kDriftFrom;
        LayMarks(*car, driver->wheels, dt, drifting && speed > 0);
    } else {
        // Ends both trails, so the next drift does not draw a mark across the gap.
        marking_[0] = marking_[1] = false;
    }
    // Runs even without a live car, so marks already laid still fade out.
    for (Piece& p : skidMarks) {
        p.age += dt;
        if (p.age >= kSkidLife) {
            Show(p, false);
        } else if (p.shown) {
            SetAlpha(p.material, 0.42f * (1 - p.age / kSkidLife));
        }
    }
    MoveDust(dt);
    // The last rig is kept when there is no driver, so a shake can run out and the widening can
    // return to zero.
    if (driver != nullptr && driver->cameraHolder) rig_ = driver->cameraHolder;
    FeelCameras(live ? speed : 0, dt);
    const Camera* view = nullptr;
    for (const Camera* c : cameras_) {
        if (c->IsEnabled() && c->Object().ActiveInHierarchy()) view = c;
    }
    MoveSpeedLines(view, live ? speed : 0, dt);
}

void MotionEffects::LayMarks(SceneObject& car, const std::vector<Handle<SceneObject>>& wheels,
                             float dt, bool drifting) {
    // Time gathers only while drifting, but a puff waits for the next mark to be laid, so puffs
    // can come further apart than kDustEvery.
    if (drifting) dustTimer_ += dt;
    for (int side = 0; side < 2; ++side) {
        const std::size_t index = static_cast<std::size_t>(2 + side);  // the rear wheels
        const SceneObject* wheel = index < wheels.size() ? wheels[index].Get() : nullptr;
        if (wheel == nullptr || !drifting || skidMarks.empty()) {
            marking_[side] = false;
            continue;
        }
        Vec3 at = wheel->Xform().Position();
        at.y = kMarkHeight;
        // The first frame of a drift only notes where the wheel is; a mark needs two points.
        if (!marking_[side]) {
            marking_[side] = true;
            lastMark_[side] = at;
            continue;
        }
        const Vec3 step = at - lastMark_[side];
        const float length = step.Magnitude();
        // lastMark_ stays put until the wheel is far enough away, so short steps add up. This also
        // keeps the division by length below away from zero.
        if (length < kMarkStep) continue;
        // The pool is used as a ring: when every piece is taken, the next one in turn is moved to
        // the new place.
        Piece& mark = skidMarks[nextMark_];
        nextMark_ = (nextMark_ + 1) % skidMarks.size();
        if (SceneObject* o = mark.object.Get()) {
            Transform& t = o->Xform();
            t.SetPosition((at + lastMark_[side]) * 0.5f);
            t.SetRotation(Quat::LookRotation(step / length));
            // One piece spans the whole step, however long, and the extra 0.05 makes neighbours
            // overlap so the trail shows no gaps.
            t.SetLocalScale({kMarkWidth, 1, length + 0.05f});
        }
        mark.age = 0;
        SetAlpha(mark.material, 0.42f);
        Show(mark, true);
        lastMark_[side] = at;
        if (dustTimer_ >= kDustEvery && !dust.empty()) {
            // Resetting here also limits a call to one puff when both wheels lay a mark in the
            // same frame.
            dustTimer_ = 0;
            Piece& puff = dust[nextDust_];
            nextDust_ = (nextDust_ + 1) % dust.size();
            // Size and alpha are left to MoveDust, which LateTick runs straight after this method.
            puff.age = 0;
            // Thrown out behind and to the side the tail swings to.
            const Vec3 back = car.Xform().Forward() * -1.5f;
            puff.drift = Vec3{back.x, 0.8f, back.z} + car.Xform().Right() * (side == 0 ? -0.8f : 0.8f);
            if (SceneObject* o = puff.object.Get()) o->Xform().SetPosition(at + Vec3{0, 0.3f, 0});
            Show(puff, true);
        }
    }
}

void MotionEffects::MoveDust(float dt) {
    for (Piece& p : dust) {
        if (!p.shown) continue;
        p.age += dt;
        // Goes from 0 to 1 over the puff's life. Halfway the size is 1.3 and the alpha 0.06, a
        // quarter of the start, so the puff thins out faster than it grows.
        const float k = p.age / kDustLife;
        if (k >= 1) {
            Show(p, false);
            continue;
        }
        if (SceneObject* o = p.object.Get()) {
            Transform& t = o->Xform();
            t.SetPosition(t.Position() + p.drift * dt);
            const float size = 0.5f + 1.6f * k;
            t.SetLocalScale({size, size * 0.7f, size});
        }
        SetAlpha(p.material, 0.24f * (1 - k) * (1 - k));
    }
}

void MotionEffects::FeelCameras(float speed, float dt) {
    SceneObject* rig = rig_.Get();
    // The search through the children is done only when the rig changes; a camera added to the
    // same rig later is not picked up.
    if (rig != camerasOf_) {
        cameras_.clear();
        if (rig != nullptr) rig->GetComponentsInChildren(cameras_, true);
        camerasOf_ = rig;
    }
    // At speed 33 this is half of the span, 4.5 degrees; from 45 on it stays at 9. The step below
    // is capped at the full difference, so a long frame cannot overshoot.
    const float target = std::clamp((speed - kWidenFrom) / kWidenSpan, 0.0f, 1.0f) * kWidenMost;
    // Eased toward the speed's widening, so that a speed-up opens the view over a moment.
    widening_ += (target - widening_) * std::min(1.0f, dt * 2.5f);
    Vec3 offset = Vec3::Zero();
    if (shake_ > 0) {
        shake_ = std::max(0.0f, shake_ - dt);
        shakeClock_ += dt;
        const float k = shake_ / kShakeLength;
        // The square makes the shake die away quickly: halfway through, a quarter of the reach is
        // left. The unequal rates and phases below keep the three axes from swinging together.
        const float a = kShakeMetres * shakeStrength_ * k * k;
        offset = {a * Mathf::Sin(shakeClock_ * 71.0f), a * Mathf::Sin(shakeClock_ * 53.0f + 1.3f),
                  a * 0.5f * Mathf::Sin(shakeClock_ * 61.0f + 2.1f)};
    }
    // Written to inactive views too, so switching views keeps the same feel, and written when the
    // shake is over, so the offset returns to zero.
    for (Camera* c : cameras_) {
        c->renderShake = offset;
        c->renderWidening = widening_;
    }
}

void MotionEffects::MoveSpeedLines(const Camera* camera, float speed, float dt) {
    // Sets how clearly the lines show: 0 up to speed 23, 0.5 at 31, full from 39.
    const float strength = std::clamp((speed - kLinesFrom) / kLinesSpan, 0.0f, 1.0f);
    for (std::size_t i = 0; i < speedLines.size(); ++i) {
        Piece& p = speedLines[i];
        if (camera == nullptr || strength <= 0) {
            Show(p, false);
            continue;
        }
        // Each line streams toward the camera along the view; past it, it starts again far ahead
        // at another place round the axis.
        if (!p.shown) p.drift = LinePlace(i, p.age) + Vec3{0, 0, 12 + static_cast<float>(i % 7) * 5};
        // Here drift is a place relative to the camera: x and y across the view, z the distance
        // ahead. At speed 39 a line closes 105.8 per second, so the run from 40 to 1.5 takes about
        // 0.36 seconds.
        p.drift.z -= (speed * 2.2f + 20) * dt;
        if (p.drift.z < 1.5f) {
            // For speed lines age counts rounds, not seconds; it feeds LinePlace so that each pass
            // takes another place.
            p.age += 1;
            p.drift = LinePlace(i, p.age) + Vec3{0, 0, 40};
        }
        const Transform& view = camera->Xform();
        const Vec3 forward = view.Forward();
        SceneObject* o = p.object.Get();
        if (o == nullptr) continue;
        Transform& t = o->Xform();
        t.SetPosition(view.Position() + view.Right() * p.drift.x + view.Up() * p.drift.y +
                      forward * p.drift.z);
        t.SetRotation(view.Rotation());
        // Fading in far ahead and out as it passes.
        const float fade = std::clamp((40 - p.drift.z) / 10, 0.0f, 1.0f) *
                           std::clamp((p.drift.z - 1.5f) / 4, 0.0f, 1.0f);
        // The fade is zero at 40, where a line restarts, and at 1.5, where it leaves, so the jump
        // between them is not seen.
        SetAlpha(p.material, 0.45f * strength * fade);
        Show(p, true);
    }
}

void PickupSparkle::OnCreate() {
    for (Transform* child : Xform().Children()) {
        // The first child is the ring and the sparks follow, so a count of 6 takes seven children;
        // a negative count takes them all. Their places and scales are kept as the base for every
        // replay.
        if (sparks >= 0 && parts_.size() > static_cast<std::size_t>(sparks)) break;
        parts_.push_back({Handle<SceneObject>(child->Object()), child->LocalPosition(),
                          child->LocalScale()});
    }
    if (!parts_.empty()) {
        if (auto* r = parts_.front().object->GetComponent<Renderer>(); r && !r->Materials().empty()) {
            ring_ = r->Materials().front();
            // Kept as the base colour, because Tick overwrites the material's own.
            ringColor_ = ring_->GetColor();
        }
    }
}

void PickupSparkle::OnEnable() {
    age_ = 0;
    // Puts the parts in their opening pose at once, so a replay does not begin with the end of the
    // last one.
    Tick();
}

void PickupSparkle::Tick() {
    // Read before the age advances, so the first call shows the very start. It stops at 1, where
    // the sparks have no size and the ring is clear.
    const float k = std::min(age_ / duration, 1.0f);
    age_ += GetTime().deltaTime;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        SceneObject* o = parts_[i].object.Get();
        if (o == nullptr) continue;
        Transform& t = o->Xform();
        if (i == 0) {
            // The ring grows from 0.6 to 2 times its own scale.
            t.SetLocalScale(parts_[i].scale * (0.6f + 1.4f * k));
            continue;
        }
        // Out from the middle and up, slowing, shrinking away.
        Vec3 out = parts_[i].place;
        out.y = 0;
        // Fast at first, then slowing: halfway through the time, the sparks have covered 0.75 of
        // the way and risen 1.2 of 1.6.
        const float ease = 1 - (1 - k) * (1 - k);
        t.SetLocalPosition(parts_[i].place + out * (spread * ease) + Vec3{0, 1.6f * ease, 0});
        t.SetLocalScale(parts_[i].scale * (1 - k));
    }
    if (ring_) {
        Color c = ringColor_;
        // Scaled from the stored colour; fading the current one would compound from frame to
        // frame.
        c.a *= 1 - k;
        ring_->SetColor(c);
    }
}

}  // namespace korvex
