// The trigger pass against a brute-force reference on random scenes: every frame, every pair of
// live colliders is tested in double precision from the transforms' local data (never through
// the engine's cached matrices, so the reference cannot hide a change the pass missed), and the
// contact calls the behaviours receive must be exactly the reference's, in its order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Scene.h"

namespace korvex {
namespace {

// One contact call as a behaviour heard it. The receiver is an object id and the other side a
// collider order, two separate numberings that must not be compared with each other.
struct Heard {
    std::uint64_t receiver;  // object id
    std::uint64_t other;     // collider order
    bool began;
    bool operator==(const Heard&) const = default;
};

// Writes each call into a log it does not own, so the log must outlive the scene. Spawn gives one
// to each object it makes, with or without a collider.
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<Heard>& log) : log_(&log) {}
    void OnTriggerContact(BoxCollider& other) override {
        log_->push_back({Object().Id(), other.Order(), true});
    }
    void OnTriggerEnd(BoxCollider& other) override {
        log_->push_back({Object().Id(), other.Order(), false});
    }

private:
    std::vector<Heard>* log_;
};

// ---- the reference, in double precision ----

using D3 = std::array<double, 3>;

double Dot(const D3& a, const D3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
D3 Cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Affine map: columns c[0..2] and translation t.
struct Affine {
    D3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    D3 t = {0, 0, 0};

    // Adds the columns, weighted by the point's coordinates, to the translation.
    D3 Apply(const D3& p) const {
        D3 r = t;
        for (int k = 0; k < 3; ++k) {
            for (int d = 0; d < 3; ++d)
                r[d] += c[k][d] * p[k];
        }
        return r;
    }
    // The local map acts first and this one second. Each local column goes through the linear part
    // alone, while the local translation is a point and so also picks up this translation.
    Affine Then(const Affine& local) const {  // this * local
        Affine r;
        for (int k = 0; k < 3; ++k) {
            for (int d = 0; d < 3; ++d)
                r.c[k][d] =
                    c[0][d] * local.c[k][0] + c[1][d] * local.c[k][1] + c[2][d] * local.c[k][2];
        }
        r.t = Apply(local.t);
        return r;
    }
};

// Builds translation * rotation * scale from the local values. The quaternion is taken to be of
// unit length, as it is not normalised here.
Affine LocalOf(const Transform& t) {
    const Quat& q = t.LocalRotation();
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // These are the images of the x, y and z axes. A quarter turn about y has y = w = 0.7071, so
    // the first column comes out as (0, 0, -1).
    const D3 cols[3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                        {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                        {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    const double s[3] = {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z};
    Affine a;
    for (int k = 0; k < 3; ++k) {
        // Scaling whole columns applies the scale before the rotation, along the box's own axes.
        for (int d = 0; d < 3; ++d)
            a.c[k][d] = cols[k][d] * s[k];
    }
    a.t = {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z};
    return a;
}

// Climbs to the root and multiplies each parent on the left, afresh on each call, so no stored
// matrix can take part.
Affine WorldOf(const Transform& t) {
    const Affine local = LocalOf(t);
    return t.Parent() == nullptr ? local : WorldOf(*t.Parent()).Then(local);
}

// An oriented box in world space. It is valid for one frame's poses only and is rebuilt by
// Compute; root tells whether two boxes belong to the same hierarchy.
struct RefBox {
    const BoxCollider* collider;
    const Transform* root;
    D3 centre, axis[3], half;
    D3 lo, hi;  // bounds
};

// Takes the world columns as box axes, which holds only if they are perpendicular. That is why the
// random scenes avoid uneven scale on anything with children.
RefBox BoxOf(const BoxCollider& c) {
    const Transform& t = c.Object().Xform();
    const Affine w = WorldOf(t);
    RefBox b{&c, &t, {}, {}, {}, {}, {}};
    while (b.root->Parent() != nullptr)
        b.root = b.root->Parent();
    b.centre = w.Apply({c.center.x, c.center.y, c.center.z});
    const double size[3] = {c.size.x, c.size.y, c.size.z};
    for (int k = 0; k < 3; ++k) {
        const double len = std::sqrt(Dot(w.c[k], w.c[k]));
        // A column's length is the world scale along that axis. At zero scale there is no
        // direction to normalise, so the plain unit axis stands in and the half size becomes 0.
        for (int d = 0; d < 3; ++d)
            b.axis[k][d] = len > 0 ? w.c[k][d] / len : (d == k ? 1 : 0);
        // A size of 4 at scale 0.5 gives a half size of 1. The absolute value keeps it from going
        // negative if the size is.
        b.half[k] = std::fabs(0.5 * size[k]) * len;
    }
    for (int d = 0; d < 3; ++d) {
        double e = 0;
        // Sums how far each box axis reaches along world axis d. A square box of half size 1
        // turned by 45 degrees reaches 0.707 + 0.707 = 1.414.
        for (int k = 0; k < 3; ++k)
            e += std::fabs(b.axis[k][d]) * b.half[k];
        b.lo[d] = b.centre[d] - e;
        b.hi[d] = b.centre[d] + e;
    }
    return b;
}

// Largest gap along the 15 separating axis candidates: > 0 apart, <= 0 overlapping.
double Separation(const RefBox& a, const RefBox& b) {
    const D3 t = {b.centre[0] - a.centre[0], b.centre[1] - a.centre[1], b.centre[2] - a.centre[2]};
    double best = -1e300;
    auto axis = [&](const D3& l) {
        const double len = std::sqrt(Dot(l, l));
        // The cross product of parallel edges is almost zero and has no usable direction. Dividing
        // by its length would turn rounding noise into a gap, and the face axes already cover this
        // case.
        if (len < 1e-9) return;
        double r = 0;
        for (int k = 0; k < 3; ++k)
            r +=
                a.half[k] * std::fabs(Dot(a.axis[k], l)) + b.half[k] * std::fabs(Dot(b.axis[k], l));
        // Distance between the centres along l, less both boxes' reach. With centres 5 apart and
        // half sizes of 2 each the gap is 1; at 3 apart it is -1. Cross products are not unit
        // vectors, so dividing by len puts the gaps on one scale.
        best = std::max(best, (std::fabs(Dot(t, l)) - r) / len);
    };
    for (int k = 0; k < 3; ++k) {
        axis(a.axis[k]);
        axis(b.axis[k]);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            axis(Cross(a.axis[i], b.axis[j]));
    }
    return best;
}

// How close to touching a pair may be and still fall either way in float arithmetic.
double Tolerance(const RefBox& a, const RefBox& b) {
    double reach = 0, size = 0;
    for (int d = 0; d < 3; ++d) {
        reach = std::max({reach, std::fabs(a.centre[d]), std::fabs(b.centre[d])});
        size += a.half[d] + b.half[d];
    }
    // Float spacing grows with distance from the origin, so the margin does too. For a largest
    // coordinate of 2200 and half sizes adding up to 10 it is 0.0001 + 0.00088 + 0.00002 = 0.001.
    return 1e-4 + 4e-7 * reach + 2e-6 * size;
}

// The lower order always goes in lo, so a pair has one key whichever collider comes first. The
// default comparison looks at lo and then hi, which is the order the contact calls are expected
// in.
struct PairKey {
    std::uint64_t lo, hi;  // collider orders
    auto operator<=>(const PairKey&) const = default;
};

struct Reference {
    std::vector<PairKey> pairs;  // sorted
    std::vector<PairKey> near;   // sorted: could go either way
};

// Tests each pair of enabled colliders on active objects. The caller owns boxes, which is cleared
// and refilled here so that its storage is reused from frame to frame.
Reference Compute(const Scene& scene, std::vector<RefBox>& boxes) {
    boxes.clear();
    for (BoxCollider* c : scene.FindComponents<BoxCollider>(true)) {
        if (c->IsEnabled() && c->Object().ActiveInHierarchy()) boxes.push_back(BoxOf(*c));
    }
    Reference r;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const RefBox &a = boxes[i], &b = boxes[j];
            // A pair needs at least one trigger, and its colliders must come from different
            // hierarchies.
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (a.root == b.root) continue;
            const double tol = Tolerance(a, b);
            bool apart = false;
            // The bounds test is a cheap way out before the 15 axes. It leaves the tolerance as
            // slack so that a pair close to touching still gets as far as the near list.
            for (int d = 0; d < 3; ++d)
                apart = apart || a.lo[d] > b.hi[d] + tol || b.lo[d] > a.hi[d] + tol;
            if (apart) continue;
            const double sep = Separation(a, b);
            PairKey k{std::min(a.collider->Order(), b.collider->Order()),
                      std::max(a.collider->Order(), b.collider->Order())};
            // The two lists overlap: a separation of -0.00005 puts the pair in both, and one of
            // 0.00005 puts it in near alone.
            if (std::fabs(sep) <= tol) r.near.push_back(k);
            if (sep <= 0) r.pairs.push_back(k);
        }
    }
    // Expected takes set differences of these pairs, which needs them sorted.
    std::sort(r.pairs.begin(), r.pairs.end());
    std::sort(r.near.begin(), r.near.end());
    return r;
}

// ---- random scenes ----

struct Shape {
    bool spread;      // over about two grid wraps instead of a small arena
    bool farAway;     // some boxes leap thousands of units
    bool walls;       // some boxes far wider than a grid cell
    bool readPoses;   // something reads world poses between frames, as a renderer does
    bool wideMovers;  // moving boxes about as wide as the grid margin
};

class RandomScene {
public:
    // One generator feeds every choice, so within one build a seed gives the same scene and the
    // same changes again. Adding, removing or moving a draw changes all that follow it.
    RandomScene(std::uint32_t seed, Shape shape) : rng_(seed), shape_(shape) {
        const int roots = Int(10, 30);
        for (int i = 0; i < roots; ++i)
            Spawn(nullptr, 0);
    }

    std::vector<Heard> log;  // outlives the scene, whose teardown still reports contacts
    Scene scene;
    std::vector<const BoxCollider*> dying;  // destroyed on their own this frame, in that order

    // Changes for the next frame: movers move, the rest now and then.
    void Act() {
        dying.clear();
        // Works on a snapshot, because changes made in the loop must not disturb the walk over the
        // scene's objects.
        std::vector<SceneObject*> all;
        for (const auto& o : scene.Objects()) {
            if (!o->IsDestroyRequested()) all.push_back(o.get());
        }
        for (SceneObject* o : all) {
            if (o->IsDestroyRequested()) continue;  // its root went earlier in this loop
            // Movers are kept by id and not by pointer, so the entry of a destroyed object leaves
            // nothing dangling.
            const bool mover = std::find(movers_.begin(), movers_.end(), o->Id()) != movers_.end();
            if (mover && Chance(0.9)) Nudge(*o);
            // The chances look small but add up: 30 objects over the 79 changed frames of a scene
            // make about 9 leaps at 0.004.
            if (Chance(0.004)) Leap(*o);
            if (Chance(0.003)) o->SetActive(!o->ActiveSelf());
            if (Chance(0.003)) Reparent(*o, all);
            if (Chance(0.002)) Rescale(*o);
            if (Chance(0.0015)) {
                scene.Destroy(o);
                continue;
            }
            for (BoxCollider* c : Colliders(*o)) {
                if (Chance(0.002)) {
                    scene.Destroy(c);
                    // Recorded in the order of destruction, which the test relies on for the order
                    // of the end calls. The continue keeps a dying collider from being changed
                    // further.
                    dying.push_back(c);
                    continue;
                }
                if (Chance(0.004)) c->SetEnabled(!c->IsEnabled());
                if (Chance(0.002)) c->SetSize(SizeOf());
                if (Chance(0.002)) c->SetCenter({Real(-1, 1), Real(-1, 1), Real(-1, 1)});
                if (Chance(0.002)) c->SetTrigger(!c->isTrigger);
            }
            // The result is dropped on purpose. Reading a world pose can refresh a cached matrix
            // before the trigger pass looks, and the pass must still notice that the object moved.
            if (shape_.readPoses && Chance(0.3)) o->Xform().WorldMatrix();
        }
        // Comes after the loop, so a new object spends its first frame where it was spawned.
        if (Chance(0.05)) Spawn(nullptr, 0);
    }

private:
    // Both ends are included, unlike in Real, whose upper bound is left out; Int(0, 3) has four
    // outcomes.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    float Extent() const { return shape_.spread ? 2200.0f : 60.0f; }
    // Heights stay between -2 and 2 so that boxes often meet even when spread out.
    Vec3 Spot() { return {Real(0, Extent()), Real(-2, 2), Real(0, Extent())}; }
    Quat Turn() {
        if (Chance(0.6)) return Quat::Euler(0, Real(0, 360), 0);
        return Quat::Euler(Real(0, 360), Real(0, 360), Real(0, 360));
    }
    Vec3 SizeOf() {
        if (shape_.walls && Chance(0.06)) return {Real(200, 1500), Real(1, 4), Real(0.5f, 2)};
        return {Real(0.3f, 7), Real(0.3f, 5), Real(0.3f, 7)};
    }
    static std::vector<BoxCollider*> Colliders(const SceneObject& o) {
        std::vector<BoxCollider*> out;
        for (const auto& c : o.Components()) {
            if (auto* b = dynamic_cast<BoxCollider*>(c.get())) out.push_back(b);
        }
        return out;
    }

    // Makes an object and, by recursion, its children. Roots have depth 0 and depth 2 gets no
    // children, so a fresh hierarchy has at most three levels.
    void Spawn(SceneObject* parent, int depth) {
        SceneObject& o = scene.CreateObject("box", parent);
        o.AddComponent<ContactLog>(log);
        Transform& t = o.Xform();
        if (parent == nullptr) {
            t.SetLocalPositionAndRotation(Spot(), Turn());
            // Movers are picked among new roots only; one may still be given a parent later and
            // goes on moving.
            if (Chance(0.35)) movers_.push_back(o.Id());
        } else {
            t.SetLocalPositionAndRotation({Real(-4, 4), Real(-1, 1), Real(-4, 4)}, Turn());
        }
        const int children = depth < 2 && Chance(0.35) ? Int(1, 3) : 0;
        // Only leaves scale unevenly, so no box is sheared by its parent.
        if (children > 0) {
            if (Chance(0.3)) t.SetLocalScale(Vec3::One() * Real(0.5f, 2));
        } else if (Chance(0.3)) {
            // One uneven scale in ten is mirrored along x, which must leave the box's extent as it
            // is.
            t.SetLocalScale(
                {Real(0.5f, 2) * (Chance(0.1) ? -1.0f : 1.0f), Real(0.5f, 2), Real(0.5f, 2)});
        }
        // A quarter of the objects get no collider, and about 11 in 100 (0.75 * 0.15) get two.
        const int colliders = Chance(0.75) ? (Chance(0.15) ? 2 : 1) : 0;
        // The last mover is this object exactly when its id was added a few lines above, so wide
        // boxes go to moving roots alone.
        const bool wide =
            shape_.wideMovers && parent == nullptr && !movers_.empty() && movers_.back() == o.Id();
        for (int i = 0; i < colliders; ++i) {
            const Vec3 size = wide ? Vec3{Real(6, 11), Real(1, 3), Real(6, 11)} : SizeOf();
            // Half the colliders are triggers, so about three pairs in four have at least one and
            // can make contact.
            auto& c = o.AddComponent<BoxCollider>(Vec3{Real(-0.5f, 0.5f), 0, Real(-0.5f, 0.5f)},
                                                  size, Chance(0.5));
            if (Chance(0.05)) c.SetEnabled(false);
        }
        for (int i = 0; i < children; ++i)
            Spawn(&o, depth + 1);
    }

    // Each case changes the pose through a different call, so a setter whose change the trigger
    // pass overlooks shows up as a missing contact.
    void Nudge(SceneObject& o) {
        Transform& t = o.Xform();
        switch (Int(0, 3)) {
            case 0:
                t.Translate({Real(-0.8f, 0.8f), 0, Real(-0.8f, 0.8f)}, Space::World);
                break;
            case 1:
                t.Rotate({0, Real(-6, 6), 0});
                break;
            case 2:
                t.SetLocalPositionAndRotation(
                    t.LocalPosition() + Vec3{Real(-0.6f, 0.6f), 0, Real(-0.6f, 0.6f)},
                    t.LocalRotation() * Quat::Euler(Real(-3, 3), Real(-3, 3), 0));
                break;
            default:
                t.SetLocalPosition(t.LocalPosition() + Vec3{0, Real(-0.3f, 0.3f), 0});
                break;
        }
    }

    void Leap(SceneObject& o) {
        Vec3 to = Spot();
        if (shape_.farAway && Chance(0.5)) to = {Real(-6000, 6000), 0, Real(-6000, 6000)};
        // Sets the world position, so a child also leaves its parent's neighbourhood.
        o.Xform().SetPosition(to);
    }

    void Reparent(SceneObject& o, const std::vector<SceneObject*>& all) {
        if (Chance(0.4) || all.empty()) {
            // Detaches the object to become a root. The random flag, here and below, tries both
            // ways of treating its pose when the parent changes.
            o.Xform().SetParent(nullptr, Chance(0.5));
            return;
        }
        SceneObject* p = all[static_cast<std::size_t>(Int(0, static_cast<int>(all.size()) - 1))];
        // An unevenly scaled parent would shear its children's boxes.
        const Vec3 s = p->Xform().LocalScale();
        if (s.x != s.y || s.y != s.z || p->IsDestroyRequested()) return;
        o.Xform().SetParent(&p->Xform(), Chance(0.5));  // refused when it would make a cycle
    }

    void Rescale(SceneObject& o) {
        Transform& t = o.Xform();
        const float s = Real(0.5f, 2);
        // A parent is scaled evenly for the sake of its children's boxes. A childless object gets
        // its own factor for y, and from then on Reparent refuses it as a parent.
        t.SetLocalScale(t.ChildCount() > 0 ? Vec3::One() * s : Vec3{s, Real(0.5f, 2), s});
    }

    std::mt19937 rng_;
    Shape shape_;
    std::vector<std::uint64_t> movers_;
};

// The contact calls the reference expects this frame: ended pairs, then begun ones, each in
// creation order, each told to the first collider's object and then the second's, unless that
// object is inactive or on its way out.
using Known = std::vector<std::pair<std::uint64_t, const BoxCollider*>>;  // by order

// A binary search, so known must be sorted by order. Gives null for a collider that is no longer
// in the scene.
const BoxCollider* Find(const Known& known, std::uint64_t order) {
    auto it = std::lower_bound(known.begin(), known.end(), order,
                               [](const auto& e, std::uint64_t o) { return e.first < o; });
    return it != known.end() && it->first == order ? it->second : nullptr;
}

// Looks at the object and not at the collider, so an object whose collider was just disabled still
// hears the contact end.
bool Hears(const BoxCollider& c) {
    const SceneObject& o = c.Object();
    return !o.IsDestroyRequested() && o.ActiveInHierarchy();
}

// With (1,2) and (1,3) before and (1,3) and (2,3) now, (1,2) ends first and then (2,3) begins.
// That makes four calls if both sides of each pair can hear.
std::vector<Heard> Expected(const std::vector<PairKey>& before, const std::vector<PairKey>& now,
                            const Known& known) {
    auto collider = [&](std::uint64_t order) { return Find(known, order); };
    std::vector<Heard> out;
    auto tell = [&](const PairKey& k, bool began) {
        const BoxCollider* a = collider(k.lo);
        const BoxCollider* b = collider(k.hi);
        for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
            // If either collider is gone, neither side is told here. Otherwise each side is judged
            // on its own, so one may hear a call that the other does not.
            if (self == nullptr || other == nullptr || !Hears(*self)) continue;
            out.push_back({self->Object().Id(), other->Order(), began});
        }
    };
    std::vector<PairKey> diff;
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                        std::back_inserter(diff));
    for (const PairKey& k : diff)
        tell(k, false);
    diff.clear();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(diff));
    for (const PairKey& k : diff)
        tell(k, true);
    return out;
}

