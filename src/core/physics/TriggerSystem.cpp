#include "core/physics/TriggerSystem.h"

#include <algorithm>
#include <cmath>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/SceneObject.h"

namespace korvex {

namespace {

// Boxes spanning more cells than this (long walls) are tested against everything instead.
constexpr int kMaxCellsPerBox = 64;

std::uint64_t CellKey(int ix, int iz) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
           static_cast<std::uint32_t>(iz);
}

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
        if (b == nullptr || !b->IsEnabled()) continue;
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
    for (const auto& e : colliders_) {
        if (e.collider == &c && e.handle) return;
    }
    colliders_.push_back({&c, c.Order(), Handle<BoxCollider>(c), {}, false});
}

void TriggerSystem::Unregister(BoxCollider& c) {
    for (auto& e : colliders_) {
        if (e.collider == &c) e.collider = nullptr;
    }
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
    for (auto& [key, list] : grid_)
        list.clear();
    large_.clear();
    struct Span {
        int x0, z0, x1, z1;
    };
    std::vector<Span> spans(colliders_.size());
    for (std::uint32_t i : live_) {
        const OrientedBox& b = colliders_[i].box;
        Span s{static_cast<int>(std::floor(b.aabbMin.x / cellSize_)),
               static_cast<int>(std::floor(b.aabbMin.z / cellSize_)),
               static_cast<int>(std::floor(b.aabbMax.x / cellSize_)),
               static_cast<int>(std::floor(b.aabbMax.z / cellSize_))};
        spans[i] = s;
        long cells = static_cast<long>(s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1);
        if (cells > kMaxCellsPerBox) {
            large_.push_back(i);
            continue;
        }
        for (int x = s.x0; x <= s.x1; ++x) {
            for (int z = s.z0; z <= s.z1; ++z)
                grid_[CellKey(x, z)].push_back(i);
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
    for (auto& [key, list] : grid_) {
        int cx = static_cast<int>(static_cast<std::int32_t>(key >> 32));
        int cz = static_cast<int>(static_cast<std::int32_t>(key & 0xffffffffu));
        for (std::size_t p = 0; p < list.size(); ++p) {
            for (std::size_t q = p + 1; q < list.size(); ++q) {
                std::uint32_t i = list[p], j = list[q];
                // Report a pair only from the first cell both boxes share, so never twice.
                if (std::max(spans[i].x0, spans[j].x0) != cx ||
                    std::max(spans[i].z0, spans[j].z0) != cz)
                    continue;
                consider(i, j);
            }
        }
    }
    for (std::size_t p = 0; p < large_.size(); ++p) {
        std::uint32_t i = large_[p];
        for (std::uint32_t j : live_) {
            if (j == i) continue;
            bool jLarge = std::find(large_.begin(), large_.end(), j) != large_.end();
            if (jLarge && j < i) continue;  // large-large pairs once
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
