#pragma once

namespace korvex {

// What a bot's body reads of a human player's car it touches (the object tagged "Player"): the
// online car implements it on the component of its root, owner's car and copies alike. A copy's
// figures are the last ones its stream brought.
class PlayerFigures {
public:
    virtual ~PlayerFigures() = default;
    virtual float Speed() const = 0;
    virtual float TotalFuel() const = 0;
};

}  // namespace korvex
