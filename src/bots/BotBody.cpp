/*
 * Sorts each contact of a bot's body by the other object's tag and writes the result straight into
 * the bot's controller: fuel, speed, kills or death. Pickups and obstacles are settled first, and
 * only a touch that is none of them is tested as a player's car or another bot's body. Without a
 * controller the contact is ignored.
 */
#include "bots/BotBody.h"

#include "arena/CarLayers.h"
#include "bots/BotController.h"
#include "core/scene/SceneObject.h"
#include "driving/PlayerFigures.h"

namespace korvex {

void BotBody::OnEnable() {
    if (BoxCollider* c = botCollider.Get(); c != nullptr && !c->IsEnabled()) c->SetEnabled(true);
}

void BotBody::OnTriggerContact(BoxCollider& other) {
    BotController* bot = botController.Get();
    if (bot == nullptr) return;
    SceneObject& o = other.Object();
    switch (CarRules::TouchOf(o.tag)) {
        case CarRules::Touch::Fuel:
            // The canister moves itself away.
            bot->totalGasCollected += 1;
            bot->totalFuel = static_cast<int>(CarRules::FuelAfterCanister(
                static_cast<float>(bot->totalFuel), CarRules::kBot, CarRules::kFullTank));
            return;
        case CarRules::Touch::SpeedIncrease:
            bot->speed = CarRules::SpeedUp(bot->speed);
            return;
        case CarRules::Touch::SpeedDecrease:
            bot->speed = CarRules::SpeedDown(bot->speed);
            return;
        case CarRules::Touch::Obstacle:
            bot->BotDead();
            return;
        case CarRules::Touch::Other:
            break;
    }
    if (o.tag == playerTag) {
        MeetPlayer(o, *bot);
    } else if (o.layer == CarLayers::kBotBody) {
        MeetBot(o, *bot);
    }
}

void BotBody::MeetPlayer(SceneObject& player, BotController& bot) {
    // A player's car as fast as the bot or faster destroys the bot in its own handler.
    const auto* p = player.GetComponent<PlayerFigures>();
    if (p == nullptr || !(p->Speed() < bot.speed)) return;
    // The cast drops the fraction, so a player's 37.8 of fuel adds 37.
    bot.totalFuel += static_cast<int>(p->TotalFuel());
    bot.kills += 1;
}

void BotBody::MeetBot(SceneObject& otherBody, BotController& bot) {
    // The touched object is only the other bot's body; its controller sits one level up, on the
    // parent.
    const Transform* parent = otherBody.Xform().Parent();
    BotController* other =
        parent != nullptr ? parent->Object().GetComponent<BotController>() : nullptr;
    if (other == nullptr) return;
    // At 20 against 22 this bot dies here; at 22 against 20 it falls through to the gain.
    if (other->speed > bot.speed) {
        bot.BotDead();
        return;
    }
    // Equal speeds: both survive and each takes the other's fuel.
    bot.totalFuel += other->totalFuel;
    bot.kills += 1;
}

}  // namespace korvex