// Writes 12+7 for object 12 beginning contact with collider 7, and 12-7 for the end of it.
std::string Describe(const std::vector<Heard>& v) {
    std::ostringstream s;
    for (const Heard& h : v)
        s << " " << h.receiver << (h.began ? "+" : "-") << h.other;
    return s.str();
}

TEST(TriggerRandom, ContactsMatchBruteForceFrameByFrame) {
    constexpr int kScenes = 300;
    constexpr int kFrames = 80;
    long frames = 0, calls = 0, nearSkipped = 0;
    for (int n = 0; n < kScenes; ++n) {
        // The remainders mix the options: scene 7 is spread, far away and walled, and has neither
        // pose reads nor wide movers. The mix repeats every 60 scenes, so 300 scenes try each one
        // with five seeds.
        const Shape shape{n % 3 == 1, n % 5 == 2, n % 4 == 3, n % 2 == 0, n % 3 == 0};
        RandomScene rs(static_cast<std::uint32_t>(1000 + n), shape);
        std::vector<RefBox> boxes;
        std::vector<PairKey> before, nearBefore;
        // Every collider by order, also those on objects on their way out.
        Known known;
        bool failed = false;
        for (int f = 0; f < kFrames && !failed; ++f) {
            // The first frame runs the scene as spawned, so each overlap in it must be reported as
            // begun.
            if (f > 0) rs.Act();
            // Has to come after the changes and before RunFrame, which carries out the pending
            // destructions.
            const Reference ref = Compute(rs.scene, boxes);
            known.clear();
            for (const auto& o : rs.scene.Objects()) {
                for (const auto& c : o->Components()) {
                    if (auto* b = dynamic_cast<BoxCollider*>(c.get()))
                        known.push_back({b->Order(), b});
                }
            }
            std::sort(known.begin(), known.end());
            std::vector<Heard> expected = Expected(before, ref.pairs, known);
            // Colliders destroyed on their own leave at the end of the frame, still in contact:
            // the others hear the end then.
            std::vector<PairKey> after = ref.pairs;
            // If both colliders of a pair are dying, the first one listed removes the pair, so its
            // end is expected once and only the other side is told.
            for (const BoxCollider* d : rs.dying) {
                std::erase_if(after, [&](const PairKey& k) {
                    if (k.lo != d->Order() && k.hi != d->Order()) return false;
                    const BoxCollider* other = Find(known, k.lo == d->Order() ? k.hi : k.lo);
                    if (Hears(*other))
                        expected.push_back({other->Object().Id(), d->Order(), false});
                    return true;
                });
            }

            // Cleared right before the frame, so calls made while Act was changing the scene are
            // not counted.
            rs.log.clear();
            rs.scene.RunFrame(1.0 / 60);
            std::vector<Heard> heard = rs.log;

            // Leave out pairs at float precision from contact, this frame or the last.
            auto isNear = [&](const Heard& h) {
                // Last frame's near pairs count too: if the two sides disagreed about a pair then,
                // one of them may report a beginning or an end now that the other does not.
                for (const std::vector<PairKey>* set :
                     {&ref.near, static_cast<const std::vector<PairKey>*>(&nearBefore)}) {
                    for (const PairKey& k : *set) {
                        // A call names the receiving object but not which of its colliders was
                        // touched. So the pair's other order is looked up in known and its object
                        // compared with the receiver.
                        if (k.lo == h.other || k.hi == h.other) {
                            const BoxCollider* c = nullptr;
                            for (const auto& e : known) {
                                if (e.first == (k.lo == h.other ? k.hi : k.lo)) c = e.second;
                            }
                            if (c != nullptr && c->Object().Id() == h.receiver) return true;
                        }
                    }
                }
                return false;
            };
            // The same filter goes over both lists, so what remains can be compared one to one,
            // order included.
            nearSkipped += std::erase_if(expected, isNear);
            std::erase_if(heard, isNear);
            ++frames;
            calls += static_cast<long>(heard.size());
            if (heard != expected) {
                ADD_FAILURE() << "scene " << n << " frame " << f
                              << "\n  heard:   " << Describe(heard)
                              << "\n  expected:" << Describe(expected);
                // Ends this scene at its first mismatch, since later frames would mostly repeat
                // the same difference; the next scene still runs.
                failed = true;
            }
            // Takes after and not ref.pairs: contacts of the dying colliders have already been
            // ended, and keeping them would carry finished pairs into the next frame.
            before = after;
            nearBefore = ref.near;
        }
    }
    // Two empty lists also match, so without this count the test could pass on scenes where
    // nothing ever touches.
    EXPECT_GT(calls, 1000) << "the scenes should make and break contacts";
    RecordProperty("frames", static_cast<int>(frames));
    RecordProperty("calls", static_cast<int>(calls));
    RecordProperty("near", static_cast<int>(nearSkipped));
}

}  // namespace
}  // namespace korvex
