// The engine's trigger pass on the peer scene (peer/scene.h), side by side with Bullet's tuned
// passes in the same binary and run. Real scene objects and box colliders go through the
// scene's trigger pass; contacts are read from the OnTriggerContact / OnTriggerEnd calls that
// behaviours on the boxes receive. Before timing, every frame of a validation run is checked
// against the brute-force reference (double precision).
//
// Own flags (removed before Google Benchmark sees argv):
//   --validate=N   frames checked per scene size before timing (default 2000, 0 = skip)
//   --seed=N       scene seed (default 1)
//   --record=N     frames recorded for timed playback (default 2000)
// Exits with 1 when the engine's pass differed from the reference on a validated frame.
//
// Timing follows the peer: per-frame wall time of one update (upload the car poses, the pass,
// the began/ended readout) on pre-recorded motion played back and forth; report the median.
//   taskset -c 3 korvex_bench_triggers --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_min_time=0.5
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Scene.h"
#include "peer/bullet_triggers.h"
#include "peer/reference.h"
#include "peer/scene.h"

namespace {

using trig::PairKey;
using trigscene::Box;

std::uint64_t gSeed = 1;
int gValidateFrames = 2000;
int gRecordFrames = 2000;
constexpr int kWarmupFrames = 200;

// Sorted set of keys; `a` minus `b` into out.
void Difference(const std::vector<PairKey>& a, const std::vector<PairKey>& b,
                std::vector<PairKey>& out) {
    out.clear();
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

// A car pose in the engine's terms: the scene's yaw turns local +z toward +x, as the engine's.
struct Pose {
    korvex::Vec3 position;
    korvex::Quat rotation;
};

Pose PoseOf(const Box& b) {
    const double half = 0.5 * static_cast<double>(b.yaw);
    return {{b.x, b.y, b.z},
            {0, static_cast<float>(std::sin(half)), 0, static_cast<float>(std::cos(half))}};
}

struct Pass {
    virtual ~Pass() = default;
    // boxes[0, numMoving) and their poses are this frame's cars.
    virtual void Update(const Box* boxes, const Pose* poses) = 0;
    virtual const std::vector<PairKey>& Pairs() const = 0;  // sorted
    virtual const std::vector<PairKey>& Began() const = 0;  // sorted
    virtual const std::vector<PairKey>& Ended() const = 0;  // sorted
    // Contact calls that reached one box of a pair only, ends without a contact, contacts of a
    // pair already in contact, or a contact count the engine disagrees with (engine only).
    virtual long Asymmetric() const { return 0; }
};

class KorvexPass;

// Tells the pass about every contact call its box receives.
class PairProbe : public korvex::Behaviour {
public:
    PairProbe(KorvexPass& pass, std::uint32_t index) : pass_(&pass), index_(index) {}
    std::uint32_t Index() const { return index_; }
    void OnTriggerContact(korvex::BoxCollider& other) override;
    void OnTriggerEnd(korvex::BoxCollider& other) override;

private:
    KorvexPass* pass_;
    std::uint32_t index_;
};

class KorvexPass final : public Pass {
public:
    KorvexPass(const std::vector<Box>& boxes, int numMoving) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            const bool car = static_cast<int>(i) < numMoving;
            korvex::SceneObject& o = scene_.CreateObject(car ? "car" : "static");
            const Pose p = PoseOf(b);
            o.Xform().SetLocalPositionAndRotation(p.position, p.rotation);
            auto& c = o.AddComponent<korvex::BoxCollider>(
                korvex::Vec3{}, korvex::Vec3{2 * b.hx, 2 * b.hy, 2 * b.hz}, car);
            o.AddComponent<PairProbe>(*this, static_cast<std::uint32_t>(i));
            if (car) cars_.push_back(&o.Xform());
            if (indexOfOrder_.size() <= c.Order()) indexOfOrder_.resize(c.Order() + 1);
            indexOfOrder_[c.Order()] = static_cast<std::uint32_t>(i);
        }
    }

