// Renders small scenes in a real window (run under Xvfb by CTest) and checks the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "core/ui/RectMask.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PictureChecks.h"

namespace korvex {
namespace {

// Takes the picture where game code would: in the end-of-frame step, before the swap.
class Grabber : public Behaviour {
public:
    // Empty from Arm until the routine has captured, so an empty value after a frame means that no
    // picture was taken. It is the single storage for pictures: the next Arm throws the last one
    // away.
    std::optional<CapturedImage> image;
    // Clears the old picture before starting the routine, so that a frame which captures nothing
    // can't pass off the previous picture as its own.
    void Arm(int scale) {
        image.reset();
        StartRoutine(Grab(scale));
    }

private:
    // Waits for the end of the frame that is being drawn, then captures. `scale` multiplies both
    // sides of the picture: 2 turns 640 x 360 into 1280 x 720.
    Routine Grab(int scale) {
        co_await EndOfFrame();
        image = GetScene().Capture().Capture(scale);
    }
};

using testing::Rgb;

// Fixture that holds one scene, a camera and a Grabber. The window opens only at the first Shot,
// so a test builds its scene and picks the GL flavour first, then shoots and checks pixels. Later
// shots reuse the same window and show whatever changed in the scene in between.
class WindowRenderer : public ::testing::Test {
protected:
    // Half of the 1280 x 720 canvas units on each side. The widget tests rely on this when they
    // turn canvas positions into fixed pixel numbers, so a new size here means new numbers there.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    // Also called in the middle of the OpenGL ES test to start over with a fresh scene, so it has
    // to set again each pointer that leads into the scene. It leaves `app` and `openGlEs` as they
    // are.
    void SetUp() override {
        scene = std::make_unique<Scene>();
        // No fog unless a test asks: colours come out exactly as set.
        scene->Rendering().fogStart = 5000;
        scene->Rendering().fogEnd = 6000;
        cameraObject = &scene->CreateObject("Camera");
        camera = &cameraObject->AddComponent<Camera>();
        cameraObject->Xform().SetPosition({0, 0, -20});
        camera->clearToSky = false;
        camera->background = {1, 0, 1, 1};  // magenta: nothing in the scene uses it
        grabber = &scene->CreateObject("Grabber").AddComponent<Grabber>();
    }
    // The error count is read while the app still exists. The app goes before the scene because it
    // was built on a reference to that scene.
    void TearDown() override {
        if (app) {
            EXPECT_EQ(app->GetStats().glErrors, 0);
        }
        app.reset();
        scene.reset();
    }

    // Reads `openGlEs` once, here, so changing the flag has no effect on a window that is already
    // open.
    void Open() {
        DesktopOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.openGlEs = openGlEs;
        app = std::make_unique<DesktopApp>(*scene, o);
        const auto opened = app->Open();
        ASSERT_TRUE(opened) << opened.error();
    }

    // Draws exactly one frame of 1/60 s and returns the picture the Grabber took in it. The
    // reference points into the Grabber, so the next Shot replaces what it shows and destroying
    // the scene ends it. A test that compares two pictures must copy the first.
    const CapturedImage& Shot(int scale = 1) {
        if (!app) Open();
        grabber->Arm(scale);
        app->Frame(false, 1.0 / 60.0);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a reference.
        EXPECT_TRUE(grabber->image.has_value());
        if (!grabber->image) grabber->image = CapturedImage{};
        return *grabber->image;
    }

