#include <gtest/gtest.h>

#include <set>

#include "arena/GridManager.h"
#include "core/scene/Scene.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {
namespace {

using Cells = std::set<int>;

// 15 x 15 switched-off cells, a grid manager over them and a stand-in for the car.
class GridScene {
public:
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    GridManager* grid = nullptr;
    SceneObject* car = nullptr;

    GridScene() {
        scene.BeginBuild();
        grid = &scene.CreateObject("GridManager").AddComponent<GridManager>();
        for (int i = 0; i < 225; ++i) {
            SceneObject& cell = scene.CreateObject("Cell" + std::to_string(i));
            cell.SetActive(false);
            grid->cells.emplace_back(cell);
        }
        car = &scene.CreateObject("car");
        scene.EndBuild();
        runner.Frames(1);
    }

    void Place(float x, float z) { car->Xform().SetPosition({x, 0.6f, z}); }
    void Start(float x, float z) {
        Place(x, z);
        grid->Init(*car);
    }
    void MoveTo(float x, float z) {
        Place(x, z);
        runner.Frames(1);
    }
    Cells Active() const {
        Cells on;
        for (int i = 0; i < 225; ++i) {
            if (grid->cells[static_cast<std::size_t>(i)]->ActiveSelf()) on.insert(i);
        }
        return on;
    }
    void SwitchOff(int cell) { grid->cells[static_cast<std::size_t>(cell)]->SetActive(false); }
};

Cells Window(int c) {
    return {c - 16, c - 15, c - 14, c - 1, c, c + 1, c + 14, c + 15, c + 16};
}

TEST(GridManager, InitSwitchesOnTheWindowAroundTheCar) {
    GridScene g;
    g.Start(400, 700);
    EXPECT_EQ(g.grid->currentPlayerCell, 140);
    EXPECT_EQ(g.Active(), (Cells{124, 125, 126, 139, 140, 141, 154, 155, 156}));
}

TEST(GridManager, InitKeepsCellsOfAnEarlierWindowOn) {
    GridScene g;
    g.Start(400, 700);
    g.Start(700, 300);
    Cells both = Window(140);
    for (int c : Window(9 + 15 * 4))
        both.insert(c);
    EXPECT_EQ(g.Active(), both);
}

// Crossing into any neighbour leaves exactly the new window on: the old row or column (five
// cells for a corner) goes off, the new one comes on, the shared cells stay.
TEST(GridManager, WindowFollowsTheCarIntoEachNeighbour) {
    struct Case {
        const char* move;
        float fromX, fromZ, toX, toZ;
        int cell;
    } cases[] = {
        {"right", 449, 700, 451, 700, 141},      {"left", 376, 700, 374, 700, 139},
        {"down", 400, 676, 400, 674, 125},       {"up", 400, 749, 400, 751, 155},
        {"down right", 449, 676, 451, 674, 126}, {"down left", 376, 676, 374, 674, 124},
        {"up left", 376, 749, 374, 751, 154},    {"up right", 449, 749, 451, 751, 156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        GridScene g;
        g.Start(c.fromX, c.fromZ);
        ASSERT_EQ(g.grid->currentPlayerCell, 140);
        g.MoveTo(c.toX, c.toZ);
        EXPECT_EQ(g.grid->currentPlayerCell, c.cell);
        EXPECT_EQ(g.Active(), Window(c.cell));
    }
}

TEST(GridManager, StraightAndCornerMovesOfTheExamples) {
    GridScene g;
    g.Start(449, 700);
    g.MoveTo(451, 700);
    Cells expected = Window(140);
    for (int c : {124, 139, 154})
        expected.erase(c);
    for (int c : {127, 142, 157})
        expected.insert(c);
    EXPECT_EQ(g.Active(), expected);

    GridScene corner;
    corner.Start(449, 676);
    corner.MoveTo(451, 674);
    EXPECT_EQ(corner.Active(), (Cells{110, 111, 112, 125, 126, 127, 140, 141, 142}));
}

TEST(GridManager, AJumpOfTwoCellsSwitchesNothingOff) {
    GridScene g;
    g.Start(400, 700);
    g.MoveTo(560, 700);  // cell 142
    Cells both = Window(140);
    for (int c : Window(142))
        both.insert(c);
    EXPECT_EQ(g.Active(), both);
    EXPECT_EQ(g.grid->currentPlayerCell, 142);
}

// A cell switched off behind the grid's back shows whether the grid touched the window.
TEST(GridManager, StandingStillOrMovingInsideTheCellChangesNothing) {
    GridScene g;
    g.Start(400, 700);
    g.SwitchOff(125);
    g.MoveTo(400, 700);
    g.MoveTo(440, 740);
    Cells expected = Window(140);
    expected.erase(125);
    EXPECT_EQ(g.Active(), expected);
}

TEST(GridManager, AfterTheCarIsDestroyedFramesChangeNoCell) {
    GridScene g;
    g.Start(449, 700);
    g.scene.Destroy(g.car);
    g.runner.Frames(1);
    EXPECT_FALSE(g.grid->player);
    g.SwitchOff(125);
    const Cells before = g.Active();
    g.runner.Frames(10);
    EXPECT_EQ(g.Active(), before);
    EXPECT_EQ(g.grid->currentPlayerCell, 140);
}

// The first and last rows have no full window; a car that gets there keeps the old one, and
// nothing outside the cell list is ever looked at.
TEST(GridManager, OuterRingKeepsTheOldWindow) {
    struct Case {
        const char* where;
        float fromX, fromZ, toX, toZ;
        int keptCell;
    } cases[] = {
        {"first row", 400, 80, 400, 70, 20},
        {"last row", 400, 1049, 400, 1051, 200},
        {"first row corner", 80, 80, 70, 70, 16},
        {"first column of the second row", 80, 80, 70, 80, 16},
        {"last row corner", 1049, 1049, 1051, 1051, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        GridScene g;
        g.Start(c.fromX, c.fromZ);
        ASSERT_EQ(g.grid->currentPlayerCell, c.keptCell);
        g.MoveTo(c.toX, c.toZ);
        EXPECT_EQ(g.grid->currentPlayerCell, c.keptCell);
        EXPECT_EQ(g.Active(), Window(c.keptCell));
        g.MoveTo(c.fromX, c.fromZ);
        EXPECT_EQ(g.Active(), Window(c.keptCell));
    }
}

TEST(GridManager, FirstColumnTakesItsLeftNeighboursFromTheRowBelow) {
    GridScene g;
    g.Start(80, 400);   // column 1, row 5: cell 76
    g.MoveTo(70, 400);  // column 0: cell 75, whose "left" is the last cell of row 4
    EXPECT_EQ(g.grid->currentPlayerCell, 75);
    EXPECT_EQ(g.Active(), Window(75));
    EXPECT_TRUE(g.Active().count(74));
}

TEST(GridManager, InitInTheOuterRingSwitchesOnOnlyExistingCells) {
    GridScene g;
    g.Start(250, 30);  // cell 3
    EXPECT_EQ(g.Active(), (Cells{2, 3, 4, 17, 18, 19}));
    g.MoveTo(250, 100);  // up into cell 18, which has a full window
    Cells expected = Window(18);
    EXPECT_EQ(g.Active(), expected);
}

}  // namespace
}  // namespace korvex
