/*
 * Turns a car index into a template that builds a complete drivable car from simple meshes.
 * StyleOf derives proportions, colours and extras from the index alone, CarBuilder lays the parts
 * out under the car's root, and BuildPlayerCar adds the trigger box and shadow, then hands the rig
 * to a driving callback. The solo and online lists differ in that callback, which attaches the
 * controller and passes the rig to TakeRig, and in their names. The templates share one CarLooks
 * through a shared_ptr, so its materials live as long as any template, while scene objects are
 * made anew on each run.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "arena/CarLayers.h"
#include "content/CarLooks.h"
#include "content/MatchBuilders.h"
#include "content/MeshParts.h"
#include "core/network/NetworkView.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Camera.h"
#include "core/render/Mesh.h"
#include "core/render/Renderer.h"
#include "core/ui/Widgets.h"
#include "driving/CarRules.h"
#include "driving/PlayerController.h"
#include "driving/SceneNames.h"
#include "driving/SinglePlayerController.h"
#include "profile/CarIndex.h"

namespace korvex::MatchBuilders {

namespace {

// Car roots stand at the spawn height; the ground is this far below them.
constexpr float kGroundBelowRoot = 0.6f;

using Category = CarIndex::Category;

// Selects the branch of BuildCabin. The painted body is the same box for all of these, so only the
// parts standing on it tell the shapes apart, apart from the taller body StyleOf gives a Van.
enum class Shape { Sedan, Hatch, Pickup, Van, Coupe, Wedge };

// The recipe for one car, filled by StyleOf and read by CarBuilder. The defaults hold wherever a
// category sets nothing: wheelWidth, for example, stays 0.34 for all but the special cars. The
// flags are independent and may be combined, as on the royal car, which has both spoiler and
// bigSpoiler.
struct CarStyle {
    int index = 0;
    Category category = Category::Common;
    Shape shape = Shape::Sedan;
    float length = 4.2f;
    float width = 2.0f;
    float height = 0.75f;
    float wheelRadius = 0.42f;
    float wheelWidth = 0.34f;
    Color body;
    // Colours the stripes, fins, halo, big wing and end plates, and on special cars also the
    // skirts and rims.
    Color accent;
    // Colours the neon strips and thruster flames, and at 0.55 alpha the underglow disc.
    Color glow;
    bool detailLayer = false;  // body renderer also carries "Cars_D"
    bool stripes = false;
    bool twinStripes = false;
    bool spoiler = false;
    bool bigSpoiler = false;
    bool skirts = false;
    bool scoop = false;
    bool exhausts = false;
    bool fins = false;
    bool dorsalFin = false;
    bool noseCone = false;
    bool canopy = false;
    bool underglow = false;
    bool neon = false;
    bool thrusters = false;
    bool halo = false;
};

// The hue counts turns of the colour wheel and wraps, so 1.25 equals 0.25; it must not be
// negative, because fmod keeps the sign. For h 0.137, s 0.75, v 0.9 the scaled hue is 0.822, so i
// is 0 and f 0.822, which gives p 0.225 and t about 0.78: the orange-yellow (0.9, 0.78, 0.225).
Color Hsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6.0f;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// The designer's sheet of the 46 cars: the common ones vary only in proportions and colour,
// every later category adds trim, and the five special cars carry the showy parts.
CarStyle StyleOf(int index) {
    CarStyle s;
    s.index = index;
    s.category = CarIndex::CategoryOf(index);
    const auto k = static_cast<float>(index);
    // Each index moves the hue by 0.137 of a turn, about 49 degrees, so neighbouring cars differ
    // clearly. The accent sits half a turn away, on the opposite side of the wheel.
    s.body = Hsv(k * 0.137f, 0.75f, 0.9f);
    s.accent = Hsv(k * 0.137f + 0.5f, 0.6f, 0.95f);
    s.glow = Hsv(k * 0.211f + 0.55f, 0.8f, 1.0f);
    // Indices 0 to 4 give 0, 0.5, 1, 0.25 and 0.75, then the pattern repeats.
    const float vary = static_cast<float>((index * 7) % 5) / 4.0f;  // 0..1
    switch (s.category) {
        case Category::Common: {
            static constexpr Shape kShapes[] = {Shape::Sedan, Shape::Hatch, Shape::Pickup,
                                                Shape::Van, Shape::Coupe};
            // The shape repeats every five indices, just as vary does, so common cars of one shape
            // share their proportions: each Sedan has vary 0 and is 3.8 long, each Pickup has vary
            // 1 and is 4.4 long. Changing either cycle breaks that link.
            s.shape = kShapes[index % 5];
            s.length = 3.8f + 0.6f * vary;
            s.width = 1.85f + 0.2f * vary;
            s.height = s.shape == Shape::Van ? 1.1f : 0.7f + 0.15f * vary;
            s.wheelRadius = 0.38f + 0.06f * vary;
            s.detailLayer = index % 4 == 3;
            break;
        }
        case Category::Rare:
            s.shape = index % 2 == 0 ? Shape::Coupe : Shape::Hatch;
            s.length = 4.1f + 0.4f * vary;
            s.width = 1.95f + 0.15f * vary;
            s.height = 0.68f + 0.1f * vary;
            s.stripes = true;
            // The same parity that picks the shape, so a rare Hatch has the spoiler and a rare
            // Coupe does not.
            s.spoiler = index % 2 == 1;
            s.skirts = index % 3 == 0;
            s.detailLayer = index % 3 == 1;
            break;
        case Category::Epic:
            s.shape = Shape::Wedge;
            s.length = 4.4f + 0.3f * vary;
            s.width = 2.05f + 0.1f * vary;
            s.height = 0.6f + 0.08f * vary;
            s.wheelRadius = 0.44f;
            s.twinStripes = true;
            s.bigSpoiler = true;
            s.skirts = true;
            s.scoop = index % 2 == 0;
            s.exhausts = true;
            // The opposite parity to the scoop, so an epic car has either a scoop or panel lines,
            // never both.
            s.detailLayer = index % 2 == 1;
            break;
        case Category::Special:
            s.shape = Shape::Wedge;
            // Fixed sizes without vary: the special cars share one set of proportions and differ
            // in their parts and colours.
            s.length = 4.7f;
            s.width = 2.15f;
            s.height = 0.62f;
            s.wheelRadius = 0.46f;
            s.wheelWidth = 0.4f;
            s.underglow = true;
            s.neon = true;
            s.skirts = true;
            // The cases are tied to exact car indices, so reordering the cars means changing them
            // too. Any special index not listed lands in the default.
            switch (index) {
                case 41:  // jet: fins, bubble canopy, glowing thrusters
                    s.fins = true;
                    s.canopy = true;
                    s.thrusters = true;
                    s.bigSpoiler = true;
                    break;
                case 42:  // street racer: huge wing, twin stripes, scoop
                    s.bigSpoiler = true;
                    s.twinStripes = true;
                    s.scoop = true;
                    s.exhausts = true;
                    break;
                case 43:  // shark: dorsal fin, cone nose, stripes
                    s.dorsalFin = true;
                    s.noseCone = true;
                    s.stripes = true;
                    s.fins = true;
                    break;
                case 44:  // rocket: cone nose, canopy, thrusters
                    s.noseCone = true;
                    s.canopy = true;
                    s.thrusters = true;
                    s.fins = true;
                    break;
                default:  // royal: halo, gold trim, double wing
                    s.halo = true;
                    s.bigSpoiler = true;
                    s.spoiler = true;
                    s.twinStripes = true;
                    // Replaces the accent computed from the hue above, so it has to come after it.
                    // CarLooks makes the accent material from this value, which is how the gold
                    // reaches the wing, stripes, halo and rims.
                    s.accent = {1.0f, 0.8f, 0.25f, 1};
                    break;
            }
            break;
    }
    return s;
}

using MeshParts::Glow;
using MeshParts::Paint;

// "headlightLeft", "headlightRight": the two of a pair, side -1 and +1.
std::string Sided(const std::string& part, float side) {
    // Left is the negative x side; a side of 0 would count as right.
    return part + (side < 0 ? "Left" : "Right");
}

// Materials every car shares; the body and accent ones are per car.
struct SharedLooks {
    MaterialPtr glass = Paint("CarGlass", {0.08f, 0.11f, 0.16f, 1}, 0.95f);
    MaterialPtr tyre = Paint("CarTyre", {0.06f, 0.06f, 0.07f, 1}, 0.05f);
    MaterialPtr rim = Paint("CarRim", {0.78f, 0.8f, 0.84f, 1}, 0.9f);
    MaterialPtr trim = Paint("CarTrim", {0.1f, 0.1f, 0.11f, 1}, 0.2f);
    MaterialPtr headlight = Glow("CarHeadlight", {1.0f, 0.97f, 0.85f, 1});
    MaterialPtr taillight = Glow("CarTaillight", {0.95f, 0.08f, 0.08f, 1});
    MaterialPtr detail = PanelLines();

    // "Cars_D": panel lines drawn over the painted body, clear everywhere else, so the paint
    // under it still shows.
    static MaterialPtr PanelLines() {
        auto m = std::make_shared<Material>("Cars_D", Color::White());
        // Without this the zero alpha between the lines would not let the paint show through.
        m->transparent = true;
        auto tex = std::make_shared<Texture>("Cars_D lines", 64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // A frame two texels wide: columns and rows 0, 1, 62 and 63.
                const bool edge = x < 2 || y < 2 || x > 61 || y > 61;
                const bool seam = y == 30 || y == 31;
                // The frame wins where the seam meets it, so the alpha there is 0.55 and not 0.3.
                tex->SetPixel(x, y, {0.05f, 0.05f, 0.06f, edge ? 0.55f : (seam ? 0.3f : 0.0f)});
            }
        }
        tex->Apply();
        m->SetTexture(Material::kMainTex, tex);
        return m;
    }
};

// Lays out one car from its style. It keeps references to the style, materials and names, so it
// must not outlive them; CarLooks::Build uses it as a temporary and finishes within one statement.
// Two origins are in play: chassis parts are placed from the centre of the painted body, while
// wheels and underglow are placed from the root's height and so subtract kGroundBelowRoot.
class CarBuilder {
public:
    CarBuilder(SceneObject& root, const CarStyle& style, const MaterialPtr& body,
               const MaterialPtr& accent, const MaterialPtr& glow, const SharedLooks& looks,
               const RigNames& names)
        : scene_(root.GetScene()),
          root_(root),
          s_(style),
          body_(body),
          accent_(accent),
          glow_(glow),
          looks_(looks),
          names_(names) {}

    CarParts Build() {
        CarParts rig;
        // The gap between the ground and the underside of the body. With the default radius 0.42
        // and height 0.75 it is 0.231, so bodyY is -0.6 + 0.231 + 0.375 = 0.006 and the underside
        // lies at -0.369, which is 0.231 above the ground at -0.6.
        const float clearance = s_.wheelRadius * 0.55f;
        const float bodyY = -kGroundBelowRoot + clearance + s_.height / 2;

        // The wheels and the underglow hang from this object and not from the chassis, so moving
        // or tilting the chassis leaves them where they are.
        SceneObject& carBase = Object(root_, names_.base);
        SceneObject& chassis = Object(carBase, "chassis");
        chassis.Xform().SetLocalPosition({0, bodyY, 0});

        // Child 0 of the chassis is the painted body.
        std::vector<MaterialPtr> bodyMaterials{body_};
        // The paint stays the first material whether or not the panel lines follow it.
        if (s_.detailLayer) bodyMaterials.push_back(looks_.detail);
        SceneObject& bodyObj = Object(chassis, names_.paint);
        bodyObj.AddComponent<Renderer>(Mesh::Box(), std::move(bodyMaterials));
        // The scale goes on the body object and not on the chassis, otherwise it would stretch
        // every part added below.
        bodyObj.Xform().SetLocalScale({s_.width, s_.height, s_.length});

        // These calls must follow the creation of the body object, or one of their parts would
        // become child 0 of the chassis.
        BuildCabin(chassis);
        BuildLights(chassis);
        BuildTrim(chassis);
        BuildShowParts(chassis, carBase);

        // Front wheels first: a bot's front wheels (0 and 1) show its steering.
        const float wx = s_.width / 2 - s_.wheelWidth * 0.35f;
        // One radius above the ground, so that the tyre just touches it.
        const float wy = -kGroundBelowRoot + s_.wheelRadius;
        const float wz = s_.length * 0.32f;
        // Front left, front right, rear left, rear right; the position in this list becomes the
        // wheel's index in the rig.
        const Vec3 places[] = {{-wx, wy, wz}, {wx, wy, wz}, {-wx, wy, -wz}, {wx, wy, -wz}};
        for (const Vec3& p : places) {
            // The list's size before the insertion is the new wheel's number, so the names run
            // from 0 to 3 in step with the indices.
            rig.wheels.emplace_back(BuildWheel(
                carBase, SceneNames::Numbered("wheel", static_cast<int>(rig.wheels.size())), p));
        }
        rig.base = &carBase;
        rig.chassis = &chassis;
        rig.paint = &bodyObj;
        // The height is the same for all cars; width and length also set the size of the blob
        // shadow in BuildPlayerCar.
        rig.footprint = {s_.width, 1.4f, s_.length};
        return rig;
    }

private:
    std::string Name(const std::string& part) const {
        // An empty owner leaves the plain part name; otherwise the owner goes into it, which keeps
        // the parts of several cars apart in one scene.
        return names_.owner.empty() ? part : SceneNames::Part(names_.owner, part);
    }

    SceneObject& Object(SceneObject& parent, const std::string& name) {
        SceneObject& o = scene_.CreateObject(Name(name), &parent);
        o.layer = names_.layer;
        return o;
    }

    SceneObject& Part(SceneObject& parent, const std::string& name, MeshPtr mesh,
                      const MaterialPtr& m, Vec3 pos, Vec3 scale, Vec3 euler = {}) {
        SceneObject& o = MeshParts::Add(parent, Name(name), std::move(mesh), m, pos, scale, euler);
        // MeshParts::Add is not told the layer, so it is set here; parts added past this helper
        // would miss it.
        o.layer = names_.layer;
        return o;
    }

    // Measured from the chassis, whose origin is the centre of the body, so this is the upper face
    // of the painted box.
    float Top() const { return s_.height / 2; }
    float Front() const { return s_.length / 2; }

    void BuildCabin(SceneObject& chassis) {
        const float w = s_.width * 0.82f;
        switch (s_.shape) {
            case Shape::Sedan:
                // The offset above Top() is half the part's height, here 0.3 for 0.6, so the cabin
                // rests on the bodywork. The other shapes below keep the same relation, so change
                // both numbers together.
                Part(chassis, "cabin", Mesh::Box(), looks_.glass, {0, Top() + 0.3f, -0.15f},
                     {w, 0.6f, s_.length * 0.45f});
                break;
            case Shape::Hatch:
                Part(chassis, "cabin", Mesh::Box(), looks_.glass,
                     {0, Top() + 0.32f, -s_.length * 0.12f}, {w, 0.64f, s_.length * 0.6f});
                break;
            case Shape::Pickup:
                Part(chassis, "cabin", Mesh::Box(), looks_.glass,
                     {0, Top() + 0.34f, s_.length * 0.08f}, {w, 0.68f, s_.length * 0.32f});
                Part(chassis, "bedRail", Mesh::Box(), looks_.trim,
                     {0, Top() + 0.12f, -s_.length * 0.3f},
                     {s_.width * 0.96f, 0.24f, s_.length * 0.36f});
                break;
            case Shape::Van:
                Part(chassis, "cabin", Mesh::Box(), looks_.glass, {0, Top() + 0.28f, -0.1f},
                     {w * 1.05f, 0.56f, s_.length * 0.8f});
                break;
            case Shape::Coupe:
                Part(chassis, "cabin", Mesh::Wedge(), looks_.glass, {0, Top() + 0.25f, -0.3f},
                     {w * 0.95f, 0.5f, s_.length * 0.42f}, {0, 180, 0});
                break;
            case Shape::Wedge:
                Part(chassis, "cabin", Mesh::Wedge(), looks_.glass, {0, Top() + 0.22f, -0.2f},
                     {w * 0.9f, 0.44f, s_.length * 0.4f}, {0, 180, 0});
                // Uses the body's own material, so a change to that material shows on the nose as
                // well.
                Part(chassis, "nose", Mesh::Wedge(), body_, {0, Top() + 0.1f, Front() * 0.62f},
                     {s_.width * 0.98f, 0.2f, s_.length * 0.3f}, {0, 180, 0});
                break;
        }
        if (s_.canopy)
            Part(chassis, "canopy", Mesh::Sphere(), looks_.glass, {0, Top() + 0.3f, -0.1f},
                 {w * 0.8f, 0.7f, 1.8f});
    }

    void BuildLights(SceneObject& chassis) {
        for (float side : {-1.0f, 1.0f}) {
            // The lamp is 0.05 deep and centred 0.01 beyond the nose, so it stands 0.035 proud of
            // the body and no face coincides with the paint.
            Part(chassis, Sided("headlight", side), Mesh::Box(), looks_.headlight,
                 {side * s_.width * 0.33f, 0.05f, Front() + 0.01f},
                 {s_.width * 0.22f, 0.14f, 0.05f});
            Part(chassis, Sided("taillight", side), Mesh::Box(), looks_.taillight,
                 {side * s_.width * 0.35f, 0.1f, -Front() - 0.01f},
                 {s_.width * 0.2f, 0.12f, 0.05f});
        }
    }

    void BuildTrim(SceneObject& chassis) {
        Part(chassis, "bumperFront", Mesh::Box(), looks_.trim,
             {0, -s_.height * 0.35f, Front() + 0.06f}, {s_.width * 1.02f, 0.2f, 0.16f});
        Part(chassis, "bumperRear", Mesh::Box(), looks_.trim,
             {0, -s_.height * 0.35f, -Front() - 0.06f}, {s_.width * 1.02f, 0.2f, 0.16f});
        if (s_.stripes) {
            // With its centre 0.01 above the deck and a thickness of 0.02, the stripe lies on the
            // paint and its visible face stays clear of it. The factor 1.001 carries it just past
            // both ends of the body for the same reason.
            Part(chassis, "stripe", Mesh::Box(), accent_, {0, Top() + 0.01f, 0},
                 {s_.width * 0.18f, 0.02f, s_.length * 1.001f});
        }
        if (s_.twinStripes) {
            for (float side : {-1.0f, 1.0f}) {
                // Each stripe runs from 0.09 to 0.19 of the width off the middle, which leaves a
                // gap exactly as wide as the single stripe.
                Part(chassis, Sided("stripe", side), Mesh::Box(), accent_,
                     {side * s_.width * 0.14f, Top() + 0.01f, 0},
                     {s_.width * 0.1f, 0.02f, s_.length * 1.001f});
            }
        }
        if (s_.skirts) {
            for (float side : {-1.0f, 1.0f}) {
                Part(chassis, Sided("skirt", side), Mesh::Box(),
                     s_.category == Category::Special ? accent_ : looks_.trim,
                     {side * (s_.width / 2 + 0.03f), -s_.height * 0.4f, 0},
                     {0.08f, 0.16f, s_.length * 0.5f});
            }
        }
        if (s_.scoop) {
            // The one wedge among the parts that is not turned by 180 degrees, so it faces the
            // other way from the cabin and nose.
            Part(chassis, "scoop", Mesh::Wedge(), looks_.trim, {0, Top() + 0.12f, Front() * 0.3f},
                 {0.6f, 0.24f, 0.7f});
        }
        if (s_.exhausts) {
            for (float side : {-1.0f, 1.0f}) {
                // The cylinder stands along y, so the quarter turn about x lays it along the car.
                // It is 0.3 long and centred 0.15 behind the tail, so it starts right at the
                // tail's face.
                Part(chassis, Sided("exhaust", side), Mesh::Cylinder(), looks_.rim,
                     {side * s_.width * 0.22f, -s_.height * 0.3f, -Front() - 0.15f},
                     {0.16f, 0.3f, 0.16f}, {90, 0, 0});
            }
        }
    }

    // Builds two struts, a blade and two end plates. The name goes in front of each part's name,
    // which keeps the parts distinct on a car with two wings; the end plates take the accent
    // whatever material the blade has.
    void BuildWing(SceneObject& chassis, float height, float span, const MaterialPtr& m,
                   const std::string& name) {
        const float z = -Front() + 0.35f;
        for (float side : {-1.0f, 1.0f}) {
            // Centred at half the wing's height, so the strut reaches from the deck to the middle
            // of the blade.
            Part(chassis, Sided(name + "Strut", side), Mesh::Box(), looks_.trim,
                 {side * span * 0.3f, Top() + height / 2, z}, {0.08f, height, 0.2f});
        }
        Part(chassis, name, Mesh::Box(), m, {0, Top() + height, z}, {span, 0.07f, 0.55f});
        for (float side : {-1.0f, 1.0f}) {
            Part(chassis, Sided(name + "End", side), Mesh::Box(), accent_,
                 {side * span / 2, Top() + height, z}, {0.06f, 0.3f, 0.6f});
        }
    }

    void BuildShowParts(SceneObject& chassis, SceneObject& carBase) {
        // Both wings use the same z, so on a car with both the spoiler's blade sits 0.33 below the
        // big wing's.
        if (s_.spoiler) BuildWing(chassis, 0.22f, s_.width * 0.8f, body_, "spoiler");
        if (s_.bigSpoiler) BuildWing(chassis, 0.55f, s_.width * 1.05f, accent_, "wing");
        if (s_.fins) {
            for (float side : {-1.0f, 1.0f}) {
                Part(chassis, Sided("fin", side), Mesh::Wedge(), accent_,
                     {side * (s_.width / 2 - 0.1f), Top() + 0.3f, -Front() + 0.5f},
                     {0.08f, 0.6f, 1.0f}, {0, 180, 0});
            }
        }
        if (s_.dorsalFin) {
            Part(chassis, "dorsalFin", Mesh::Wedge(), accent_, {0, Top() + 0.75f, -Front() * 0.35f},
                 {0.1f, 0.9f, 1.4f}, {0, 180, 0});
        }
        if (s_.noseCone) {
            Part(chassis, "noseCone", Mesh::Cone(), accent_, {0, 0, Front() + 0.45f},
                 {0.9f, 0.9f, 0.5f}, {90, 0, 0});
        }
        if (s_.thrusters) {
            for (float side : {-1.0f, 1.0f}) {
                Part(chassis, Sided("thruster", side), Mesh::Torus(0.18f), looks_.rim,
                     {side * s_.width * 0.25f, 0.05f, -Front() - 0.1f}, {0.6f, 0.6f, 0.6f},
                     {90, 0, 0});
                // Lies 0.02 behind the ring. The negative quarter turn points the disc's y axis
                // backwards, away from the car.
                Part(chassis, Sided("thrusterFlame", side), Mesh::Disc(), glow_,
                     {side * s_.width * 0.25f, 0.05f, -Front() - 0.12f}, {0.45f, 0.45f, 0.45f},
                     {-90, 0, 0});
            }
        }
        if (s_.halo) {
            Part(chassis, "halo", Mesh::Torus(0.07f), accent_, {0, Top() + 1.1f, -0.1f},
                 {1.2f, 1.2f, 1.2f});
        }
        if (s_.neon) {
            for (float side : {-1.0f, 1.0f}) {
                Part(chassis, Sided("neonStrip", side), Mesh::Box(), glow_,
                     {side * (s_.width / 2 + 0.02f), 0.02f, 0}, {0.04f, 0.06f, s_.length * 0.9f});
            }
        }
        if (s_.underglow) {
            // Hangs from the car base, so it stays level when the chassis tilts, and 0.05 above
            // the ground so that the two surfaces do not coincide. Its material is made on each
            // build and is not one of the shared glow materials.
            auto& glowDisc =
                Part(carBase, "underglow", Mesh::Disc(),
                     Glow("Underglow", s_.glow.WithAlpha(0.55f), true),
                     {0, -kGroundBelowRoot + 0.05f, 0}, {s_.width * 1.5f, 1, s_.length * 1.2f});
            // The disc is wider and longer than the body, so its shadow would darken the ground it
            // is meant to light.
            glowDisc.GetComponent<Renderer>()->castShadow = false;
        }
    }

    SceneObject& BuildWheel(SceneObject& carBase, const std::string& name, Vec3 position) {
        // The listed wheel object spins about its own x axis; the meshes under it lie along x.
        SceneObject& wheel = Object(carBase, name);
        wheel.Xform().SetLocalPosition(position);
        const float d = s_.wheelRadius * 2;
        // The scale applies along the mesh's own axes before the turn: y holds the tyre's width,
        // and the quarter turn about z then lays it along x.
        Part(wheel, SceneNames::Part(name, "tyre"), Mesh::Cylinder(), looks_.tyre, {},
             {d, s_.wheelWidth, d}, {0, 0, 90});
        // The extra 0.02 of width lets the rim show 0.01 beyond the tyre on either side; at equal
        // widths the end faces would coincide.
        Part(wheel, SceneNames::Part(name, "rim"), Mesh::Cylinder(),
             s_.category == Category::Special ? accent_ : looks_.rim, {},
             {d * 0.6f, s_.wheelWidth + 0.02f, d * 0.6f}, {0, 0, 90});
        // A bar across the rim, wide enough to stand out on both sides. The round parts look the
        // same at any angle, so this is what makes the spinning visible.
        Part(wheel, SceneNames::Part(name, "spoke"), Mesh::Box(), looks_.trim, {},
             {s_.wheelWidth + 0.05f, d * 0.55f, 0.1f});
        return wheel;
    }

    Scene& scene_;
    SceneObject& root_;
    const CarStyle& s_;
    const MaterialPtr& body_;
    const MaterialPtr& accent_;
    const MaterialPtr& glow_;
    const SharedLooks& looks_;
    const RigNames& names_;
};

std::string CarName(const char* stem, int index) {
    char buf[32];
    // Pads to two digits, so index 7 with "SoloCar" gives "SoloCar_07". A name longer than 31
    // characters is cut, not overrun.
    std::snprintf(buf, sizeof buf, "%s_%02d", stem, index);
    return buf;
}

// A car the player steers: its look on the player cars' layer, tagged "Player", with its trigger
// box (on) on its root and its shadow; `drive` puts the driving component on it.
void BuildPlayerCar(SceneObject& root, const CarLooks& looks, int carIndex,
                    const CarDriver& drive) {
    root.tag = CarRules::kPlayerTag;
    root.layer = CarLayers::kCarBody;
    RigNames names;
    names.layer = CarLayers::kCarBody;
    CarParts parts = looks.Build(root, carIndex, names);

    auto& collider = root.AddComponent<BoxCollider>(Vec3{0, 0.1f, 0}, parts.footprint, true);
    auto& shadow = root.AddComponent<BlobShadow>();
    shadow.radius = parts.footprint.x * 0.8f;
    shadow.length = parts.footprint.z * 0.75f;

    // Comes last because the rig needs the finished parts and the collider. The wheel list is
    // moved out, so parts.wheels must not be read after this.
    drive(root, CarRig{Handle<SceneObject>(parts.base), Handle<SceneObject>(parts.chassis),
                       std::move(parts.wheels), Handle<BoxCollider>(collider)});
}

// A match car's rig and explosion; its trigger box waits for the end of spawn protection.
void TakeRig(MatchCar& car, CarRig rig, const Template& explosion) {
    car.carBase = rig.carBase;
    car.chassis = rig.chassis;
    // Only the wheel list is moved; the collider's handle stays valid for the lines below.
    car.wheels = std::move(rig.wheels);
    car.carExplode = explosion;
    rig.collider->SetEnabled(false);
    car.playerCollider = rig.collider;
}

Template PlayerCarTemplate(std::shared_ptr<const CarLooks> looks, int carIndex, std::string name,
                           CarDriver drive) {
    // The captured shared_ptr keeps the materials alive for as long as the template exists, and
    // each run builds a new car from them.
    return Template{std::move(name), [looks, carIndex, drive](SceneObject& root) {
                        BuildPlayerCar(root, *looks, carIndex, drive);
                    }};
}

}  // namespace

// The three lists run in parallel, indexed by car index, and hold one entry for each car once the
// constructor is done.
struct CarLooks::Data {
    SharedLooks shared;
    std::vector<MaterialPtr> body, accent, glow;
};

CarLooks::CarLooks(const std::vector<MaterialPtr>& bodyMaterials)
    : data_(std::make_unique<Data>()) {
    for (int i = 0; i < CarIndex::kCount; ++i) {
        const CarStyle style = StyleOf(i);
        // One shared body material per car: the garage paints these, a match paints its copy.
        auto index = static_cast<std::size_t>(i);
        // A list that is too short or has a null entry falls back to the style's own colour, so
        // callers may supply only the bodies they care about.
        data_->body.push_back(index < bodyMaterials.size() && bodyMaterials[index]
                                  ? bodyMaterials[index]
                                  : Paint(CarName("CarBody", i), style.body, 0.65f));
        data_->accent.push_back(Paint(CarName("CarAccent", i), style.accent, 0.6f));
        data_->glow.push_back(Glow(CarName("CarGlow", i), style.glow));
    }
}

// Defined here because destroying the unique_ptr needs the complete Data type.
CarLooks::~CarLooks() = default;

const MaterialPtr& CarLooks::BodyMaterial(int carIndex) const {
    // The index must lie from 0 to kCount - 1, as nothing checks it; the reference is valid while
    // this CarLooks lives.
    return data_->body[static_cast<std::size_t>(carIndex)];
}

CarParts CarLooks::Build(SceneObject& root, int carIndex, const RigNames& names) const {
    // Worked out again on each build. StyleOf depends on the index alone, so the result matches
    // the style the constructor made the materials from.
    const CarStyle style = StyleOf(carIndex);
    const auto i = static_cast<std::size_t>(carIndex);
    return CarBuilder(root, style, data_->body[i], data_->accent[i], data_->glow[i], data_->shared,
                      names)
        .Build();
}

CarCatalog BuildSoloCars(const Template& explosion, const std::vector<MaterialPtr>& bodyMaterials) {
    CarCatalog catalog;
    auto looks = std::make_shared<const CarLooks>(bodyMaterials);
    catalog.looks = looks;
    const CarDriver solo = [explosion](SceneObject& root, CarRig rig) {
        TakeRig(root.AddComponent<SinglePlayerController>(), std::move(rig), explosion);
    };
    for (int i = 0; i < CarIndex::kCount; ++i) {
        // Both lists are filled in index order, so a car's index is its position in each.
        catalog.bodyMaterials.push_back(looks->BodyMaterial(i));
        catalog.cars.push_back(PlayerCarTemplate(looks, i, CarName("SoloCar", i), solo));
    }
    return catalog;
}

std::vector<Template> BuildOnlineCars(std::shared_ptr<const CarLooks> looks,
                                      const Template& explosion) {
    const CarDriver online = [explosion](SceneObject& root, CarRig rig) {
        // The view first: the room service gives it its identity before the car is created.
        auto& view = root.AddComponent<NetworkView>();
        SceneObject& label = root.GetScene().CreateObject("txt_PlayerName", &root);
        auto& name = label.AddComponent<Label3D>();
        auto& car = root.AddComponent<PlayerController>();
        car.view = Handle<NetworkView>(view);
        car.txt_PlayerName = Handle<Label3D>(name);
        // A copy switches its trigger box on at once.
        TakeRig(car, std::move(rig), explosion);
    };
    std::vector<Template> cars;
    for (int i = 0; i < CarIndex::kCount; ++i)
        cars.push_back(PlayerCarTemplate(looks, i, CarName("OnlineCar", i), online));
    return cars;
}

Template CarTemplate(int index, std::string name, MaterialPtr body, CarDriver drive) {
    // Only the last entry is filled; the null ones before it make CarLooks paint its own. For
    // index 7 the list has eight entries and the given body is number 7. The index must not be
    // negative, since back() needs an entry.
    std::vector<MaterialPtr> bodies(static_cast<std::size_t>(index) + 1);
    bodies.back() = std::move(body);
    return PlayerCarTemplate(std::make_shared<const CarLooks>(bodies), index, std::move(name),
                             std::move(drive));
}

}  // namespace korvex::MatchBuilders