    // Rows run from the top, three bytes to a pixel, with no padding: in a picture 640 wide, pixel
    // (2, 1) starts at byte (640 + 2) * 3 = 1926. The caller must keep x and y inside the picture.
    static Rgb At(const CapturedImage& img, int x, int y) {
        const std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * img.width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Drops the fraction, so 320.9 reads column 320. The point must already lie inside the
    // picture.
    static Rgb At(const CapturedImage& img, Vec2 p) {
        return At(img, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Where a world point lands on the screen, from the main camera.
    Vec2 PixelOf(const Vec3& world) const {
        const Transform& t = cameraObject->Xform();
        // Uses the camera's current lens and pose, so a test that moves the camera must do so
        // before it asks for pixels. The aspect ratio is that of the window.
        Mat4 vp = Mat4::Perspective(camera->fieldOfView, static_cast<float>(kWidth) / kHeight,
                                    camera->nearClip, camera->farClip) *
                  Mat4::View(t.Position(), t.Rotation());
        // The matrix is stored by columns, so the elements of one row are four apart. The depth
        // row is left out, since only the place on the screen is wanted.
        const float* m = vp.m;
        float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
        float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
        float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
        // Dividing by w gives -1..1 across the view, which is then stretched to pixels, with y
        // turned over because rows count downward. For x/w = 0.5 and y/w = 0.5 the result is (480,
        // 90). The point must be in front of the camera, or w is not positive and the result means
        // nothing.
        return {(x / w * 0.5f + 0.5f) * kWidth, (0.5f - y / w * 0.5f) * kHeight};
    }

    // Unlit, so that a pixel can be compared with the colour times 255, whatever lights the scene
    // has. Each call makes a new material. An alpha below 1 is not enough for blending here:
    // callers set `transparent` themselves.
    static MaterialPtr Flat(const Color& c) {
        auto m = std::make_shared<Material>("Flat", c);
        m->unlit = true;
        return m;
    }

    // `size` is the edge length and `at` the centre, so a box of size 3 has its faces 1.5 from
    // `at`. The object belongs to the scene; the reference is good as long as the scene is.
    SceneObject& Box(const std::string& name, const Vec3& at, MaterialPtr m, float size = 2,
                     SceneObject* parent = nullptr) {
        SceneObject& o = scene->CreateObject(name, parent);
        o.Xform().SetPosition(at);
        o.Xform().SetLocalScale({size, size, size});
        o.AddComponent<Renderer>(Mesh::Box(), std::vector<MaterialPtr>{std::move(m)});
        return o;
    }

    // Declared before `app`, so that default destruction, which runs backwards, also takes the app
    // down first.
    std::unique_ptr<Scene> scene;
    std::unique_ptr<DesktopApp> app;
    // This and the next two point to things the scene owns. They dangle once the scene is reset,
    // until SetUp runs again.
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    Grabber* grabber = nullptr;
    // Must be set before the first Shot of a window. gtest builds a new fixture for each test, so
    // the choice does not carry over to the next one.
    bool openGlEs = false;
};

// The pixel is evaluated once, into a_, while the wanted values may be evaluated again for the
// message. The tolerance is per channel and inclusive. The do/while makes it a single statement,
// which lets it stand under a `for` without braces.
#define EXPECT_RGB_NEAR(actual, er, eg, eb, tol)                                               \
    do {                                                                                       \
        Rgb a_ = (actual);                                                                     \
        EXPECT_TRUE(std::abs(a_.r - (er)) <= (tol) && std::abs(a_.g - (eg)) <= (tol) &&        \
                    std::abs(a_.b - (eb)) <= (tol))                                            \
            << "got " << a_.r << "," << a_.g << "," << a_.b << " want " << (er) << "," << (eg) \
            << "," << (eb);                                                                    \
    } while (0)

TEST_F(WindowRenderer, EveryInstanceKeepsItsOwnColourInOneDraw) {
    // 25 boxes sharing a mesh, materials that differ only in colour: one instanced draw.
    std::vector<std::pair<Vec3, Color>> boxes;
    for (int i = 0; i < 25; ++i) {
        // Red grows along a row, green from row to row, and blue cycles through 1, 0.5 and 0. Box
        // 7 is in column 2 of row 1, so it gets (0.5, 0.25, 0.5) and stands at (0, -2.5, 0).
        Color c{(i % 5) / 4.0f, (i / 5) / 4.0f, 1.0f - (i % 3) / 2.0f, 1};
        Vec3 at{(i % 5 - 2) * 3.0f, (i / 5 - 2) * 2.5f, 0};
        Box("Box" + std::to_string(i), at, Flat(c), 1.5f);
        boxes.emplace_back(at, c);
    }
    const CapturedImage& img = Shot();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    for (const auto& [at, c] : boxes) {
        SCOPED_TRACE(::testing::Message() << "box at " << at);
        // The cast cuts the fraction, so 0.25 becomes 63 from 63.75; the tolerance of 3 covers
        // that and the renderer's own rounding.
        EXPECT_RGB_NEAR(At(img, PixelOf(at)), int(c.r * 255), int(c.g * 255), int(c.b * 255), 3);
    }
    // The limit leaves room for one draw besides the boxes. Drawing them one by one would take 25,
    // and the instance count shows that none was dropped to get there.
    EXPECT_LE(app->GetStats().drawCalls, 2);
    EXPECT_EQ(app->GetStats().instances, 25);
}

TEST_F(WindowRenderer, LeavesOutWhatIsSwitchedOffOrBehindTheCamera) {
    // Green is the one box that has to appear. The others are yellow, so one drawn by mistake
    // differs from both the green and the magenta background.
    SceneObject& shown = Box("Shown", {-6, 0, 0}, Flat({0, 1, 0, 1}));
    Box("Inactive", {-2, 0, 0}, Flat({1, 1, 0, 1})).SetActive(false);
    // Here the object stays active and only its renderer is off, unlike the box before, where the
    // whole object is.
    Box("Disabled", {2, 0, 0}, Flat({1, 1, 0, 1})).GetComponent<Renderer>()->SetEnabled(false);
    SceneObject& parent = scene->CreateObject("Parent");
    parent.SetActive(false);
    Box("ChildOfInactive", {6, 0, 0}, Flat({1, 1, 0, 1}), 2, &parent);
    // Reaches from z = -55 to -25, so all of it is behind the camera at z = -20.
    Box("Behind", {0, 0, -40}, Flat({1, 1, 0, 1}), 30);
    const CapturedImage& img = Shot();
    EXPECT_RGB_NEAR(At(img, PixelOf(shown.Xform().Position())), 0, 255, 0, 2);
    // At the places of the three switched-off boxes the background must show through untouched.
    for (float x : {-2.0f, 2.0f, 6.0f})
        EXPECT_RGB_NEAR(At(img, PixelOf({x, 0, 0})), 255, 0, 255, 2);
}

TEST_F(WindowRenderer, CamerasDrawInDepthOrderAndDepthOnlyKeepsTheColour) {
    Box("Red", {0, 0, 0}, Flat({1, 0, 0, 1}), 4);
    // An overlay camera far away, looking at a small green box; it draws after the main one.
    SceneObject& second = scene->CreateObject("Overlay");
    // So far to the side that neither camera has the other's box in view; what is in the picture
    // tells which camera drew it.
    second.Xform().SetPosition({1000, 0, -10});
    Camera& overlay = second.AddComponent<Camera>();
    overlay.depth = 1;
    // Clears depth but not colour, so the main view stays wherever the overlay draws nothing.
    overlay.clearDepthOnly = true;
    Box("Green", {1000, 0, 0}, Flat({0, 1, 0, 1}), 1);

    const CapturedImage& both = Shot();
    EXPECT_RGB_NEAR(At(both, kWidth / 2, kHeight / 2), 0, 255, 0, 2);  // overlay on top
    // 24 pixels from the centre is past the edge of the small green box but still on the larger
    // red one.
    EXPECT_RGB_NEAR(At(both, kWidth / 2 + 24, kHeight / 2), 255, 0, 0,
                    2);  // main view kept round it
    EXPECT_RGB_NEAR(At(both, 5, 5), 255, 0, 255, 2);

    // Drawn first instead, the overlay is cleared away by the main camera.
    overlay.depth = -1;
    // This overwrites the picture behind `both`, so the checks on that one have to come first.
    const CapturedImage& mainOnly = Shot();
    EXPECT_RGB_NEAR(At(mainOnly, kWidth / 2, kHeight / 2), 255, 0, 0, 2);
}

TEST_F(WindowRenderer, LightFogTransparencyAndSky) {
    SceneObject& sun = scene->CreateObject("Sun");
    sun.AddComponent<Light>();
    sun.Xform().SetEulerAngles({90, 0, 0});  // straight down
    // Looking down from above brings both the top and the front face of the grey box into view;
    // the light check samples one of each.
    cameraObject->Xform().SetPosition({0, 6, -14});
    cameraObject->Xform().SetEulerAngles({20, 0, 0});
    auto grey = std::make_shared<Material>("Grey", Color{0.6f, 0.6f, 0.6f, 1});
    grey->glossiness = 0;
    SceneObject& lit = Box("Lit", {-4, 0, 0}, grey, 3);
    // Half-transparent white in front of a red box.
    Box("Red", {4, 0, 2}, Flat({1, 0, 0, 1}), 3);
    auto glass = Flat({1, 1, 1, 0.5f});
    // Without this flag the alpha of 0.5 would not be enough to ask for blending.
    glass->transparent = true;
    Box("Glass", {4, 0, -1}, glass, 2);
    // Beyond the fog's end only the fog colour is left.
    scene->Rendering().fogStart = 50;
    scene->Rendering().fogEnd = 80;
    scene->Rendering().fogColor = {0.2f, 0.4f, 0.6f, 1};
    // Its near face is at z = 140, 154 units in front of the camera at z = -14 and well past the
    // fog's end at 80. The other boxes are nearer than the fog's start at 50 and keep their
    // colours.
    Box("Far", {0, 8, 150}, Flat({1, 1, 0, 1}), 20);
    camera->clearToSky = true;

    const CapturedImage& img = Shot();
    // The centre of the top face, 1.5 above the middle of a box of size 3. The next sample is the
    // centre of the face toward the camera, which light falling straight down only grazes.
    Rgb top = At(img, PixelOf(lit.Xform().Position() + Vec3{0, 1.5f, 0}));
    Rgb side = At(img, PixelOf(lit.Xform().Position() + Vec3{0, 0, -1.5f}));
    EXPECT_GT(top.r, side.r + 40) << "the face toward the sun is lit";
    // Half white over red: red stays 255, while green and blue become 0.5 * 255, about 128. The
    // sampled point is on the glass's front face, at z = -1 - 1 = -2.
    EXPECT_RGB_NEAR(At(img, PixelOf({4, 0, -2})), 255, 128, 128, 6);
    // The yellow box has taken on the fog colour entirely: 0.2, 0.4 and 0.6 times 255 are 51, 102
    // and 153.
    EXPECT_RGB_NEAR(At(img, PixelOf({0, 8, 140})), 51, 102, 153, 3);
    // Sky at the top: the settings' sky colours, bluer than red.
    int blue = 0;
    // Every eighth pixel of a row near the top gives 80 samples, and more than 40 of them must be
    // clearly blue.
    for (int x = 0; x < kWidth; x += 8)
        blue += At(img, x, 2).b > At(img, x, 2).r + 40;
    EXPECT_GT(blue, kWidth / 8 / 2) << "no sky along the top (clouds may cover some of it)";
}

TEST_F(WindowRenderer, BlobShadowAndNameLabel) {
    cameraObject->Xform().SetPosition({0, 8, -12});
    cameraObject->Xform().SetEulerAngles({35, 0, 0});
    auto floor = Flat({0.5f, 0.8f, 0.5f, 1});
    SceneObject& ground = scene->CreateObject("Ground");
    ground.Xform().SetLocalScale({100, 1, 100});
    ground.AddComponent<Renderer>(Mesh::Plane(), std::vector<MaterialPtr>{floor});
    // The car has no renderer, so nothing hides the ground beneath it and the pixel there shows
    // the floor with the shadow on it.
    SceneObject& car = scene->CreateObject("Car");
    car.Xform().SetPosition({0, 0.5f, 0});
    car.AddComponent<BlobShadow>().opacity = 0.6f;
    car.AddComponent<Label3D>().text = "Bot 7";
    car.GetComponent<Label3D>()->height = 1.5f;
    const CapturedImage& img = Shot();
    Rgb under = At(img, PixelOf({0, 0, 0}));
    // Six units to the side is beyond the shadow: the floor has its plain colour there, 0.5 and
    // 0.8 times 255, or 128 and 204.
    Rgb away = At(img, PixelOf({6, 0, 0}));
    EXPECT_LT(under.g, away.g - 40) << "no shadow under the car";
    EXPECT_RGB_NEAR(away, 128, 204, 128, 2);
    // White name text around the label's anchor.
    Vec2 label = PixelOf(car.Xform().Position() + Vec3{0, 2.5f, 0});
    int white = 0;
    for (int y = -15; y <= 15; ++y) {
        for (int x = -40; x <= 40; ++x) {
            Rgb p = At(img, static_cast<int>(label.x) + x, static_cast<int>(label.y) + y);
            // Only the letters can pass this: the floor's red and blue are near 128 and the
            // magenta background has no green.
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    }
    EXPECT_GT(white, 20) << "no label text";
}

TEST_F(WindowRenderer, ANameLabelCloseToTheCameraStopsGrowing) {
    // 5 units ahead: drawn to scale, a 1.2-unit line would be about 75 pixels high here.
    SceneObject& car = scene->CreateObject("Car");
    car.Xform().SetPosition({0, -2.5f, -15});
    car.AddComponent<Label3D>().text = "Ann";
    const CapturedImage& img = Shot();
    // Start values that any hit replaces. If no white pixel is found, `bottom` stays at -1 and the
    // ASSERT stops the test before the height is worked out.
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kWidth / 2 - 100; x < kWidth / 2 + 100; ++x) {
            Rgb p = At(img, x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, 0) << "no label text";
    // 4 % of 360 is 14.4 rows; the limit of 16 allows for soft edges. The lower limit after it
    // catches a label that has shrunk to nothing.
    EXPECT_LE(bottom - top + 1, 16) << "at most 4 % of the window's height";
    EXPECT_GE(bottom - top + 1, 6);
}

TEST_F(WindowRenderer, AnOutlinedTextIsRingedInAColourThatContrastsWithItsOwn) {
    SceneObject& canvasObject = scene->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto label = [&](const std::string& name, float y, Color colour, bool outline) {
        SceneObject& o = scene->CreateObject(name, &canvasObject);
        // Each box is 600 x 80 canvas units at x = 100, which is pixels 50..350 across and 40 rows
        // high. The boxes start 100 units apart, so the bands counted below do not overlap.
        o.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, y}, {600, 80}, {0, 0}));
        Text& t = o.AddComponent<Text>("1) Heron 9353", 40, Text::Align::Left);
        t.color = colour;
        t.outline = outline;
    };
    const Color darkRed{0.35f, 0, 0, 1}, yellow{1, 1, 0, 1};
    label("DarkOutlined", 0, darkRed, true);
    label("Dark", 100, darkRed, false);
    label("LightOutlined", 200, yellow, true);
    label("Light", 300, yellow, false);
    const CapturedImage& img = Shot();
    // Pixels of a light ring over the magenta background, or of a dark one, in a label's box
    // (canvas units are twice the window's pixels).
    auto count = [&](float canvasY, bool lightRing) {
        int n = 0;
        for (int y = static_cast<int>(canvasY / 2); y < static_cast<int>(canvasY / 2) + 40; ++y) {
            for (int x = 50; x < 350; ++x) {
                // The light test needs green, which neither magenta nor the dark red letters have.
                // The dark test would also accept the dark red letters themselves (0.35 * 255 is
                // 89), so it is used only on the yellow labels.
                Rgb p = At(img, x, y);
                if (lightRing ? (p.g > 150 && p.r > 200 && p.b > 200)
                              : (p.r < 120 && p.g < 40 && p.b < 120 && p.r > 40))
                    ++n;
            }
        }
        return n;
    };
    EXPECT_GT(count(0, true), 100) << "dark text gets a light ring";
    // The same text without an outline must count zero, which shows that the pixels counted above
    // come from the ring and not from the letters' soft edges.
    EXPECT_EQ(count(100, true), 0);
    EXPECT_GT(count(200, false), 100) << "light text gets a dark ring";
    EXPECT_EQ(count(300, false), 0);
}

TEST_F(WindowRenderer, WidgetsFillRoundTintAndWriteText) {
    SceneObject& canvasObject = scene->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto image = [&](const std::string& name, const RectSpec& spec, Color c) -> Image& {
        SceneObject& o = scene->CreateObject(name, &canvasObject);
        o.AddComponent<RectLayout>(spec);
        Image& img = o.AddComponent<Image>();
        img.color = c;
        return img;
    };
    // Canvas units are 1280 x 720; this window is half that, so pixels are canvas / 2.
    Image& bar = image("Bar", RectSpec::At({0, 0}, {0, 0}, {1280, 100}, {0, 0}), {0, 0, 1, 1});
    // Half of 1280 units ends at canvas x = 640, pixel 320. The samples at x = 100 and x = 540 are
    // on either side of that.
    bar.filled = true;
    bar.fillAmount = 0.5f;
    Image& round =
        image("Round", RectSpec::At({0, 0}, {100, 200}, {400, 200}, {0, 0}), {0, 1, 0, 1});
    // 60 units are 30 pixels. The image covers pixels 50..250 x 100..200, so (51, 101) is just
    // inside its rectangle but outside the rounded corner.
    round.cornerRadius = 60;
    Image& normal =
        image("Normal", RectSpec::At({0, 0}, {700, 200}, {200, 100}, {0, 0}), {1, 1, 1, 1});
    // An enabled button must leave its image pure white, which gives the disabled one beside it
    // something to differ from.
    normal.Object().AddComponent<Button>();
    Image& disabled =
        image("Disabled", RectSpec::At({0, 0}, {1000, 200}, {200, 100}, {0, 0}), {1, 1, 1, 1});
    disabled.Object().AddComponent<Button>().interactable = false;
    SceneObject& label = scene->CreateObject("Label", &canvasObject);
    label.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, 500}, {600, 120}, {0, 0}));
    label.AddComponent<Text>("Speed : 15.0", 60, Text::Align::Left).color = {1, 1, 0, 1};

