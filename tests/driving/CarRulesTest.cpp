#include <gtest/gtest.h>

#include "driving/CarRules.h"

namespace korvex {
namespace {

using namespace CarRules;

// Where the four cars part ways, as the game's rules give them: what a canister gives and up to
// where, and when the fuel ends the run.
TEST(CarRules, EachCarsCanistersAndEndOfFuel) {
    struct Case {
        const char* car;
        const Variant& variant;
        float fuel;
        float afterCanister;
        bool outOfFuel;
    } cases[] = {
        {"solo", kSoloCar, 15, 20, false},
        {"solo at 398", kSoloCar, 398, 400, false},
        {"solo at 0.5", kSoloCar, 0.5f, 5.5f, false},
        {"solo at 0", kSoloCar, 0, 5, true},
        {"online", kOnlineCar, 15, 18, false},
        {"online at 398", kOnlineCar, 398, 400, false},
        {"online at 0.9", kOnlineCar, 0.9f, 3.9f, true},
        {"online at 1", kOnlineCar, 1, 4, false},
        {"tutorial past a full tank", kTutorialCar, 400, 405, false},
        {"tutorial at -3", kTutorialCar, -3, 2, false},
        {"bot past a full tank", kBot, 400, 405, false},
        {"bot at 0", kBot, 0, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        EXPECT_EQ(FuelAfterCanister(c.fuel, c.variant, kFullTank), c.afterCanister);
        EXPECT_EQ(OutOfFuel(c.fuel, c.variant), c.outOfFuel);
    }
    EXPECT_EQ(kSoloCar.startingFuel, 15);
    EXPECT_EQ(kOnlineCar.startingFuel, 15);
    EXPECT_EQ(kTutorialCar.startingFuel, 50);
    EXPECT_EQ(kSoloCar.speedStepPeriod, 2);
    EXPECT_EQ(kOnlineCar.speedStepPeriod, 2);
    EXPECT_EQ(kTutorialCar.speedStepPeriod, 5);
    EXPECT_EQ(kBot.speedStepPeriod, 3);
}

TEST(CarRules, SpeedPickupsTimersAndScore) {
    EXPECT_EQ(SpeedUp(15), 18);
    EXPECT_EQ(SpeedDown(13), 13) << "10 is not above 10";
    EXPECT_EQ(SpeedDown(13.5f), 10.5f);
    EXPECT_EQ(SpeedDown(20), 17);

    // The overshoot is dropped: three 0.4 s frames fire a 1 s timer once and leave it at 0.
    float timer = 0;
    EXPECT_FALSE(TimerFires(timer, 0.4f, 1));
    EXPECT_FALSE(TimerFires(timer, 0.4f, 1));
    EXPECT_TRUE(TimerFires(timer, 0.4f, 1));
    EXPECT_EQ(timer, 0);

    EXPECT_EQ(TimeAndCanisterScore(10.9f, 2), 20);
    EXPECT_EQ(TimeAndCanisterScore(99.5f, 30), 249);

    EXPECT_EQ(TouchOf("Fuel"), Touch::Fuel);
    EXPECT_EQ(TouchOf("SpeedIncrease"), Touch::SpeedIncrease);
    EXPECT_EQ(TouchOf("SpeedDecrease"), Touch::SpeedDecrease);
    EXPECT_EQ(TouchOf("Obstacles"), Touch::Obstacle);
    EXPECT_EQ(TouchOf("Player"), Touch::Other);
    EXPECT_EQ(TouchOf("Untagged"), Touch::Other);
}

}  // namespace
}  // namespace korvex
