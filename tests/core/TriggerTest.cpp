/*
 * Checks when trigger boxes report that they touch and part, by moving, switching and destroying
 * boxes in a scene and reading back what they logged. Box gives its object a Recorder that writes
 * to one shared log under the object's name, Frame advances the scene by a sixtieth of a second,
 * and Contacts takes the contact lines out of the log and empties it. A test changes a box, runs a
 * frame, then compares those lines or the scene's contact count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"
#include "support/Recorder.h"

namespace korvex {
namespace {

using test::BoxAt;
using test::Recorder;
using Log = std::vector<std::string>;

// Keeps the lines with "contact" or ":end" in them and clears the whole log, so each call reports
// only what came after the previous one. Anything else wanted from the log has to be read before
// this call.
Log Contacts(Log& log) {
    Log out;
    for (auto& s : log) {
        if (s.find("contact") != std::string::npos || s.find(":end") != std::string::npos)
            out.push_back(s);
    }
    log.clear();
    return out;
}

struct TriggerFixture : testing::Test {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    // Two boxes of the default size, side by side on one axis, overlap while their centres are
    // less than 1 apart.
    SceneObject& Box(const std::string& name, Vec3 at, bool trigger = true, Vec3 size = {1, 1, 1}) {
        SceneObject& o = BoxAt(scene, name, at, size, trigger);
        o.AddComponent<Recorder>(log, name);
        return o;
    }
    void Frame() { scene.RunFrame(1.0 / 60); }
};

TEST_F(TriggerFixture, ContactBeginsOnceAndEndsWhenTheBoxesPartAgain) {
    SceneObject& car = Box("car", {0, 0, 0});
    Box("can", {3, 0, 0});
    Frame();
    EXPECT_TRUE(Contacts(log).empty());
    // The centres are now 0.8 apart, an overlap of 0.2.
    car.Xform().SetPosition({2.2f, 0, 0});
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"car:contact can", "can:contact car"}));
    Frame();
    EXPECT_TRUE(Contacts(log).empty()) << "staying in contact reports nothing";
    car.Xform().SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"car:end can", "can:end car"}));
}

TEST_F(TriggerFixture, SwitchingOffOrDeactivatingEndsContacts) {
    SceneObject& car = Box("car", {0, 0, 0});
    SceneObject& can = Box("can", {0.5f, 0, 0});
    Frame();
    // Discards the lines for the start of the contact, so the next comparison sees only its end.
    Contacts(log);
    car.GetComponent<BoxCollider>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"car:end can", "can:end car"}));
    car.GetComponent<BoxCollider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"car:contact can", "can:contact car"}));
    can.SetActive(false);
    Frame();
    // The inactive side hears nothing.
    EXPECT_EQ(Contacts(log), (Log{"car:end can"}));
}

TEST_F(TriggerFixture, DestroyingMidContactEndsItForTheSurvivor) {
    Box("car", {0, 0, 0});
    SceneObject& can = Box("can", {0.5f, 0, 0});
    Frame();
    Contacts(log);
    scene.Destroy(&can);
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"car:end can"}));
    Frame();
    EXPECT_TRUE(Contacts(log).empty());
}

// The walls overlap but neither is a trigger; body is placed on a trigger car and then parented to
// it, so the two share a root.
TEST_F(TriggerFixture, PairsNeedATriggerAndDifferentRoots) {
    Box("wallA", {0, 0, 0}, false);
    Box("wallB", {0.5f, 0, 0}, false);
    SceneObject& car = Box("car", {20, 0, 0});
    SceneObject& body = BoxAt(scene, "body", {20, 0, 0});
    body.Xform().SetParent(&car.Xform());
    body.AddComponent<Recorder>(log, "body");
    Frame();
    EXPECT_TRUE(Contacts(log).empty());
    EXPECT_EQ(scene.Triggers().ContactCount(), 0u);
}

TEST_F(TriggerFixture, OrientedBoxesUseTheirRotationAndScale) {
    // A long thin box turned 45 degrees reaches a box that its unrotated bounds would miss.
    SceneObject& bar = Box("bar", {0, 0, 0}, true, {10, 1, 1});
    // Unrotated, the bar reaches only to z 0.5 and the target starts at z 2.7. Turned onto the
    // diagonal, the bar reaches 5 units out, and the target's centre lies about 4.53 out (3.2
    // times the square root of 2).
    Box("target", {3.2f, 0, 3.2f});
    Frame();
    EXPECT_TRUE(Contacts(log).empty());
    bar.Xform().SetEulerAngles({0, -45, 0});
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"bar:contact target", "target:contact bar"}));
    bar.Xform().SetEulerAngles({0, 45, 0});
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"bar:end target", "target:end bar"}));
    bar.Xform().SetLocalScale({0.1f, 1, 1});
    bar.Xform().SetEulerAngles({0, -45, 0});
    Frame();
    EXPECT_TRUE(Contacts(log).empty());
}

TEST_F(TriggerFixture, LongBoxesPairAcrossTheGrid) {
    // A wall much longer than a broadphase cell still meets boxes along its whole length.
    Box("wall", {500, 0, 0}, false, {1000, 4, 1});
    // Cars at 100, 300, 500, 700 and 900 are too far apart to touch each other, so the five
    // contacts are all with the wall, which runs from 0 to 1000.
    for (int i = 0; i < 5; ++i)
        Box("car" + std::to_string(i), {100.0f + 200 * i, 0, 0.5f});
    Frame();
    EXPECT_EQ(scene.Triggers().ContactCount(), 5u);
}

TEST_F(TriggerFixture, ReportOrderIsDeterministic) {
    // Made as c, a, b, the boxes pair as c-a, c-b, a-b: the order of creation, not of the names.
    Box("c", {0, 0, 0});
    Box("a", {0.3f, 0, 0});
    Box("b", {0.6f, 0, 0});
    Frame();
    EXPECT_EQ(Contacts(log), (Log{"c:contact a", "a:contact c", "c:contact b", "b:contact c",
                                  "a:contact b", "b:contact a"}));
}

TEST_F(TriggerFixture, BoxesFarOffOrNowhereStayWellBehaved) {
    SceneObject& a = Box("a", {0, 0, 0});
    SceneObject& b = Box("b", {0.5f, 0, 0});
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        Vec3 at;
        bool meet;
    } cases[] = {
        {"beyond any grid", {3e6f, 0, -3e6f}, true},
        {"at the edge of float range", {1e30f, 0, 1e30f}, true},
        {"not a number", {std::nanf(""), 0, 0}, false},
        {"infinitely far", {inf, 0, -inf}, false},
    };
    for (const auto& c : cases) {
        a.Xform().SetPosition(c.at);
        // At 1e30 the half unit is lost to float rounding and both boxes land on the same spot,
        // which still counts as meeting.
        b.Xform().SetPosition(c.at + Vec3{0.5f, 0, 0});
        Frame();
        EXPECT_EQ(scene.Triggers().ContactCount(), c.meet ? 1u : 0u) << c.name;
        // Coming back must give exactly one contact again, which shows that the odd position left
        // nothing behind.
        a.Xform().SetPosition({0, 0, 0});
        b.Xform().SetPosition({0.5f, 0, 0});
        Frame();
        EXPECT_EQ(scene.Triggers().ContactCount(), 1u) << "back from " << c.name;
    }
}

TEST_F(TriggerFixture, RestingBoxesMeetMovingOnesOfEveryWidth) {
    // A row of boxes left at rest long enough to be binned apart from the moving ones, and boxes
    // of many widths sliding past them in small steps: every overlap counts, at every offset
    // (the row drifts against any grid of cells a few units wide).
    constexpr int kRow = 24;
    // Boxes 7.9 wide at steps of 16.67 leave gaps of 8.77: a mover of 8.7 just fits between two of
    // them, one of 9.5 does not.
    constexpr float kWidth = 7.9f;
    std::vector<float> left;
    for (int i = 0; i < kRow; ++i) {
        left.push_back(16.67f * static_cast<float>(i));
        Box("rest" + std::to_string(i), {left.back() + kWidth / 2, 0, 0}, false, {kWidth, 1, 1});
    }
    for (int f = 0; f < 150; ++f)
        Frame();
    for (float width : {0.5f, 7.5f, 8.7f, 9.5f, 20.0f, 300.0f}) {
        // The row has no triggers, so all contacts counted are the mover's own. At -1000 it is
        // clear of the row even when 300 wide.
        SceneObject& mover = Box("mover", {-1000, 0, 0}, true, {width, 1, 1});
        for (float x = -width; x < 16.67f * kRow + width; x += 0.37f) {
            mover.Xform().SetPosition({x, 0, 0.3f});
            Frame();
            std::size_t expected = 0;
            bool close = false;
            for (float l : left) {
                // Above zero this is free space, below it the depth of overlap. A mover 0.5 wide
                // at -0.13 spans -0.38 to 0.12; against the first box, 0 to 7.9, the gap is
                // max(-0.12, -8.28) = -0.12, so it counts.
                const float gap = std::max(l - (x + width / 2), (x - width / 2) - (l + kWidth));
                expected += gap <= 0;
                close = close || std::fabs(gap) < 1e-3f;
            }
            if (close) continue;  // touching to float precision: either way is right
            ASSERT_EQ(scene.Triggers().ContactCount(), expected)
                << "width " << width << " at " << x;
        }
        // A mover left in place could meet the next one and add to its count.
        scene.Destroy(&mover);
        Frame();
    }
}

// A behaviour that is switched off or on its way out hears no more contacts: not when its
// partner's collider goes in the same frame, and not while the whole scene is torn down.
TEST(TriggerDelivery, DisabledAndDyingBehavioursGetNoCallbacks) {
    struct Case {
        const char* what;
        std::function<void(Scene&, SceneObject& a, SceneObject& b)> end;
    } cases[] = {
        {"the scene is torn down", [](Scene&, SceneObject&, SceneObject&) {}},
        {"a's recorder is destroyed with b",
         [](Scene& scene, SceneObject& a, SceneObject& b) {
             scene.Destroy(a.GetComponent<Recorder>());
             scene.Destroy(&b);
             scene.RunFrame(1.0 / 60);
         }},
        {"a's recorder is switched off and b destroyed",
         [](Scene& scene, SceneObject& a, SceneObject& b) {
             a.GetComponent<Recorder>()->SetEnabled(false);
             scene.Destroy(&b);
             scene.RunFrame(1.0 / 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;  // outlives the scene, whose teardown still logs
        auto scene = std::make_unique<Scene>();
        SceneObject& a = BoxAt(*scene, "a", {0, 0, 0});
        a.AddComponent<Recorder>(log, "a");
        SceneObject& b = BoxAt(*scene, "b", {0.5f, 0, 0});
        b.AddComponent<Recorder>(log, "b");
        scene->RunFrame(1.0 / 60);
        ASSERT_EQ(Contacts(log), (Log{"a:contact b", "b:contact a"}));
        c.end(*scene, a, b);
        scene.reset();
        // Has to come before Contacts, which clears the log. It shows that the recorder was still
        // logging when it was disabled, so the empty list below means something.
        EXPECT_NE(std::find(log.begin(), log.end(), "a:disable"), log.end());
        EXPECT_EQ(Contacts(log), Log{});
    }
}

}  // namespace
}  // namespace korvex
