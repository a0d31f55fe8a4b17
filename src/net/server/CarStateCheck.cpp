/*
 * Judges a car's stream against what a car could have done in the time its player has been in the
 * room. Check decodes the items, compares the speed and the velocity with TopSpeed, the position
 * with the arena, and the distance from the last accepted position with an allowance. That
 * allowance, reach_, grows with time and shrinks with movement, so a CarStateCheck belongs to one
 * car and has to see its states in order.
 */
#include "net/server/CarStateCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "net/protocol/ItemCodec.h"
#include "net/protocol/WireReader.h"

namespace korvex::net {

namespace {

constexpr int kCarTemplates = 46;

// The car's stream: view ID, score, rank, rank set, speed, fuel, name, paint, position,
// velocity estimate, rotation.
struct CarState {
    // Only the fields that are judged are kept; the others are read just to move past them.
    float speed = 0;
    Vec3 position;
    Vec3 estimate;
};

// Four significant digits keep the messages short: 12.3456 becomes 12.35.
std::string Format(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string Format(const Vec3& v) {
    return "(" + Format(v.x) + ", " + Format(v.y) + ", " + Format(v.z) + ")";
}

Vec3 ReadVec3(WireReader& r) {
    const float x = r.F32();
    const float y = r.F32();
    const float z = r.F32();
    return {x, y, z};
}

// The car's state, or false when the items are of another shape. The decoder has checked the
// block already (lengths, finite floats).
bool ReadCarState(ItemBlock items, CarState& out) {
    WireReader r(items.bytes);
    // The count of items: three ints, a flag, two floats, a string, an int, two vectors and a
    // rotation.
    if (r.U8() != 11) return false;
    auto tag = [&](ItemTag expected) { return static_cast<ItemTag>(r.U8()) == expected; };
    for (int i = 0; i < 3; ++i) {
        if (!tag(ItemTag::Int)) return false;
        r.U32();
    }
    // A flag has no bytes after its tag; the tag itself is the value.
    const auto flag = static_cast<ItemTag>(r.U8());
    if (flag != ItemTag::False && flag != ItemTag::True) return false;
    if (!tag(ItemTag::Float)) return false;
    out.speed = r.F32();
    if (!tag(ItemTag::Float)) return false;
    r.F32();
    if (!tag(ItemTag::String)) return false;
    r.Text("the name");
    if (!tag(ItemTag::Int)) return false;
    r.U32();
    if (!tag(ItemTag::Vec3)) return false;
    out.position = ReadVec3(r);
    if (!tag(ItemTag::Vec3)) return false;
    out.estimate = ReadVec3(r);
    if (!tag(ItemTag::Quat)) return false;
    for (int i = 0; i < 4; ++i)
        r.F32();
    // Bytes left over mean another shape too. On false, out may be half filled and must not be
    // used.
    return !r.Failed() && r.AtEnd();
}

// Squared as doubles, because the square of a large finite float would overflow a float.
double Length(const Vec3& v) {
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                     static_cast<double>(v.z) * v.z);
}

}  // namespace

bool CarStateCheck::IsCarTemplate(std::string_view name) {
    // One spelling per index: "7" is a template, "07" is not. Two digits at most also keep index
    // far from overflowing.
    if (name.empty() || name.size() > 2 || (name.size() == 2 && name[0] == '0')) return false;
    int index = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + (c - '0');
    }
    return index < kCarTemplates;
}

double CarStateCheck::TopSpeed(double secondsInRoom) {
    const double t = std::max(0.0, secondsInRoom);
    // One speed-up at the start and one more each period. At 10 s that is 6, and the result is 2 *
    // (15 + 5 + 18) = 76.
    const double speedUps = 1 + t / kSpeedStepPeriodS;
    return 2 * (kStartSpeed + t / kSpeedStepPeriodS + kSpeedUpStep * speedUps);
}

bool CarStateCheck::OnArena(const Vec3& p) {
    return p.x >= 0 && p.x <= kGridExtent && p.z >= 0 && p.z <= kGridExtent &&
           std::fabs(p.y) <= kHighest;
}

// The allowance starts full, so the first state may be a whole pause away from the spawn: 36 * 6 =
// 216 for a car made at 0 s.
CarStateCheck::CarStateCheck(const Vec3& spawn, double secondsInRoom)
    : last_(spawn), lastS_(secondsInRoom), reach_(TopSpeed(secondsInRoom) * kLongestPauseS) {}

std::string CarStateCheck::Check(ItemBlock items, double secondsInRoom) {
    CarState state;
    if (!ReadCarState(items, state)) return {};
    const double top = TopSpeed(secondsInRoom);
    const std::string in = " s in the room";
    if (state.speed > top)
        return "speed " + Format(state.speed) + ", more than a car reaches in " +
               Format(secondsInRoom) + in;
    if (Length(state.estimate) > top)
        return "a velocity of " + Format(Length(state.estimate)) + ", more than a car reaches in " +
               Format(secondsInRoom) + in;
    if (!OnArena(state.position)) return "position " + Format(state.position) + " is off the arena";
    // Time since the last state adds to the allowance, up to the cap. At 10 s the cap is 76 * 6 =
    // 456; a state 0.1 s after one that left 100 has 107.6 to spend, and moving 7 leaves 100.6.
    reach_ = std::min(top * kLongestPauseS, reach_ + top * std::max(0.0, secondsInRoom - lastS_));
    // Never set back, or the same stretch of time could be credited twice.
    lastS_ = std::max(lastS_, secondsInRoom);
    const double moved = Length(state.position - last_);
    if (moved > reach_)
        return "moved " + Format(moved) + " from " + Format(last_) + ", farther than a car can";
    // Reached only by an accepted state; after a refused one, the next move is still measured from
    // the last accepted position.
    reach_ -= moved;
    last_ = state.position;
    return {};
}

}  // namespace korvex::net
