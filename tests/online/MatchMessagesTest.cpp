// What the games of a room tell each other: the cars' state stream, the registration of each
// car and the death message.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/render/Material.h"
#include "net/client/RoomConnection.h"
#include "net/protocol/ItemCodec.h"
#include "driving/PlayerCopy.h"
#include "online/OnlineCars.h"
#include "profile/CarPaint.h"
#include "support/GameSceneFixture.h"
#include "support/OnlineWorld.h"
#include "support/SceneNameChecks.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::MakeOnlineCar;
using testing::OnlineGame;
using testing::OnlineWorld;

// Keeps the order of the items and reduces each to its type's name, so a mismatch in the stream's
// shape prints as two lists of words.
std::vector<std::string> TypesOf(const std::vector<NetValue>& items) {
    std::vector<std::string> types;
    for (const NetValue& v : items)
        types.emplace_back(NetTypeName(v));
    return types;
}

TEST(MatchMessages, TheStreamCarriesElevenItemsInOrderAndACopyTakesThemBack) {
    GameSceneFixture g;
    // Both cars are car 3, but they start at different places and under different view IDs. What
    // the copy shows afterwards can therefore be told apart as its own or as taken from the
    // stream.
    PlayerController& owner = MakeOnlineCar(g.scene, 3, 1000, true, {300, 0.6f, 400});
    PlayerController& copy = MakeOnlineCar(g.scene, 3, 1016, false, {100, 0.6f, 100});
    owner.myViewID = 1000;
    owner.playerScore = 57;
    owner.myRank = 4;
    // 21.5 and 33.25 have exact binary forms, which lets the far end be compared with plain
    // equality.
    owner.speed = 21.5f;
    owner.totalFuel = 33.25f;
    owner.txt_PlayerName->text = "Ann";
    owner.colorIndex = 12;
    owner.Xform().SetRotation(Quat::Euler(0, 90, 0));

    StateStream out = StateStream::ForWriting();
    owner.OnStreamState(out, MessageInfo{});
    // The types are compared before any value is read, since std::get throws when an item holds
    // another type.
    EXPECT_EQ(TypesOf(out.Items()),
              (std::vector<std::string>{"int", "int", "int", "bool", "float", "float", "string",
                                        "int", "Vec3", "Vec3", "Quat"}));
    // An assertion rather than an expectation: the indexing of items 6 and 9 below needs the full
    // count.
    ASSERT_EQ(out.Count(), static_cast<std::size_t>(PlayerController::kStreamItems));
    EXPECT_EQ(std::get<std::string>(out.Items()[6]), "Ann");
    EXPECT_EQ(std::get<Vec3>(out.Items()[9]), Vec3{}) << "item 10 is always zero";

    StateStream in = StateStream::ForReading(out.Items());
    copy.OnStreamState(in, MessageInfo{1, 0, nullptr});
    // The copy's view was created as 1016. The 1000 here is the owner's number, taken from the
    // first item.
    EXPECT_EQ(copy.myViewID, 1000);
    EXPECT_EQ(copy.playerScore, 57);
    EXPECT_EQ(copy.myRank, 4);
    EXPECT_FALSE(copy.hasSetRank);
    EXPECT_EQ(copy.speed, 21.5f);
    EXPECT_EQ(copy.totalFuel, 33.25f);
    EXPECT_EQ(copy.txt_PlayerName->text, "Ann");
    EXPECT_EQ(copy.colorIndex, 12);
    EXPECT_EQ(copy.networkPosition, (Vec3{300, 0.6f, 400}));
    // The rotation is compared by angle, with a margin of 0.01 degrees, because building a
    // quaternion from Euler angles rounds.
    EXPECT_LT(Quat::Angle(copy.networkRotation, Quat::Euler(0, 90, 0)), 0.01f);
    // Only the stream moves it; a copy paints once, on its registration.
    EXPECT_EQ(copy.Xform().Position(), (Vec3{100, 0.6f, 100}));
}

