#include "core/physics/TriggerSystem.h"

#include <algorithm>
#include <cmath>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/SceneObject.h"

namespace korvex {

namespace {

// Boxes spanning more cells than this (long walls) are tested against everything instead.
constexpr long kMaxCellsPerBox = 64;
// Upper bound on the number of grid cells of one pass.
constexpr long kMaxGridCells = 1L << 16;

bool AabbOverlap(const OrientedBox& a, const OrientedBox& b) {
    return a.aabbMin.x <= b.aabbMax.x && b.aabbMin.x <= a.aabbMax.x && a.aabbMin.y <= b.aabbMax.y &&
           b.aabbMin.y <= a.aabbMax.y && a.aabbMin.z <= b.aabbMax.z && b.aabbMin.z <= a.aabbMax.z;
}

const Transform* RootOf(const BoxCollider& c) {
    const Transform* t = &c.Object().Xform();
    while (t->Parent() != nullptr)
        t = t->Parent();
    return t;
}

void Deliver(const Handle<BoxCollider>& receiver, const Handle<BoxCollider>& other, bool began) {
    BoxCollider* r = receiver.Get();
    BoxCollider* o = other.Get();
    if (r == nullptr || o == nullptr) return;
    SceneObject& obj = r->Object();
    if (obj.IsDestroyRequested() || !obj.ActiveInHierarchy()) return;
    // Index loop: a handler may add components to its own object.
    for (std::size_t i = 0; i < obj.Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(obj.Components()[i].get());
        // Switched off or dying (also in a scene's teardown): no callbacks.
        if (b == nullptr || !b->ReceivesCallbacks()) continue;
        Handle<Behaviour> keep(b);
        if (began) {
            b->OnTriggerContact(*o);
        } else {
            b->OnTriggerEnd(*o);
        }
        // The handler may have destroyed the other collider's object or deactivated ours.
        if (!keep || other.Get() == nullptr || obj.IsDestroyRequested() || !obj.ActiveInHierarchy())
            return;
    }
}

}  // namespace

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b) {
    // Separating axis test over the 15 candidate axes.
    Vec3 t = b.centre - a.centre;
    float ra, rb;
    float r[3][3], absR[3][3];
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vec3::Dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + eps;
        }
    }
    float ah[3] = {a.half.x, a.half.y, a.half.z};
    float bh[3] = {b.half.x, b.half.y, b.half.z};
    float tl[3] = {Vec3::Dot(t, a.axis[0]), Vec3::Dot(t, a.axis[1]), Vec3::Dot(t, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        ra = ah[i];
        rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
        if (std::fabs(tl[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j];
        rb = bh[j];
        float tj = tl[0] * r[0][j] + tl[1] * r[1][j] + tl[2] * r[2][j];
        if (std::fabs(tj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j];
            rb = bh[j1] * absR[i][j2] + bh[j2] * absR[i][j1];
            float d = tl[i2] * r[i1][j] - tl[i1] * r[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

void TriggerSystem::Register(BoxCollider& c) {
    // Called once per collider, from its OnCreate.
    colliders_.push_back({&c, c.Order(), Handle<BoxCollider>(c), {}, false});
}

void TriggerSystem::Unregister(BoxCollider& c) {
    // Its entry goes in the next pass, once the collider's handle reads empty.
    std::vector<Contact> ended;
    std::erase_if(contacts_, [&](const Contact& k) {
        bool mine = k.ha.Get() == &c || k.hb.Get() == &c;
        if (mine) ended.push_back(k);
        return mine;
    });
    for (const Contact& k : ended) {
        if (k.ha.Get() == &c) {
            Deliver(k.hb, k.ha, false);
        } else {
            Deliver(k.ha, k.hb, false);
        }
    }
}

void TriggerSystem::Gather() {
    std::erase_if(colliders_, [](const Entry& e) { return e.collider == nullptr || !e.handle; });
    live_.clear();
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = colliders_[i];
        BoxCollider& c = *e.collider;
        SceneObject& obj = c.Object();
        e.live = c.IsEnabled() && !obj.IsDestroyRequested() && obj.ActiveInHierarchy();
        if (!e.live) continue;
        const Transform& t = obj.Xform();
        const Mat4& w = t.WorldMatrix();
        OrientedBox& box = e.box;
        box.centre = w.MultiplyPoint(c.center);
        Vec3 ext{};
        float halves[3] = {c.size.x * 0.5f, c.size.y * 0.5f, c.size.z * 0.5f};
        float h[3];
        for (int k = 0; k < 3; ++k) {
            Vec3 col = w.Column(k);
            float len = col.Magnitude();
            box.axis[k] = len > 1e-12f
                              ? col / len
                              : Vec3{k == 0 ? 1.0f : 0, k == 1 ? 1.0f : 0, k == 2 ? 1.0f : 0};
            h[k] = std::fabs(halves[k]) * len;
            Vec3 a = box.axis[k] * h[k];
            ext += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
        }
        box.half = {h[0], h[1], h[2]};
        box.aabbMin = box.centre - ext;
        box.aabbMax = box.centre + ext;
        live_.push_back(i);
    }
}

void TriggerSystem::FindPairs(std::vector<Contact>& out) {
    large_.clear();
    spans_.resize(colliders_.size());
    isLarge_.assign(colliders_.size(), 0);

    // A dense grid over the boxes' extent, filled by counting sort: no hashing and no per-cell
    // allocation. Cells grow when the extent is vast, so the grid stays small.
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (std::uint32_t i : live_) {
        const OrientedBox& b = colliders_[i].box;
        minX = std::min(minX, b.aabbMin.x);
        minZ = std::min(minZ, b.aabbMin.z);
        maxX = std::max(maxX, b.aabbMax.x);
        maxZ = std::max(maxZ, b.aabbMax.z);
    }
    if (live_.empty()) return;
    float cell = cellSize_;
    auto dims = [&](float lo, float hi) { return static_cast<long>((hi - lo) / cell) + 1; };
    while (dims(minX, maxX) * dims(minZ, maxZ) > kMaxGridCells)
        cell *= 2;
    const long nx = dims(minX, maxX);
    const long nz = dims(minZ, maxZ);
    auto column = [&](float x) {
        return std::clamp(static_cast<long>((x - minX) / cell), 0L, nx - 1);
    };
    auto row = [&](float z) {
        return std::clamp(static_cast<long>((z - minZ) / cell), 0L, nz - 1);
    };

    cellStart_.assign(static_cast<std::size_t>(nx * nz + 1), 0);
    for (std::uint32_t i : live_) {
        const OrientedBox& b = colliders_[i].box;
        Span s{column(b.aabbMin.x), row(b.aabbMin.z), column(b.aabbMax.x), row(b.aabbMax.z)};
        spans_[i] = s;
        if ((s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1) > kMaxCellsPerBox) {
            isLarge_[i] = 1;
            large_.push_back(i);
            continue;
        }
        for (long z = s.z0; z <= s.z1; ++z) {
            for (long x = s.x0; x <= s.x1; ++x)
                ++cellStart_[static_cast<std::size_t>(z * nx + x + 1)];
        }
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
    cellItems_.resize(cellStart_.back());
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i : live_) {
        if (isLarge_[i]) continue;
        const Span& s = spans_[i];
        for (long z = s.z0; z <= s.z1; ++z) {
            for (long x = s.x0; x <= s.x1; ++x)
                cellItems_[cellFill_[static_cast<std::size_t>(z * nx + x)]++] = i;
        }
    }

    auto consider = [&](std::uint32_t i, std::uint32_t j) {
        const Entry& a = colliders_[i];
        const Entry& b = colliders_[j];
        if (!a.collider->isTrigger && !b.collider->isTrigger) return;
        if (!AabbOverlap(a.box, b.box)) return;
        if (RootOf(*a.collider) == RootOf(*b.collider)) return;
        if (!OrientedBox::Overlap(a.box, b.box)) return;
        if (a.order < b.order) {
            out.push_back({a.order, b.order, a.handle, b.handle});
        } else {
            out.push_back({b.order, a.order, b.handle, a.handle});
        }
    };
    for (long cz = 0; cz < nz; ++cz) {
        for (long cx = 0; cx < nx; ++cx) {
            const std::size_t c = static_cast<std::size_t>(cz * nx + cx);
            const std::uint32_t begin = cellStart_[c], end = cellStart_[c + 1];
            for (std::uint32_t p = begin; p < end; ++p) {
                for (std::uint32_t q = p + 1; q < end; ++q) {
                    std::uint32_t i = cellItems_[p], j = cellItems_[q];
                    // Report a pair only from the first cell both boxes share, so never twice.
                    if (std::max(spans_[i].x0, spans_[j].x0) != cx ||
                        std::max(spans_[i].z0, spans_[j].z0) != cz)
                        continue;
                    consider(i, j);
                }
            }
        }
    }
    for (std::uint32_t i : large_) {
        for (std::uint32_t j : live_) {
            if (j == i || (isLarge_[j] && j < i)) continue;  // large-large pairs once
            consider(i, j);
        }
    }
    std::sort(out.begin(), out.end());
}

void TriggerSystem::Pass() {
    Gather();
    std::vector<Contact> current;
    FindPairs(current);

    std::vector<Contact> began, ended;
    std::set_difference(current.begin(), current.end(), contacts_.begin(), contacts_.end(),
                        std::back_inserter(began));
    std::set_difference(contacts_.begin(), contacts_.end(), current.begin(), current.end(),
                        std::back_inserter(ended));
    contacts_ = std::move(current);

    for (const Contact& c : ended) {
        Deliver(c.ha, c.hb, false);
        Deliver(c.hb, c.ha, false);
    }
    for (const Contact& c : began) {
        Deliver(c.ha, c.hb, true);
        Deliver(c.hb, c.ha, true);
    }
}

}  // namespace korvex
