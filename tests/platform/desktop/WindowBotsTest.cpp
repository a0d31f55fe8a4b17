// The arena of an online match in a real window under Xvfb: bots in their paint with their names
// above them, and a bot's explosion. The picture stays in <build>/artifacts/bots.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/CarLooks.h"
#include "content/ExplosionEffect.h"
#include "core/render/Renderer.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PictureChecks.h"
#include "profile/CarPaint.h"
#include "profile/StaticItems.h"
#include "support/BotMatch.h"

namespace korvex {
namespace {

using testing::Count;
using testing::PixelOf;
using testing::Rgb;

TEST(WindowBots, BotsShowTheirPaintTheirNamesAndTheirExplosions) {
    testing::BotMatch m(7);
    m.Start(149);
    m.RemovePickups();
    // The local car in the looks of the garage's fourth car, for the picture.
    MatchBuilders::CarLooks looks(StaticItems::Instance->AllBodyMaterials());
    MatchBuilders::RigNames names;
    names.owner = m.player->Object().name;
    names.layer = CarLayers::kCarBody;
    looks.Build(m.player->Object(), 3, names);
    // A row of bots across the road ahead of the local car, all heading the same way.
    const Vec3 car = m.player->Xform().Position();
    for (int i = 0; i < 5; ++i) {
        BotController& bot = m.Bot(i);
        bot.Xform().SetPosition(car + Vec3{(static_cast<float>(i) - 2) * 6, 0, 24});
        bot.Xform().SetRotation(Quat::Identity());
        bot.targetPosition = bot.Xform().Position() + Vec3{0, 0, 600};
        bot.speed = 0;  // parked, their wheels still turning
    }
    BotController& doomed = m.Bot(5);
    // Nearer than the row, below their names.
    doomed.Xform().SetPosition(car + Vec3{0, 0, 14});
    doomed.speed = 0;

    DesktopOptions options;
    options.width = testing::kPictureWidth;
    options.height = testing::kPictureHeight;
    DesktopApp app(m.scene, options);
    const Result<void> opened = app.Open();
    ASSERT_TRUE(opened) << opened.error();
    m.runner.SetFrameFunction([&app](Scene&, double dt) { app.Frame(false, dt); });
    m.runner.Frames(30);
    const Vec3 deathPlace = doomed.Xform().Position();
    doomed.BotDead();
    m.runner.Frames(12);  // the fireball near its widest
    auto img = app.Capture();
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(app.GetStats().glErrors, 0);
    const Result<void> written = testing::SaveArtifact(*img, "bots.png");
    ASSERT_TRUE(written) << written.error();

    const SceneObject* view = m.scene.Find("cameraNearView");
    ASSERT_NE(view, nullptr);
    int paintedColours = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        BotController& bot = m.Bot(i);
        float x = 0, y = 0;
        ASSERT_TRUE(PixelOf(*view, bot.bodyColourPart->Xform().Position(), x, y));
        // Its name: light text above it.
        float lx = 0, ly = 0;
        ASSERT_TRUE(
            PixelOf(*view, bot.txt_BotName->Xform().Position() + bot.txt_BotName->offset, lx, ly));
        EXPECT_GT(Count(*img, lx, ly, 14,
                        [](const Rgb& p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
                  6)
            << bot.txt_BotName->text;
        // Its paint: a colour bot's body shows the colour's strongest channel (lit, so not the
        // exact colour).
        Material* paint = CarPaint::PaintMaterial(*bot.bodyColourPart->GetComponent<Renderer>());
        if (paint->GetTexture(Material::kDetailAlbedoMap)) continue;
        const Color c = paint->GetColor();
        const float top = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
        if (top - low < 0.4f) continue;  // greys and pale colours have no clear channel
        const int channel = c.r == top ? 0 : (c.g == top ? 1 : 2);
        const int strongest = Count(*img, x, y, 4, [channel](const Rgb& p) {
            const int v[3] = {p.r, p.g, p.b};
            return v[channel] >= std::max({p.r, p.g, p.b});
        });
        EXPECT_GT(strongest, 40) << "paint " << c.r << ", " << c.g << ", " << c.b;
        ++paintedColours;
    }
    EXPECT_GT(paintedColours, 0);

    // The explosion where the bot died: fire colours. (Other bots may be exploding elsewhere.)
    const ExplosionEffect* fx = nullptr;
    for (const ExplosionEffect* e : m.scene.FindComponents<ExplosionEffect>()) {
        if (e->Xform().Position() == deathPlace) fx = e;
    }
    ASSERT_NE(fx, nullptr);
    float ex = 0, ey = 0;
    ASSERT_TRUE(PixelOf(*view, fx->fireball->Xform().Position(), ex, ey));

    EXPECT_GT(Count(*img, ex, ey, 24, [](const Rgb& p) { return p.r > 180 && p.b < p.r - 60; }),
              60);
}

}  // namespace
}  // namespace korvex
