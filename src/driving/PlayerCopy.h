#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"

namespace korvex {

class PlayerController;

// The driver of another player's car on this game, in place of the owner's: the car's own
// PlayerController stays switched off here (it neither drives nor judges a contact) and takes the
// owner's streamed state; this moves the car after it, along the straight line toward the
// streamed position at the streamed speed, turning toward the streamed rotation by at most
// PlayerController::kCopyTurnRate degrees a second.
class PlayerCopy : public Behaviour {
public:
    Handle<PlayerController> car;

    void Tick() override;
};

}  // namespace korvex
