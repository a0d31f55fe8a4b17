#pragma once

#include <string>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "driving/CarRules.h"

namespace korvex {

class BotController;

// The body of a bot, the first child of the bot's object, with its trigger box on the bots'
// layer: it collects pickups, dies on obstacles and settles meetings with other cars by speed.
// It only ever changes its own bot; the other party judges its own side in its own handler.
class BotBody : public Behaviour {
public:
    Handle<BotController> botController;
    Handle<BoxCollider> botCollider;

    void OnEnable() override;
    void OnTriggerContact(BoxCollider& other) override;

private:
    void MeetPlayer(SceneObject& player, BotController& bot);
    void MeetBot(SceneObject& otherBody, BotController& bot);

    const std::string fuelTag = CarRules::kFuelTag;
    const std::string speedIncreaseTag = CarRules::kSpeedIncreaseTag;
    const std::string speedDecreaseTag = CarRules::kSpeedDecreaseTag;
    const std::string obstacleTag = CarRules::kObstacleTag;
    const std::string playerTag = CarRules::kPlayerTag;
};

}  // namespace korvex