    void Update(const Box*, const Pose* poses) override {
        for (std::size_t i = 0; i < cars_.size(); ++i)
            cars_[i]->SetLocalPositionAndRotation(poses[i].position, poses[i].rotation);
        began_.clear();
        ended_.clear();
        scene_.Triggers().Pass();
        // Each pair is told to both of its boxes: keep one key of every two.
        Collapse(began_);
        Collapse(ended_);
        for (PairKey k : ended_) {
            auto at = std::lower_bound(pairs_.begin(), pairs_.end(), k);
            if (at == pairs_.end() || *at != k) {
                ++asymmetric_;  // an end without a contact
            } else {
                pairs_.erase(at);
            }
        }
        for (PairKey k : began_) {
            auto at = std::lower_bound(pairs_.begin(), pairs_.end(), k);
            if (at != pairs_.end() && *at == k) {
                ++asymmetric_;  // a second contact for the same pair
            } else {
                pairs_.insert(at, k);
            }
        }
        if (pairs_.size() != scene_.Triggers().ContactCount()) ++asymmetric_;
    }
    const std::vector<PairKey>& Pairs() const override { return pairs_; }
    const std::vector<PairKey>& Began() const override { return began_; }
    const std::vector<PairKey>& Ended() const override { return ended_; }
    long Asymmetric() const override { return asymmetric_; }

    void Heard(std::uint32_t self, const korvex::BoxCollider& other, bool began) {
        const std::uint32_t o = indexOfOrder_[other.Order()];
        (began ? began_ : ended_).push_back(trig::makeKey(self, o));
    }

private:
    void Collapse(std::vector<PairKey>& keys) {
        std::sort(keys.begin(), keys.end());
        std::size_t out = 0;
        for (std::size_t i = 0; i < keys.size();) {
            if (i + 1 < keys.size() && keys[i + 1] == keys[i]) {
                keys[out++] = keys[i];
                i += 2;
            } else {
                ++asymmetric_;
                ++i;
            }
        }
        keys.resize(out);
    }

    std::vector<korvex::Transform*> cars_;
    std::vector<std::uint32_t> indexOfOrder_;
    std::vector<PairKey> pairs_, began_, ended_;
    long asymmetric_ = 0;
    korvex::Scene scene_;  // last: its teardown still reports contacts that end
};

void PairProbe::OnTriggerContact(korvex::BoxCollider& other) {
    pass_->Heard(index_, other, true);
}
void PairProbe::OnTriggerEnd(korvex::BoxCollider& other) {
    pass_->Heard(index_, other, false);
}

class BulletPass final : public Pass {
public:
    BulletPass(const std::vector<Box>& boxes, int numMoving, const trig::BulletOptions& o,
               float arena)
        : bt_(boxes, numMoving, o, arena) {}
    void Update(const Box* boxes, const Pose*) override { bt_.update(boxes); }
    const std::vector<PairKey>& Pairs() const override { return bt_.tracker.pairs(); }
    const std::vector<PairKey>& Began() const override { return bt_.tracker.began(); }
    const std::vector<PairKey>& Ended() const override { return bt_.tracker.ended(); }

private:
    trig::BulletTriggers bt_;
};

// "korvex", or Bullet as the peer names it: bullet_{dbvt|sap}_clear[_predX] (the cleared
// manifold readout is the one that matches the reference).
std::unique_ptr<Pass> MakePass(const std::string& method, const std::vector<Box>& boxes,
                               int numMoving, float arena) {
    if (method == "korvex") return std::make_unique<KorvexPass>(boxes, numMoving);
    trig::BulletOptions o;
    o.extract = trig::BulletExtract::Cleared;
    std::string rest = method;
    auto eat = [&rest](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (rest.compare(0, n, prefix) != 0) return false;
        rest.erase(0, n);
        return true;
    };
    if (eat("bullet_dbvt_clear")) {
        o.broadphase = trig::BulletBroadphase::Dbvt;
    } else if (eat("bullet_sap_clear")) {
        o.broadphase = trig::BulletBroadphase::Sap;
    } else {
        throw std::runtime_error("unknown method " + method);
    }
    if (eat("_pred")) {
        std::size_t used = 0;
        o.dbvtPrediction = std::stof(rest, &used);
        rest.erase(0, used);
    }
    if (!rest.empty()) throw std::runtime_error("unknown suffix in " + method);
    return std::make_unique<BulletPass>(boxes, numMoving, o, arena);
}

trigscene::Config MakeConfig(int numStatic, int numMoving) {
    trigscene::Config c;
    c.seed = gSeed;
    c.numStatic = numStatic;
    c.numMoving = numMoving;
    return c;
}

const char* const kMethods[] = {"korvex", "bullet_dbvt_clear_pred4", "bullet_sap_clear"};

