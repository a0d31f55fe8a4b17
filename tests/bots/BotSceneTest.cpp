#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "arena/CarLayers.h"
#include "bots/BotBody.h"
#include "content/ExplosionEffect.h"
#include "core/render/Renderer.h"
#include "support/BotMatch.h"
#include "support/SceneNameChecks.h"

namespace korvex {
namespace {

using testing::BotMatch;

// Every bot of the scene is built the same way: its object with the driver and the sensor ahead
// of the car, the body as its first child on the bots' layer, the car rig, the label and the
// painted part, each part named after the bot.
TEST(BotScene, EveryBotIsBuiltFromTheBotTemplate) {
    BotMatch m;
    const auto& bots = m.Gm().botControllers;
    ASSERT_GE(bots.size(), 149u);
    for (std::size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(i);
        const BotController& bot = *bots[i];
        const SceneObject& root = bot.Object();
        const std::string name = "botController_" + std::to_string(i);
        EXPECT_EQ(root.name, name);
        EXPECT_EQ(root.Xform().Parent(), nullptr);
        EXPECT_EQ(root.tag, CarRules::kBotTag);
        // The sensor's object must not look like a car body to the pickups.
        EXPECT_FALSE(CarLayers::IsCarBody(root.layer));
        const auto* sensor = root.GetComponent<BoxCollider>();
        ASSERT_NE(sensor, nullptr);
        EXPECT_TRUE(sensor->isTrigger);
        EXPECT_GT(sensor->center.z - sensor->size.z / 2, 1.5f) << "the sensor starts past the nose";

        const SceneObject& body = root.Xform().Child(0)->Object();
        EXPECT_EQ(body.name, name + "_botBodyCollider");
        EXPECT_EQ(body.layer, CarLayers::kBotBody);
        const auto* botBody = body.GetComponent<BotBody>();
        ASSERT_NE(botBody, nullptr);
        EXPECT_EQ(botBody->botController.Get(), &bot);
        EXPECT_EQ(botBody->botCollider.Get(), body.GetComponent<BoxCollider>());
        EXPECT_EQ(bot.botBodyCollider.Get(), body.GetComponent<BoxCollider>());
        EXPECT_TRUE(bot.botBodyCollider->isTrigger);

        EXPECT_EQ(bot.carBody->name, name + "_carBody");
        EXPECT_EQ(bot.chassis->name, name + "_chassis");
        EXPECT_EQ(bot.chassis->Xform().Parent(), &bot.carBody->Xform());
        ASSERT_EQ(bot.wheels.size(), 4u);
        for (std::size_t w = 0; w < 4; ++w)
            EXPECT_EQ(bot.wheels[w]->name, name + "_wheel_" + std::to_string(w));
        EXPECT_EQ(bot.bodyColourPart->name, name + "_bodyColourPart");
        EXPECT_NE(bot.bodyColourPart->GetComponent<Renderer>(), nullptr);
        EXPECT_EQ(bot.txt_BotName->Object().name, name + "_txt_BotName");
        EXPECT_TRUE(static_cast<bool>(bot.carExplode));
    }
}

using testing::Repeated;

// Whatever a script can print in an online match names one object, also with several bot
// explosions playing at once.
TEST(BotScene, ActiveNamesStayUniqueWithAllBotsAndTheirExplosions) {
    BotMatch m;
    m.Start(149);
    m.AddPlayers(3);
    m.runner.Seconds(1);
    for (int i = 0; i < 5; ++i)
        m.Bot(i).BotDead();
    m.Bot(0).BotDead();
    m.runner.Frames(1);
    EXPECT_GE(m.scene.FindComponents<ExplosionEffect>().size(), 6u);
    EXPECT_EQ(Repeated(m.scene), (std::map<std::string, int>{}));
}

// A bot's explosion is heard around the player's car, not from across the arena.
TEST(BotScene, ABotsExplosionIsHeardOnlyNearThePlayersCar) {
    BotMatch m;
    m.Start(2);
    const Vec3 p = m.player->Xform().Position();
    m.Bot(0).Xform().SetPosition(p + Vec3{0, 0, 20});
    m.Bot(1).Xform().SetPosition(p + Vec3{0, 0, 400});
    m.Bot(0).BotDead();
    m.Bot(1).BotDead();
    m.runner.Frames(1);
    std::set<std::string> heard;
    for (const auto& play : m.scene.Audio().History()) {
        if (play.clip == "explosion") heard.insert(play.source);
    }
    EXPECT_EQ(heard.count("botExplosion_0"), 1u);
    EXPECT_EQ(heard.count("botExplosion_1"), 0u);
}

}  // namespace
}  // namespace korvex
