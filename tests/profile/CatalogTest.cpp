// The fixed catalogs, the paint rule, the body material lookup and the garage painting on
// the profile manager's first frame, in the game scene.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/CarCatalog.h"
#include "core/render/Renderer.h"
#include "profile/CarIndex.h"
#include "profile/CarPaint.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::FreshDataDir;
using test::GameLaunch;

// Counts characters rather than bytes in UTF-8 text. Bytes of the form 10xxxxxx continue a
// character and are skipped, so a letter stored in two bytes counts once.
std::size_t CodePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(CatalogTest, BotNamesAreBuiltOnTheFirstFrame) {
    // With 0 the launch returns before a frame has run, which is why the list is still empty on
    // the next line.
    GameLaunch game(FreshDataDir(), 0);
    EXPECT_TRUE(game.Data().botNames.empty());
    game.Runner().Frames(1);
    const auto& names = game.Data().botNames;
    ASSERT_EQ(names.size(), 1260u);
    // Names at known positions, among them some near the end, so that a name added or lost on the
    // way shows as a shift.
    const std::map<std::size_t, std::string> samples = {{15, "Spellbinder"}, {16, "Goblin"},
                                                        {17, "Kelpie"},      {19, "Oracle"},
                                                        {35, "Tank"},        {1248, "qwertyui"}};
    for (const auto& [index, name] : samples)
        EXPECT_EQ(names[index], name) << index;
    std::map<std::string, int> counts;
    for (const std::string& n : names) {
        ++counts[n];
        EXPECT_GE(CodePoints(n), 1u) << n;
        EXPECT_LE(CodePoints(n), 22u) << n;
    }
    int twice = 0;
    for (const auto& [name, count] : counts) {
        EXPECT_LE(count, 2) << name;
        // The comparison counts as 0 or 1, so this adds up the names that occur twice. With 20 of
        // them, the 1260 entries hold 1240 different names.
        twice += count == 2;
    }
    EXPECT_EQ(twice, 20);
}

TEST(CatalogTest, ColoursVinylsAndTheSharedBodyMaterials) {
    GameLaunch game(FreshDataDir());
    EXPECT_EQ(game.Data().allColors.size(), 45u);
    const StaticItems& items = *StaticItems::Instance;
    EXPECT_GE(items.carVinyls.size(), 10u);
    EXPECT_EQ(items.mCommonCars.size(), 20u);
    EXPECT_EQ(items.mRareCars.size(), 13u);
    EXPECT_EQ(items.mEpicCars.size(), 8u);
    EXPECT_EQ(items.mRewardCars.size(), 5u);
    // Holds the addresses of the materials, not their names. The 46 distinct ones show that no two
    // cars share a material, so painting one leaves the others as they are.
    std::set<const Material*> distinct;
    for (int i = 0; i < CarIndex::kCount; ++i) {
        MaterialPtr m = items.BodyMaterialOf(i);
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->name, CarCatalog::BodyMaterialName(i));
        distinct.insert(m.get());
    }
    EXPECT_EQ(distinct.size(), 46u);
    // The index runs through the four lists in turn: after 20 common cars, index 20 is the first
    // rare one, and 20 + 13 + 8 = 41 is the first reward car. An index outside 0 to 45 gives null.
    EXPECT_EQ(items.BodyMaterialOf(20), items.mRareCars[0]);
    EXPECT_EQ(items.BodyMaterialOf(41), items.mRewardCars[0]);
    EXPECT_FALSE(items.BodyMaterialOf(46));
    EXPECT_FALSE(items.BodyMaterialOf(-1));
}

TEST(CarPaintTest, ColoursBelow45AndVinylsOnWhiteFrom45) {
    GameLaunch game(FreshDataDir());
    const auto& colors = game.Data().allColors;
    const auto& vinyls = StaticItems::Instance->carVinyls;
    struct Case {
        int paint;
        Color color;
        TexturePtr detail;
    };
    // The first paint number without a vinyl. Paint p from 45 on stands for vinyl p - 45, so 54 is
    // vinyl 9 and the number just below this one is the last vinyl.
    const int pastTheVinyls = 45 + static_cast<int>(vinyls.size());
    for (const Case& c :
         {Case{0, colors[0], nullptr}, Case{44, colors[44], nullptr},
          Case{45, Color::White(), vinyls[0]}, Case{54, Color::White(), vinyls[9]},
          Case{pastTheVinyls - 1, Color::White(), vinyls.back()},
          // No such vinyl: plain white, not the vinyl the car wore before.
          Case{pastTheVinyls, Color::White(), nullptr}, Case{1000, Color::White(), nullptr}}) {
        // Each starts from a car that wears a vinyl, so a colour has to take it off.
        Material m("body", Color{0.2f, 0.3f, 0.4f, 1});
        // Vinyl 3 is not what any of the cases expects, so a paint that left the old texture in
        // place would be noticed.
        m.SetTexture(Material::kDetailAlbedoMap, vinyls[3]);
        CarPaint::Apply(m, c.paint);
        EXPECT_EQ(m.GetColor(Material::kColor), c.color) << c.paint;
        EXPECT_EQ(m.GetTexture(Material::kDetailAlbedoMap), c.detail) << c.paint;
    }
}