    const CapturedImage& img = Shot();
    EXPECT_RGB_NEAR(At(img, 100, 25), 0, 0, 255, 2);    // filled half
    EXPECT_RGB_NEAR(At(img, 540, 25), 255, 0, 255, 2);  // empty half
    EXPECT_RGB_NEAR(At(img, 150, 150), 0, 255, 0, 2);   // inside the rounded image
    EXPECT_RGB_NEAR(At(img, 51, 101), 255, 0, 255, 2);  // its cut corner
    EXPECT_RGB_NEAR(At(img, 400, 125), 255, 255, 255, 2);
    Rgb dim = At(img, 550, 125);
    EXPECT_LT(dim.g, 200) << "a disabled button looks like one";
    int text = 0;
    for (int y = 250; y < 310; ++y) {
        for (int x = 50; x < 350; ++x) {
            Rgb p = At(img, x, y);
            if (p.r > 200 && p.g > 200 && p.b < 60) ++text;
        }
    }
    EXPECT_GT(text, 300) << "no text drawn";
    // Half of the label's 300 x 60 pixel box. More yellow than that would mean a solid block,
    // which the lower limit alone would accept.
    EXPECT_LT(text, 300 * 60 / 2) << "a filled box, not letters";
}

TEST_F(WindowRenderer, TextsShrinkToFitTheirBoxAndGrowWithTheirWidget) {
    SceneObject& canvasObject = scene->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // Canvas units; pixels are half of them. Two label boxes of 300 x 80 at y 100 and 300, the
    // same long label in both, too wide at its own size; only the first shrinks to fit.
    auto label = [&](const std::string& name, float y, bool fit) -> Text& {
        SceneObject& o = scene->CreateObject(name, &canvasObject);
        // Canvas x 200..500 is pixels 100..250, the limits checked below; the rows are 50..90 for
        // the first label and 150..190 for the second.
        o.AddComponent<RectLayout>(RectSpec::At({0, 0}, {200, y}, {300, 80}, {0, 0}));
        Text& t = o.AddComponent<Text>("ACHIEVEMENTS", 60);
        t.bold = true;
        t.color = {1, 1, 0, 1};
        t.bestFit = fit;
        return t;
    };
    label("Fitted", 100, true);
    label("Overflowing", 300, false);
    // The same short text at its own size and in a widget scaled twice (about its centre).
    auto word = [&](const std::string& name, float y, float scale) {
        SceneObject& o = scene->CreateObject(name, &canvasObject);
        o.AddComponent<RectLayout>(RectSpec::At({0, 0}, {640, y}, {400, 100}));
        o.AddComponent<Text>("WW", 40).color = {1, 1, 0, 1};
        // The scale is set on the object, not on the font size, so this checks that text follows
        // its widget's transform.
        o.Xform().SetLocalScale({scale, scale, 1});
    };
    word("Plain", 520, 1);
    word("Grown", 640, 2);

    const CapturedImage& img = Shot();
    auto yellow = [&](int x, int y) {
        Rgb p = At(img, x, y);
        return p.r > 160 && p.g > 160 && p.b < 90;
    };
    // Columns with text in a band of rows, in pixels.
    auto columns = [&](int y0, int y1, int& first, int& last) {
        // With no yellow in the band `first` stays at the width and `last` at -1, which makes
        // their difference negative and fails the width check.
        first = img.width;
        last = -1;
        for (int x = 0; x < img.width; ++x) {
            for (int y = y0; y < y1; ++y) {
                if (yellow(x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    // One hit is enough for a column; the remaining rows can't change the result.
                    break;
                }
            }
        }
    };
    int first = 0, last = 0;
    columns(50, 90, first, last);
    EXPECT_GE(first, 100) << "the fitted label stays in its box";
    EXPECT_LE(last, 250);
    EXPECT_GT(last - first, 110) << "and fills most of it";
    columns(150, 190, first, last);
    EXPECT_LT(first, 100) << "without best fit the label runs over its box";
    EXPECT_GT(last, 250);
    int plainFirst = 0, plainLast = 0, grownFirst = 0, grownLast = 0;
    columns(235, 285, plainFirst, plainLast);
    columns(280, 360, grownFirst, grownLast);
    const int plain = plainLast - plainFirst, grown = grownLast - grownFirst;
    // Twice the scale must give twice the width; 4 pixels are allowed for soft edges at both ends.
    EXPECT_NEAR(grown, 2 * plain, 4) << plain << " and " << grown << " pixels wide";
}

TEST_F(WindowRenderer, MaskedWidgetsAreCutAtTheMaskEdge) {
    SceneObject& canvasObject = scene->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto image = [&](const std::string& name, SceneObject& parent, const RectSpec& spec,
                     Color c) -> Image& {
        SceneObject& o = scene->CreateObject(name, &parent);
        o.AddComponent<RectLayout>(spec);
        Image& img = o.AddComponent<Image>();
        img.color = c;
        return img;
    };
    // Canvas units; pixels are half of them. The mask spans 200..600 x 200..400.
    SceneObject& mask = scene->CreateObject("Mask", &canvasObject);
    mask.AddComponent<RectLayout>(RectSpec::At({0, 0}, {200, 200}, {400, 200}, {0, 0}));
    mask.AddComponent<RectMask>();
    // Placed relative to the mask, it covers canvas 100..900 x 100..600 and so sticks out on all
    // four sides. The background samples around the mask lie within this area, so only the mask
    // can keep them magenta.
    image("Inside", mask, RectSpec::At({0, 0}, {-100, -100}, {800, 500}, {0, 0}), {0, 1, 0, 1});
    // Text cut at the mask's right edge too.
    SceneObject& label = scene->CreateObject("Label", &mask);
    // Starts at canvas x = 200 + 300 = 500 and runs to 1100, so the letters cross the mask's right
    // edge at 600, pixel 300.
    label.AddComponent<RectLayout>(RectSpec::At({0, 0}, {300, 20}, {600, 160}, {0, 0}));
    label.AddComponent<Text>("WWWWWWW", 120, Text::Align::Left).color = {1, 1, 0, 1};
    image("Outside", canvasObject, RectSpec::At({0, 0}, {800, 200}, {200, 200}, {0, 0}),
          {1, 0, 0, 1});

    const CapturedImage& img = Shot();
    EXPECT_RGB_NEAR(At(img, 110, 110), 0, 255, 0, 2);    // inside the mask
    EXPECT_RGB_NEAR(At(img, 90, 150), 255, 0, 255, 2);   // left of it
    EXPECT_RGB_NEAR(At(img, 200, 95), 255, 0, 255, 2);   // above it
    EXPECT_RGB_NEAR(At(img, 200, 205), 255, 0, 255, 2);  // below it
    EXPECT_RGB_NEAR(At(img, 450, 150), 255, 0, 0, 2);    // a widget under no mask
    int shown = 0, spilled = 0;
    for (int y = 100; y < 200; ++y) {
        // Stops at pixel 400, where the red widget begins. Columns 300 and 301 are not counted,
        // which leaves the cut edge itself some slack.
        for (int x = 150; x < 400; ++x) {
            Rgb p = At(img, x, y);
            const bool yellow = p.r > 200 && p.g > 200 && p.b < 60;
            (x < 300 ? shown : spilled) += yellow && x != 300 && x != 301;
        }
    }
    EXPECT_GT(shown, 300) << "no text inside the mask";
    EXPECT_EQ(spilled, 0) << "text drawn past the mask";
}

TEST_F(WindowRenderer, AFocusedFieldShowsACaretAfterItsText) {
    SceneObject& canvasObject = scene->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& box = scene->CreateObject("Field", &canvasObject);
    box.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, 100}, {800, 120}, {0, 0}));
    box.AddComponent<Image>().color = {1, 1, 1, 1};
    InputField& field = box.AddComponent<InputField>();
    SceneObject& shown = scene->CreateObject("FieldText", &box);
    // Fills the field with a margin of 10 units, so the text and caret stay clear of the field's
    // border.
    shown.AddComponent<RectLayout>(RectSpec::Fill(10));
    Text& text = shown.AddComponent<Text>("", 60, Text::Align::Left);
    text.color = {0, 0, 0, 1};
    field.textComponent = Handle<Text>(text);
    field.SetText("Ann");

    // A copy, because the second Shot reuses the Grabber's storage; with a reference both names
    // would show the same picture and no caret could be found.
    const CapturedImage before = Shot();
    field.Focus();
    const CapturedImage& after = Shot();
    // Pixels of the field (50..450 x 50..110 on this half-size window) that changed.
    int minX = 10000, maxX = -1, minY = 10000, maxY = -1, textRight = -1;
    for (int y = 50; y < 110; ++y) {
        for (int x = 50; x < 450; ++x) {
            Rgb a = At(before, x, y), b = At(after, x, y);
            // The last column of the black letters, taken from the picture without focus so that
            // the caret can't be mistaken for text.
            if (a.r < 100) textRight = std::max(textRight, x);
            // Only strong changes count, as from white field to dark caret. The four limits then
            // enclose what appeared.
            if (std::abs(a.r - b.r) > 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no caret";
    EXPECT_LE(maxX - minX, 4) << "a thin bar";
    // 25 pixels are 50 canvas units, most of the text's size of 60.
    EXPECT_GE(maxY - minY, 25) << "as tall as the text";
    EXPECT_GE(minX, textRight) << "after the text";
    EXPECT_LE(minX, textRight + 6);
}

// Everything the renderer does, once through OpenGL 3.3 core and once through OpenGL ES 3.0:
// the same picture shows that nothing outside what a phone's GL has is used.
TEST_F(WindowRenderer, OpenGlEsDrawsTheSamePicture) {
    // Captures `this` and not the scene, so the second call fills the new scene and camera that
    // SetUp has made by then.
    auto build = [this] {
        SceneObject& sun = scene->CreateObject("Sun");
        sun.AddComponent<Light>();
        sun.Xform().SetEulerAngles({50, -30, 0});
        cameraObject->Xform().SetPosition({0, 7, -16});
        cameraObject->Xform().SetEulerAngles({22, 0, 0});
        camera->clearToSky = true;
        scene->Rendering().fogStart = 20;
        scene->Rendering().fogEnd = 90;
        auto floor = std::make_shared<Material>("Floor", Color{0.3f, 0.55f, 0.3f, 1});
        floor->SetColor(Material::kGridColor, Color{1, 1, 1, 0.4f});
        floor->detailScale = {5, 5};
        SceneObject& ground = scene->CreateObject("Ground");
        ground.Xform().SetLocalScale({75, 1, 75});
        ground.AddComponent<Renderer>(Mesh::Plane(), std::vector<MaterialPtr>{floor});
        auto vinyl = std::make_shared<Texture>("Vinyl", 8, 8);
        for (int y = 0; y < 8; ++y) {
            // A checkerboard of orange and white, which would show a texture that is shifted or
            // missing in one of the two pictures.
            for (int x = 0; x < 8; ++x)
                vinyl->SetPixel(x, y, (x + y) % 2 ? Color{1, 0.4f, 0.2f, 1} : Color::White());
        }
        vinyl->Apply();
        auto paint = std::make_shared<Material>("Paint", Color{0.9f, 0.9f, 1, 1});
        paint->SetTexture(Material::kDetailAlbedoMap, vinyl);
        auto glow = std::make_shared<Material>("Glow", Color{0.2f, 0.9f, 0.3f, 1});
        glow->SetColor(Material::kEmissionColor, Color{0.1f, 0.4f, 0.1f, 1});
        auto glass = Flat({0.6f, 0.8f, 1, 0.4f});
        glass->transparent = true;
        SceneObject& car = Box("Car", {0, 1, 0}, paint, 2);
        car.AddComponent<BlobShadow>();
        car.AddComponent<Label3D>().text = "Player";
        SceneObject& arrow = scene->CreateObject("Arrow");
        arrow.Xform().SetPosition({4, 1, 2});
        arrow.Xform().SetLocalScale({3, 3, 3});
        arrow.AddComponent<Renderer>(Mesh::Arrow(), std::vector<MaterialPtr>{glow});
        Box("Glass", {-4, 1, 0}, glass, 2.5f);
        SceneObject& canvas = scene->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& fuel = scene->CreateObject("Fuel", &canvas);
        fuel.AddComponent<RectLayout>(RectSpec::At({0, 0}, {40, 40}, {300, 40}, {0, 0}));
        Image& bar = fuel.AddComponent<Image>();
        bar.color = {1, 0.7f, 0.1f, 1};
        bar.cornerRadius = 12;
        bar.shadow = true;
        bar.filled = true;
        bar.fillAmount = 0.6f;
        SceneObject& speed = scene->CreateObject("Speed", &canvas);
        // Anchored and pivoted at the top right: its right edge is 40 units in from the canvas's,
        // at 1240 of 1280, and it reaches left to 740.
        speed.AddComponent<RectLayout>(RectSpec::At({1, 0}, {-40, 40}, {500, 60}, {1, 0}));
        speed.AddComponent<Text>("Speed : 15.0", 40, Text::Align::Right).shadow = true;
    };
    build();
    // Copied, because the Grabber that holds the picture is destroyed with the scene two lines
    // further on.
    const CapturedImage core = Shot();
    app.reset();
    scene.reset();
    SetUp();
    // Has to come before the next Shot, which opens the second window and reads the flag then.
    openGlEs = true;
    build();
    const CapturedImage& es = Shot();
    // Both pictures are read with the same index below, so differing sizes must end the test here.
    ASSERT_EQ(es.rgb.size(), core.rgb.size());
    int differ = 0;
    for (std::size_t i = 0; i < core.rgb.size(); i += 3) {
        int d = std::abs(core.rgb[i] - es.rgb[i]) + std::abs(core.rgb[i + 1] - es.rgb[i + 1]) +
                std::abs(core.rgb[i + 2] - es.rgb[i + 2]);
        // The differences of the three channels are added up, so small rounding such as 4 + 4 + 4
        // = 12 still passes as equal.
        differ += d > 12;
    }
    // 640 * 360 / 500 allows 460 pixels, 0.2 % of the picture, which is room for edges that the
    // two drivers place slightly differently.
    EXPECT_LT(differ, kWidth * kHeight / 500) << "the OpenGL ES picture differs";
}

TEST_F(WindowRenderer, ScaledCaptureIsTheSamePictureAtTwiceTheSize) {
    Box("Red", {-3, 0, 0}, Flat({1, 0, 0, 1}), 3);
    Box("Blue", {3, 0, 0}, Flat({0, 0, 1, 1}), 3);
    // Copied for the same reason as in the other comparisons: the second Shot replaces the
    // Grabber's picture.
    const CapturedImage small = Shot(1);
    const CapturedImage& big = Shot(2);
    ASSERT_EQ(big.width, kWidth * 2);
    ASSERT_EQ(big.height, kHeight * 2);
    int differ = 0;
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 7) {
            // Pixel (x, y) of the small picture covers a 2 x 2 block in the big one, and this
            // takes the block's lower right pixel. The furthest sample, (637, 357), reads (1275,
            // 715), still inside 1280 x 720.
            Rgb a = At(small, x, y), b = At(big, x * 2 + 1, y * 2 + 1);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12) ++differ;
        }
    }
    // The steps of 7 give 92 x 52 = 4784 samples, so fewer than one in a hundred may differ.
    EXPECT_LT(differ, 30) << "only edge pixels may differ";
}

}  // namespace
}  // namespace korvex
