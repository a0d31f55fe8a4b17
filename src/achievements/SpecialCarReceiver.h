#pragma once

#include "core/scene/Instance.h"

namespace korvex {

// The garage's side of taking a special car from the achievements screen. The garage
// component implements it and publishes itself in OnCreate with
// `PublishInstance<SpecialCarReceiver>(this)` (and retracts in OnDestroy).
//
// By the time ReceiveSpecialCar runs the achievements screen has already marked the car
// unlocked, made it the car in use and saved the profile, so nothing is lost if the game ends
// during the show; the garage's object and its car panel are active. The receiver shows the car
// and plays its unlock effect (the lock icon shaking and bursting), as for a car bought with
// coins.
class SpecialCarReceiver {
public:
    static constexpr InstanceSlot<SpecialCarReceiver> Instance{};

    virtual void ReceiveSpecialCar(int carIndex) = 0;

protected:
    ~SpecialCarReceiver() = default;
};

}  // namespace korvex