// A car whose renderer sits three first-child levels down, with decoys on the other children.
SceneObject& CarWith(Scene& scene, std::vector<MaterialPtr> materials) {
    // Builds a chain of three levels under the car. At every depth the level is created before its
    // decoy, which makes the level the first child and the decoy the second; a search that took
    // another child would end at the decoy material.
    SceneObject& car = scene.CreateObject("car");
    SceneObject* level = &car;
    for (int depth = 0; depth < 3; ++depth) {
        level = &scene.CreateObject("level" + std::to_string(depth), level);
        // The parent is read from the level just made, so that the decoy becomes its sibling and
        // not its child.
        SceneObject& decoy = scene.CreateObject("decoy", &level->Xform().Parent()->Object());
        decoy.AddComponent<Renderer>(Mesh::Box(),
                                     std::vector<MaterialPtr>{std::make_shared<Material>("decoy")});
    }
    level->AddComponent<Renderer>(Mesh::Box(), std::move(materials));
    return car;
}

// With Cars_D last, the body is the material before it; otherwise it is the last one, even if that
// is Glass. The suffix in the expected names marks the car's own copy, made so that the shared
// material keeps its colour.
TEST(CarPaintTest, TheBodyIsTheLastMaterialUnlessThatIsTheDecalSheet) {
    Scene scene;
    auto body = std::make_shared<Material>("Body");
    auto glass = std::make_shared<Material>("Glass");
    auto decals = std::make_shared<Material>("Cars_D");
    struct Case {
        std::vector<MaterialPtr> materials;
        const char* expected;
    };
    for (const Case& c :
         {Case{{glass, body, decals}, "Body (Instance)"}, Case{{body, glass}, "Glass (Instance)"},
          Case{{body}, "Body (Instance)"}}) {
        SceneObject& car = CarWith(scene, c.materials);
        Material* m = CarPaint::BodyMaterial(car);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, c.expected);
        m->SetColor(Color{1, 0, 0, 1});
        EXPECT_EQ(body->color(), Color::White()) << "only the car's own copy is painted";
    }
    // Its renderer is one level down instead of three. The search gives null and does not settle
    // for a renderer found on the way.
    SceneObject& shallow = scene.CreateObject("shallow");
    scene.CreateObject("only", &shallow)
        .AddComponent<Renderer>(Mesh::Box(), std::vector<MaterialPtr>{body});
    EXPECT_EQ(CarPaint::BodyMaterial(shallow), nullptr);
}

TEST(CatalogPaintingTest, FirstLaunchGivesEveryGarageMaterialColourZero) {
    GameLaunch game(FreshDataDir(), 0);
    const StaticItems& items = *StaticItems::Instance;
    // One material gets a vinyl before the first frame, so the check for no texture below has
    // something to prove: the painting has to remove it.
    items.BodyMaterialOf(7)->SetTexture(Material::kDetailAlbedoMap, items.carVinyls[1]);
    game.Runner().Frames(1);
    for (int i = 0; i < CarIndex::kCount; ++i) {
        const MaterialPtr m = items.BodyMaterialOf(i);
        EXPECT_EQ(m->color(), game.Data().allColors[0]) << i;
        EXPECT_EQ(m->GetTexture(Material::kDetailAlbedoMap), nullptr) << i;
    }
}

TEST(CatalogPaintingTest, EachGarageMaterialTakesTheStoredPaintOfItsCar) {
    const std::string dir = FreshDataDir();
    {
        GameLaunch first(dir);
        // Car i gets paint 45 - i, so car 1 has colour 44 and car 45 has colour 0. Car 0 would get
        // 45 and is set to 55 instead, which is vinyl 55 - 45 = 10 on white.
        for (int i = 0; i < 46; ++i)
            first.Data().myData.defaultColors[static_cast<std::size_t>(i)] = 45 - i;
        first.Data().myData.defaultColors[0] = 55;
        ASSERT_TRUE(first.Data().SaveMyData());
    }
    // The first launch has ended with its block, so these paints can only come from the saved
    // file.
    GameLaunch game(dir);
    const StaticItems& items = *StaticItems::Instance;
    EXPECT_EQ(items.BodyMaterialOf(0)->GetTexture(Material::kDetailAlbedoMap), items.carVinyls[10]);
    EXPECT_EQ(items.BodyMaterialOf(0)->color(), Color::White());
    for (int i = 1; i < 46; ++i) {
        EXPECT_EQ(items.BodyMaterialOf(i)->color(),
                  game.Data().allColors[static_cast<std::size_t>(45 - i)])
            << i;
        EXPECT_EQ(items.BodyMaterialOf(i)->GetTexture(Material::kDetailAlbedoMap), nullptr) << i;
    }
}

}  // namespace
}  // namespace korvex