// A pair whose boxes are this close to touching may fall either way between float and double
// arithmetic; such a difference is counted apart and is no failure.
constexpr double kTouching = 1e-4;

struct Diff {
    long missing = 0, extra = 0, eventDiffs = 0, touching = 0, badFrames = 0;
    double maxExtraGap = 0, maxMissingDepth = 0;
    std::vector<PairKey> excused, excusedBefore;  // touching pairs of this and the last frame
};

// Runs the reference and every method frame by frame; returns the engine's bad frames.
long Validate(int numStatic, int numMoving, int frames) {
    const trigscene::Config cfg = MakeConfig(numStatic, numMoving);
    trigscene::Scene sc(cfg);
    trig::BruteForce<double> ref(sc.boxes(), numMoving);
    std::vector<std::unique_ptr<Pass>> passes;
    for (const char* m : kMethods)
        passes.push_back(MakePass(m, sc.boxes(), numMoving, static_cast<float>(cfg.arena)));
    std::vector<Diff> diffs(passes.size());
    std::vector<Pose> poses(static_cast<std::size_t>(numMoving));
    std::vector<PairKey> scratch;
    double pairFrames = 0;
    for (int f = 0; f < frames; ++f) {
        const std::vector<Box>& boxes = sc.boxes();
        for (int i = 0; i < numMoving; ++i)
            poses[static_cast<std::size_t>(i)] = PoseOf(boxes[static_cast<std::size_t>(i)]);
        ref.update(boxes.data());
        const trig::PairTracker& r = ref.tracker;
        pairFrames += static_cast<double>(r.pairs().size());
        for (std::size_t v = 0; v < passes.size(); ++v) {
            Pass& p = *passes[v];
            p.Update(boxes.data(), poses.data());
            Diff& d = diffs[v];
            std::swap(d.excused, d.excusedBefore);
            d.excused.clear();
            bool bad = false;
            for (bool missing : {true, false}) {
                Difference(missing ? r.pairs() : p.Pairs(), missing ? p.Pairs() : r.pairs(),
                           scratch);
                for (PairKey k : scratch) {
                    const double sep =
                        trig::obbSeparation(boxes[trig::keyLo(k)], boxes[trig::keyHi(k)]);
                    if (std::abs(sep) <= kTouching) {
                        ++d.touching;
                        d.excused.push_back(k);
                        continue;
                    }
                    bad = true;
                    if (missing) {
                        ++d.missing;
                        d.maxMissingDepth = std::max(d.maxMissingDepth, -sep);
                    } else {
                        ++d.extra;
                        d.maxExtraGap = std::max(d.maxExtraGap, sep);
                    }
                }
            }
            auto excused = [&d](PairKey k) {
                return std::find(d.excused.begin(), d.excused.end(), k) != d.excused.end() ||
                       std::find(d.excusedBefore.begin(), d.excusedBefore.end(), k) !=
                           d.excusedBefore.end();
            };
            for (auto [a, b] :
                 {std::pair{&p.Began(), &r.began()}, std::pair{&r.began(), &p.Began()},
                  std::pair{&p.Ended(), &r.ended()}, std::pair{&r.ended(), &p.Ended()}}) {
                Difference(*a, *b, scratch);
                for (PairKey k : scratch) {
                    if (excused(k)) continue;
                    ++d.eventDiffs;
                    bad = true;
                }
            }
            d.badFrames += bad;
        }
        sc.step();
    }
    std::printf(
        "\n== validation: %d static + %d moving, seed %llu, %d frames, %.0f pair-frames ==\n",
        numStatic, numMoving, static_cast<unsigned long long>(cfg.seed), frames, pairFrames);
    std::printf("%-26s %8s %8s %11s %10s %11s %9s %13s %14s\n", "method", "missing", "extra",
                "event_diffs", "bad_frames", "asymmetric", "touching", "max_extra_gap",
                "max_miss_depth");
    for (std::size_t v = 0; v < passes.size(); ++v) {
        const Diff& d = diffs[v];
        std::printf("%-26s %8ld %8ld %11ld %10ld %11ld %9ld %13.3g %14.3g\n", kMethods[v],
                    d.missing, d.extra, d.eventDiffs, d.badFrames, passes[v]->Asymmetric(),
                    d.touching, d.maxExtraGap, d.maxMissingDepth);
    }
    std::printf("(touching: pair-frames within %g of contact, where float and double may differ)\n",
                kTouching);
    std::fflush(stdout);
    return diffs[0].badFrames + passes[0]->Asymmetric();
}