// A state is taken whole or not at all. One copy goes through all the cases, so anything a refused
// state left behind would also fail the cases after it.
TEST(MatchMessages, AStateOfAnotherShapeChangesNothingOfTheCopy) {
    GameSceneFixture g;
    PlayerController& copy = MakeOnlineCar(g.scene, 0, 1016, false, {100, 0.6f, 100});
    // The score 5, speed 20 and place 200 differ from the copy's own 0, 15 and 100, so a single
    // item taken from a refused state shows up in the checks.
    const std::vector<NetValue> good{
        std::int32_t{1000}, std::int32_t{5}, std::int32_t{1},      false,  20.0f,           30.0f,
        std::string("Ann"), std::int32_t{2}, Vec3{200, 0.6f, 200}, Vec3{}, Quat::Identity()};
    struct Case {
        const char* what;
        std::vector<NetValue> items;
    } cases[] = {
        {"one item short", {good.begin(), good.end() - 1}},
        {"an integer where the speed goes",
         [&] {
             // Each altered case starts from its own copy of the good items, so one change does
             // not carry over into the next case. The first four items stay valid here: a reader
             // that assigned as it went would already have set the score to 5 before meeting the
             // wrong type.
             auto v = good;
             v[4] = std::int32_t{20};
             return v;
         }()},
        {"the rotation before the positions",
         [&] {
             auto v = good;
             // The count stays at eleven and items 0 to 7 stay correct; only the Vec3 at 8 and the
             // Quat at 10 trade places. Checking the count alone would let this through.
             std::swap(v[8], v[10]);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateStream in = StateStream::ForReading(c.items);
        copy.OnStreamState(in, MessageInfo{});
        EXPECT_EQ(copy.playerScore, 0);
        EXPECT_EQ(copy.speed, 15.0f);
        EXPECT_EQ(copy.networkPosition, (Vec3{100, 0.6f, 100}));
    }
}

// What a peer streams is bounded: its name is the room's (or cleaned and cut), and its car
// stays on the arena's grid, so no peer can carry a trigger box where the broadphase breaks.
TEST(MatchMessages, AStreamedNameAndPlaceAreKeptInBounds) {
    GameSceneFixture g;
    PlayerController& copy = MakeOnlineCar(g.scene, 0, 1016, false);
    // The name has leading spaces, two control characters and far too many letters. The place uses
    // 3e38, which is still a finite float, so a test for infinity would not stop it.
    std::vector<NetValue> items{std::int32_t{1000},
                                std::int32_t{5},
                                std::int32_t{1},
                                false,
                                20.0f,
                                30.0f,
                                std::string("  Dan\x01\x1b[2J") + std::string(60, 'x'),
                                std::int32_t{2},
                                Vec3{3e38f, -3e38f, -5},
                                Vec3{},
                                Quat{0, 0, 0, 0}};
    StateStream in = StateStream::ForReading(items);
    copy.OnStreamState(in, MessageInfo{});
    // The spaces and control characters go, while the printable "[2J" stays. "Dan[2J" is 6
    // characters and 18 of the 60 x's fit after it, which makes 24 in all.
    EXPECT_EQ(copy.txt_PlayerName->text, "Dan[2J" + std::string(18, 'x'));
    // Each axis is clamped by itself: x comes down to 1125, y up to -75, and z from -5 to 0. The
    // place is pulled to the bounds, not refused.
    EXPECT_EQ(copy.networkPosition, (Vec3{1125, -75, 0}));
    // A quaternion of length 0 cannot be normalised into a rotation. The copy keeps the one it
    // had, while the name and place of the same state are still taken.
    EXPECT_EQ(copy.networkRotation, Quat::Identity()) << "a rotation of length 0 is not taken";
}

TEST(MatchMessages, ACopyDrivesTowardItsStreamedPlaceAtItsSpeedAndTurnsAtMost300DegreesASecond) {
    GameSceneFixture g;
    PlayerController& copy = MakeOnlineCar(g.scene, 0, 1016, false, {500, 0.6f, 500});
    copy.speed = 30;
    copy.networkPosition = {500, 0.6f, 560};  // 60 ahead: two seconds at 30
    // A half turn at 300 degrees a second takes 0.6 seconds, or 36 frames, so the turn is finished
    // well before the two-second drive.
    copy.networkRotation = Quat::Euler(0, 180, 0);
    const Quat wheel = copy.wheels[0]->Xform().LocalRotation();

    g.runner.Frames(1);
    EXPECT_NEAR(copy.Xform().Position().z, 500.5f, 1e-3f) << "30 / 60 in one frame";
    // 300 degrees a second over 60 frames is 5 degrees in one frame.
    EXPECT_NEAR(Quat::Angle(copy.Xform().Rotation(), Quat::Identity()), 5.0f, 1e-2f);
    // That makes 119 frames at 0.5 each, so z should be near 559.5, just short of the target.
    g.runner.Frames(118);
    EXPECT_LT(copy.Xform().Position().z, 560.0f) << "a jump is caught up over frames";
    // The 120th frame covers the distance and the 121st allows for rounding. Exact equality then
    // shows that the car stops on its target instead of passing it.
    g.runner.Frames(2);
    EXPECT_EQ(copy.Xform().Position(), copy.networkPosition);
    EXPECT_LT(Quat::Angle(copy.Xform().Rotation(), copy.networkRotation), 0.01f);
    // A copy does not steer: no drift, lean or wheel spin of its own.
    EXPECT_EQ(copy.carBase->Xform().LocalRotation(), Quat::Identity());
    EXPECT_EQ(copy.wheels[0]->Xform().LocalRotation(), wheel);
}

// A bare connection in a room that keeps the first state of every object it sees.
class FirstStates : public net::ConnectionHandler {
public:
    // A Joined message only sets the flag; it holds no bundle, so the method returns at the null
    // check. Entries whose view is already in the map are skipped, which keeps the first state
    // from being replaced by later ones.
    void OnServerMessage(const net::ServerMessage& m) override {
        if (std::holds_alternative<net::Joined>(m)) joined = true;
        const auto* bundle = std::get_if<net::StateBundle>(&m);
        if (bundle == nullptr) return;
        for (const net::StateEntry& e : bundle->entries) {
            if (first.contains(e.viewId)) continue;
            // Indexing the map creates the entry before the items are decoded into it. From then
            // on the view counts as seen, so callers still have to check how many items they got.
            net::DecodeItems(e.items, first[e.viewId]);
        }
    }
    void OnConnectionClosed(const std::string&, bool) override {}
    net::RoomConnection connection;
    bool joined = false;
    std::map<std::uint32_t, std::vector<NetValue>> first;
};

TEST(MatchMessages, TheFirstStateOfAMatchCarriesTheCarsViewNameAndPaintAsTheRestDo) {
    OnlineWorld world;
    FirstStates watcher;
    // The watcher is not one of the world's games, so stepping the world does not service it. Each
    // wait below does so inside its condition; without that its messages would not be handled.
    ASSERT_TRUE(watcher.connection.Connect(*world.ClientSettings().server,
                                           NetworkManager::GameVersion(), "watcher"));
    ASSERT_TRUE(world.StepUntil([&] {
        watcher.connection.Service(watcher);
        return watcher.connection.IsGreeted();
    }));
    // The watcher makes the room before Ann's game exists, and so is already listening when her
    // car sends its first state.
    watcher.connection.Send(net::CreateRoom{40, true, true});
    ASSERT_TRUE(world.StepUntil([&] {
        watcher.connection.Service(watcher);
        return watcher.joined;
    }));
    OnlineGame& a = world.AddGame(21);
    // Car and paint are chosen before joining, because the test is about the very first state and
    // not one sent after a later change.
    a.Data().myData.defaultCar = 6;
    a.Data().myData.defaultColors[6] = 17;
    ASSERT_TRUE(world.Join(a, "Ann"));
    const auto car = static_cast<std::uint32_t>(a.LocalViewId());
    ASSERT_TRUE(world.StepUntil([&] {
        watcher.connection.Service(watcher);
        return watcher.first.contains(car);
    }));
    const std::vector<NetValue>& items = watcher.first[car];
    ASSERT_EQ(items.size(), static_cast<std::size_t>(PlayerController::kStreamItems));
    EXPECT_EQ(std::get<std::int32_t>(items[0]), static_cast<std::int32_t>(car));
    EXPECT_EQ(std::get<std::string>(items[6]), "Ann");
    EXPECT_EQ(std::get<std::int32_t>(items[7]), 17);
}

TEST(MatchMessages, OnlyACopyHasTheCopysDriverAndItsOwnCarComponentStaysOff) {
    GameSceneFixture g;
    PlayerController& owner = MakeOnlineCar(g.scene, 0, 1000, true, {400, 0.6f, 400});
    PlayerController& copy = MakeOnlineCar(g.scene, 0, 1016, false, {500, 0.6f, 500});
    EXPECT_EQ(owner.Object().GetComponent<PlayerCopy>(), nullptr);
    EXPECT_TRUE(owner.IsEnabled());
    const PlayerCopy* driver = copy.Object().GetComponent<PlayerCopy>();
    // An assertion, since the next line follows the pointer.
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->car.Get(), &copy);
    EXPECT_FALSE(copy.IsEnabled()) << "no first frame, tick or contact of the owner's car";
    // Three frames are enough to show a running controller: its survival time would have left 0.
    g.runner.Frames(3);
    EXPECT_EQ(copy.surviveTime, 0.0f);
    EXPECT_EQ(copy.totalFuel, CarRules::kOnlineCar.startingFuel) << "no fuel tick on a copy";
}

// Three players: two in the room, then a third who joins later.
class RoomOfThree : public ::testing::Test {
protected:
    // Must stay the first member: a, b and c are initialised from it, and members are initialised
    // in the order they are declared.
    OnlineWorld world;
    OnlineGame& a = world.AddGame(11);
    OnlineGame& b = world.AddGame(12);
    OnlineGame& c = world.AddGame(13);

    // Paint is stored per car, so the number goes into the slot of the chosen car. The tests call
    // this before Join, so that the registration carries it.
    static void Paint(OnlineGame& g, int car, int paint) {
        g.Data().myData.defaultCar = car;
        g.Data().myData.defaultColors[static_cast<std::size_t>(car)] = paint;
    }
    // Returns a copy of the list, so a caller can hold on to it and compare it with a later state.
    static std::vector<int> Registered(OnlineGame& g) { return g.Manager().list_viewIds; }
};

TEST_F(RoomOfThree, ALateJoinerRegistersAndPaintsEveryoneInSendOrder) {
    // Ann and Bob drive the same car in different paints. If paint were looked up by car model
    // instead of by registration, one of them would come out wrong.
    Paint(a, 4, 5);
    Paint(b, 4, 9);
    Paint(c, 20, 12);
    ASSERT_TRUE(world.Join(a, "Ann"));
    ASSERT_TRUE(world.Join(b, "Bob"));
    const int carA = a.LocalViewId(), carB = b.LocalViewId();
    // Bob's registration has to reach Ann before Cid joins, so that the two earlier registrations
    // are settled in their order.
    ASSERT_TRUE(world.StepUntil([&] { return Registered(a).size() == 2; }));

    ASSERT_TRUE(world.Join(c, "Cid"));
    const int carC = c.LocalViewId();
    EXPECT_EQ(Registered(c), (std::vector<int>{carA, carB, carC}));
    ASSERT_TRUE(world.StepUntil([&] { return Registered(a).size() == 3; }));
    EXPECT_EQ(Registered(a), (std::vector<int>{carA, carB, carC}));

    // Every game paints every car by its registration, the same look and paint everywhere.
    const std::vector<Color>& colors = c.Data().allColors;
    for (OnlineGame* g : {&a, &b, &c}) {
        // Several games run in one process, each with its own scene. The scope selects the scene
        // of the game being examined.
        RunningSceneScope here(g->scene);
        EXPECT_EQ(CarPaint::BodyMaterial(g->CarOf(carA)->Object())->GetColor(), colors[5]);
        EXPECT_EQ(CarPaint::BodyMaterial(g->CarOf(carB)->Object())->GetColor(), colors[9]);
        EXPECT_EQ(CarPaint::BodyMaterial(g->CarOf(carC)->Object())->GetColor(), colors[12]);
        // Named after their views, with the names the room gives their owners.
        EXPECT_EQ(g->CarOf(carB)->Object().name, "playerController_" + std::to_string(carB));
        // Ann's and Bob's cars look alike; every name shown is still one object's.
        EXPECT_EQ(testing::Repeated(g->scene), (std::map<std::string, int>{}));
        EXPECT_EQ(g->Named("playerController_" + std::to_string(carB) + "_txt_PlayerName")
                      .GetComponent<Label3D>()
                      ->text,
                  "Bob");
    }
}

TEST_F(RoomOfThree, RegistrationsOfGoneCarsAndOfOtherPlayersCarsAreIgnored) {
    ASSERT_TRUE(world.Join(a, "Ann"));
    ASSERT_TRUE(world.Join(b, "Bob"));
    ASSERT_TRUE(world.Join(c, "Cid"));
    // The IDs are noted while everybody is still in the room, because Cid's is sent again after
    // Cid has left.
    const int carA = a.LocalViewId(), carC = c.LocalViewId();
    // Both lists must first reach three; only then does a drop to two show that Cid's car was
    // removed.
    ASSERT_TRUE(
        world.StepUntil([&] { return Registered(a).size() == 3 && Registered(b).size() == 3; }));
    c.room.LeaveRoom();
    ASSERT_TRUE(
        world.StepUntil([&] { return Registered(a).size() == 2 && Registered(b).size() == 2; }));
    const std::vector<int> before = Registered(a);

    std::vector<std::string> logA;
    a.scene.GetLog().SetSink([&](const std::string& line) { logA.push_back(line); });
    {
        RunningSceneScope inB(b.scene);
        NetworkView& view = *b.Network().view;
        // The car of a player who has left, then a car that is Ann's, not Bob's.
        ASSERT_TRUE(view.Send("RPC_AddGameData", MessageTarget::AllBuffered, carC, 3));
        ASSERT_TRUE(view.Send("RPC_AddGameData", MessageTarget::AllBuffered, carA, 3));
    }
    const std::string refused = "player 2 registered a car that is not its own; ignored";
    // An ignored registration changes nothing in the lists, so the log line is the sign that Ann's
    // game has handled one. Without this wait the lists could match merely because nothing had
    // arrived yet.
    ASSERT_TRUE(world.StepUntil(
        [&] { return std::find(logA.begin(), logA.end(), refused) != logA.end(); }));
    EXPECT_EQ(Registered(a), before);
    EXPECT_EQ(Registered(b), before);
    EXPECT_EQ(a.Manager().list_playerControllers.size(), 2u);
}

TEST_F(RoomOfThree, ARegistrationSentAgainAddsNoRowButMayRepaint) {
    ASSERT_TRUE(world.Join(a, "Ann"));
    ASSERT_TRUE(world.Join(b, "Bob"));
    const int carB = b.LocalViewId();
    ASSERT_TRUE(world.StepUntil([&] { return Registered(a).size() == 2; }));
    {
        RunningSceneScope inB(b.scene);
        NetworkView& view = *b.Network().view;
        // Nineteen registrations repeat paint 3 and the last asks for 7. The different final paint
        // marks the moment when the whole series has been handled.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(view.Send("RPC_AddGameData", MessageTarget::All, carB, i < 19 ? 3 : 7));
    }
    const Color repainted = a.Data().allColors[7];
    ASSERT_TRUE(world.StepUntil([&] {
        RunningSceneScope here(a.scene);
        return CarPaint::BodyMaterial(a.CarOf(carB)->Object())->GetColor() == repainted;
    }));
    for (OnlineGame* g : {&a, &b}) {
        EXPECT_EQ(Registered(*g).size(), 2u);
        EXPECT_EQ(g->Manager().list_playerControllers.size(), 2u);
        SceneObject& car = g->CarOf(carB)->Object();
        // The ranking is searched for the car's own object. Exactly one hit means that the repeats
        // neither added a second row nor removed the first.
        EXPECT_EQ(std::count_if(g->Manager().allRankings.begin(), g->Manager().allRankings.end(),
                                [&](const Handle<SceneObject>& h) { return h.Get() == &car; }),
                  1);
    }
}

TEST_F(RoomOfThree, ADeathExplodesOnEveryGameAndTheCarLeavesWithItsOwner) {
    ASSERT_TRUE(world.Join(a, "Ann"));
    ASSERT_TRUE(world.Join(b, "Bob"));
    const int carB = b.LocalViewId();
    ASSERT_TRUE(world.StepUntil([&] { return Registered(a).size() == 2; }));
    // Bob's car lifted off the ground: the explosions stand at 0.6 all the same.
    PlayerController& bob = *b.LocalCar();
    // The height of 3 differs from the expected 0.6, while x and z must reach the explosion
    // unchanged.
    bob.Xform().SetPosition({400, 3, 500});
    {
        RunningSceneScope inB(b.scene);
        bob.PlayerDead();
    }
    // Waits until the copy is gone from Ann's game, which covers both the death message and Bob's
    // leaving.
    ASSERT_TRUE(world.StepUntil([&] { return a.CarOf(carB) == nullptr; }));
    for (OnlineGame* g : {&a, &b}) {
        SceneObject& fx = g->Named("playerExplosion_0");
        EXPECT_EQ(fx.Xform().Position(), (Vec3{400, 0.6f, 500}));
    }
    EXPECT_EQ(Registered(a).size(), 1u) << "the player-left clean-up took Bob's car";
    // Bob's departure must not set the disconnect flag in Ann's game.
    EXPECT_FALSE(a.Manager().isPlayerDisconnected);
    EXPECT_FALSE(a.Manager().isGameOver) << "Ann plays on";
    EXPECT_TRUE(b.Manager().isGameOver);
    EXPECT_FALSE(b.room.InRoom());
}

}  // namespace
}  // namespace korvex
