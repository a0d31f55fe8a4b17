#include <gtest/gtest.h>

#include <string>

#include "content/CarShapes.h"
#include "content/PickupShapes.h"
#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "support/GameSceneFixture.h"
#include "support/MeshChecks.h"

namespace korvex {
namespace {

using CarShapes::Shape;

// Every modelled mesh faces outward, and the far mesh a part turns into has fewer triangles than
// the part itself (else the level of detail would cost more than it saves).
TEST(ModelledLooks, CarsAndPickupsFaceOutwardAndGetSimplerFarAway) {
    std::vector<std::pair<std::string, MeshPtr>> meshes = {
        {"tyre", CarShapes::Tyre()},           {"rim", CarShapes::Rim()},
        {"can", PickupShapes::CanBody()},      {"cross", PickupShapes::CanCross()},
        {"handle", PickupShapes::CanHandle()}, {"spout", PickupShapes::CanSpout()},
        {"token", PickupShapes::TokenDisc()},  {"arrow", PickupShapes::TokenArrow()}};
    for (int s = 0; s <= static_cast<int>(Shape::Racer); ++s) {
        const CarShapes::Meshes& m = CarShapes::Of(static_cast<Shape>(s));
        const std::string shape = "shape " + std::to_string(s) + " ";
        for (const auto& [part, mesh] :
             {std::pair{"body", m.body}, {"glass", m.glass}, {"trim", m.trim},
              {"headlights", m.headlights}, {"taillights", m.taillights}, {"stripe", m.stripe},
              {"twinStripes", m.twinStripes}})
            meshes.emplace_back(shape + part, mesh);
        // The body's outline stays in its unit box, the cabin above it.
        EXPECT_NEAR(m.body->BoundsMin().y, -0.5f, 1e-4f);
        EXPECT_GT(m.glass->BoundsMax().y, 0.5f);
        EXPECT_LT(CarShapes::DeckHeight(static_cast<Shape>(s), 0.5f),
                  CarShapes::RoofHeight(static_cast<Shape>(s)));
    }
    for (const auto& [name, mesh] : meshes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mesh);
        const test::Winding w = test::WindingOf(*mesh);
        EXPECT_GT(w.faces, 0);
        EXPECT_EQ(w.backward, 0);
        for (const Mesh* near = mesh.get(); near->farBelowPixels > 0 && near->farMesh;
             near = near->farMesh.get()) {
            EXPECT_LT(near->farMesh->indices.size(), near->indices.size());
            EXPECT_EQ(test::WindingOf(*near->farMesh).backward, 0);
        }
    }
}

// A drifting car leaves tyre marks and dust, and at speed the view widens and the lines stream:
// all of it in the picture's own fields and pooled objects, none in the camera the game moves.
TEST(ModelledLooks, MotionShowsInThePictureAloneWhileTheCarDrifts) {
    testing::GameSceneFixture g;
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    auto shown = [&g](const char* stem, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            n += g.Named(std::string(stem) + "_" + std::to_string(i)).ActiveInHierarchy();
        }
        return n;
    };
    g.runner.Seconds(0.5);
    EXPECT_EQ(shown("skidMark", 64), 0) << "driving straight leaves no marks";
    g.runner.HoldAt(0.1f);
    g.runner.Seconds(1.2);
    EXPECT_GT(shown("skidMark", 64), 4);
    EXPECT_GT(shown("dustPuff", 12), 0);
    g.runner.Release();

    const auto* view = g.Named("cameraNearView").GetComponent<Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->renderWidening, 0) << "no widening at the starting speed";
    EXPECT_EQ(shown("speedLine", 14), 0);
    car->speed = 40;
    g.runner.Seconds(2);
    EXPECT_GT(view->renderWidening, 5);
    EXPECT_EQ(view->fieldOfView, 60) << "the game's lens is left alone";
    EXPECT_GT(shown("speedLine", 14), 0);

    // The marks fade away once the car runs straight again.
    g.runner.Seconds(4.5);
    EXPECT_EQ(shown("skidMark", 64), 0);
}

// The fuel bar pulses red while the fuel is low, and takes its own colours back with fuel.
TEST(ModelledLooks, TheFuelBarPulsesWhenFuelIsLow) {
    testing::GameSceneFixture g;
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    const Image& fill = *g.Named("img_fuelFill").GetComponent<Image>();
    const Color full = fill.color;
    car->totalFuel = 3;
    Color reddest = full;
    for (int i = 0; i < 150; ++i) {
        g.runner.Frames(1);
        if (fill.color.g < reddest.g) reddest = fill.color;
    }
    EXPECT_LT(reddest.g, full.g - 0.2f);
    car->totalFuel = 200;
    g.runner.Seconds(1.5);
    EXPECT_EQ(fill.color, full);
}

}  // namespace
}  // namespace korvex