struct Recording {
    std::vector<Box> initial;  // every box at frame 0
    std::vector<Box> frames;   // the cars, frame-major
    std::vector<Pose> poses;   // the same, as engine poses
    int numMoving = 0;
    int count = 0;
    float arena = 0;
    // Frames are played 0, 1, .., K-1, K-2, .., 1, 0, 1, .. so motion stays continuous.
    std::size_t At(std::size_t k) const {
        const std::size_t period = 2 * static_cast<std::size_t>(count) - 2;
        std::size_t f = k % period;
        if (f >= static_cast<std::size_t>(count)) f = period - f;
        return f * static_cast<std::size_t>(numMoving);
    }
};

const Recording& Recorded(int numStatic, int numMoving) {
    static std::map<std::pair<int, int>, Recording> cache;
    Recording& rec = cache[{numStatic, numMoving}];
    if (rec.count == 0) {
        trigscene::Scene sc(MakeConfig(numStatic, numMoving));
        rec.initial = sc.boxes();
        rec.numMoving = numMoving;
        rec.count = gRecordFrames;
        rec.arena = static_cast<float>(sc.config().arena);
        for (int f = 0; f < gRecordFrames; ++f) {
            rec.frames.insert(rec.frames.end(), sc.boxes().begin(), sc.boxes().begin() + numMoving);
            for (int i = 0; i < numMoving; ++i)
                rec.poses.push_back(PoseOf(sc.boxes()[static_cast<std::size_t>(i)]));
            sc.step();
        }
    }
    return rec;
}

void RunPass(benchmark::State& state, const std::string& method) {
    const int numStatic = static_cast<int>(state.range(0));
    const int numMoving = static_cast<int>(state.range(1));
    const Recording& rec = Recorded(numStatic, numMoving);
    std::unique_ptr<Pass> pass = MakePass(method, rec.initial, numMoving, rec.arena);
    std::size_t k = 0;
    for (; k < kWarmupFrames; ++k)
        pass->Update(&rec.frames[rec.At(k)], &rec.poses[rec.At(k)]);

    using Clock = std::chrono::steady_clock;
    std::vector<double> ns;
    ns.reserve(1 << 16);
    double pairs = 0, began = 0;
    for (auto _ : state) {
        const std::size_t at = rec.At(k++);
        const auto t0 = Clock::now();
        pass->Update(&rec.frames[at], &rec.poses[at]);
        const auto t1 = Clock::now();
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        pairs += static_cast<double>(pass->Pairs().size());
        began += static_cast<double>(pass->Began().size());
    }
    auto quantile = [&ns](double q) {
        const std::size_t i =
            std::min(ns.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ns.size())));
        std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(i), ns.end());
        return ns[i] / 1000.0;
    };
    const double n = static_cast<double>(ns.size());
    state.counters["median_us"] = quantile(0.5);
    state.counters["p90_us"] = quantile(0.9);
    state.counters["pairs"] = pairs / n;
    state.counters["began"] = began / n;
}

bool TakeFlag(const char* arg, const char* name, long long* value) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    *value = std::atoll(arg + n + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        long long v = 0;
        if (TakeFlag(argv[i], "--validate", &v)) {
            gValidateFrames = static_cast<int>(v);
        } else if (TakeFlag(argv[i], "--seed", &v)) {
            gSeed = static_cast<std::uint64_t>(v);
        } else if (TakeFlag(argv[i], "--record", &v)) {
            gRecordFrames = std::max(2, static_cast<int>(v));
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;

    const std::pair<int, int> sizes[] = {{600, 400}, {300, 190}};  // {static, moving}
    long bad = 0;
    if (gValidateFrames > 0) {
        for (auto [s, m] : sizes)
            bad += Validate(s, m, gValidateFrames);
        std::printf("\n");
    }

    for (const char* method : kMethods) {
        std::string name = method;
        auto* b = benchmark::RegisterBenchmark(name.c_str(),
                                               [name](benchmark::State& st) { RunPass(st, name); });
        for (auto [s, m] : sizes)
            b->Args({s, m});
        b->ArgNames({"static", "moving"})->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bad > 0) {
        std::fprintf(stderr, "the engine's pass differed from the reference on %ld frames\n", bad);
        return 1;
    }
    return 0;
}
