// The picture's model: the main camera, cameras in depth order and their before-render hooks,
// materials (shared assets and per-renderer values), image filters, particle effects in game
// time, and the scene-file fields of all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/render/image_filter.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"
#include "platform/render/shader_globals.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace vp {

// Sets a global shader value before its camera renders, as a replacement-shader effect does.
class PreRenderProbe : public Behaviour {
public:
    static inline std::vector<std::string> trace;
    void onPreRender(Camera* camera) override {
        trace.push_back(object()->name + ":" + camera->object()->name);
        shaderGlobals().setFloat("_Bright", camera->depth);
    }
};
VP_REGISTER(PreRenderProbe) { type.base<Behaviour>(); }

namespace {

namespace fs = std::filesystem;

class RenderModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        resources().clear();
        shaderGlobals().clear();
        installRender();
        log::clearRecord();
        log::setOutputEnabled(false);
        PreRenderProbe::trace.clear();
        oldContent_ = resources().contentDir();
    }
    void TearDown() override {
        engine().reset();
        resources().clear();
        resources().setContentDir(oldContent_);
        engine().removeSystem("render.particles");
        engine().removeSystem("render.cameras");
        shaderGlobals().clear();
        log::setOutputEnabled(true);
        if (!content_.empty()) fs::remove_all(content_);
    }
    Camera* camera(const char* name, const char* tag = "MainCamera", float depth = 0) {
        SceneObject* o = engine().createObject(name);
        o->tag = tag;
        auto* c = o->addComponent<Camera>();
        c->depth = depth;
        return c;
    }
    // A content folder of our own with material files in resources/.
    void writeMaterial(const std::string& name, const std::string& text) {
        if (content_.empty()) {
            content_ = fs::temp_directory_path() / ("vp_render_" + std::to_string(::getpid()));
            fs::create_directories(content_ / "resources");
            resources().setContentDir(content_.string());
        }
        std::ofstream(content_ / "resources" / (name + ".json")) << text;
    }
    bool build(const std::string& text, SceneError& error) {
        nlohmann::json doc;
        if (!parseSceneJson(text, "test.json", doc, error)) return false;
        std::vector<SceneObject*> roots;
        if (!buildScene(doc, "test.json", roots, error)) return false;
        for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
        engine().activateRoots(roots);
        return true;
    }
    std::string oldContent_;
    fs::path content_;
};

TEST_F(RenderModelTest, MainCameraIsTheEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = camera("Minimap", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = camera("First");
    Camera* second = camera("Second");
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->object()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->setEnabled(true);
    second->object()->setActive(true);
    EXPECT_EQ(Camera::main(), first);  // hierarchy order, not the order they came back on
    first->object()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), second);
    engine().destroy(second->object());
    EXPECT_EQ(Camera::main(), nullptr);  // missing at once
    (void)untagged;
}

// The sun is the directional light that came on last: a level switched on shines with its own
// light, and the scene's shines again once the level goes off. Point lights are never the sun.
TEST_F(RenderModelTest, TheSunIsTheDirectionalLightThatCameOnLast) {
    EXPECT_EQ(Light::main(), nullptr);
    Light* scene = engine().createObject("SceneLight")->addComponent<Light>();
    SceneObject* level = engine().createObject("Level");
    Light* own = level->addComponent<Light>();
    level->setActive(false);
    Light* lamp = engine().createObject("Lamp")->addComponent<Light>();
    lamp->type = LightType::Point;
    EXPECT_EQ(Light::main(), scene);
    level->setActive(true);
    EXPECT_EQ(Light::main(), own);
    level->setActive(false);
    EXPECT_EQ(Light::main(), scene);
    level->setActive(true);
    scene->setEnabled(false);
    scene->setEnabled(true);  // on again after the level's: the latest one shines
    EXPECT_EQ(Light::main(), scene);
}

// A camera that keeps the width of 16:9 widens its vertical view on narrower pictures (a tablet,
// an upright phone, up to a cap) so they show the room a landscape one does; wider ones keep it.
TEST_F(RenderModelTest, KeepingTheWidthOfAnAspectWidensTheViewOnNarrowerPictures) {
    Camera* cam = engine().createObject("Cam")->addComponent<Camera>();
    cam->fieldOfView = 55;
    const float tan275 = std::tan(glm::radians(27.5f));
    const struct {
        float keep, aspect, fov;
    } kRows[] = {
        {0, 0.625f, 55},                                   // off: the vertical view holds
        {16.0f / 9, 16.0f / 9, 55},                        // at the shape itself
        {16.0f / 9, 19.5f / 9, 55},                        // wider: the same
        {16.0f / 9, 4.0f / 3, glm::degrees(2 * std::atan(tan275 * (16.0f / 9) / (4.0f / 3)))},
        {16.0f / 9, 0.625f, Camera::kMaxWidenedFieldOfView},  // upright: as wide as the cap allows
    };
    for (const auto& row : kRows) {
        cam->keepWidthOfAspect = row.keep;
        EXPECT_NEAR(cam->fieldOfViewFor(row.aspect), row.fov, 1e-3) << row.keep << " at " << row.aspect;
        // The projection draws with it: a point at the top edge of that view lands on the top edge.
        const float y = std::tan(glm::radians(cam->fieldOfViewFor(row.aspect)) * 0.5f) * 10;
        Vec4 clip = cam->projectionMatrix(row.aspect) * Vec4(0, y, 10, 1);
        EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4);
    }
}

// An upright shift draws what the camera looks at higher on tall pictures only, in perspective
// and orthographic alike; wide pictures keep it centred.
TEST_F(RenderModelTest, AnUprightShiftRaisesTheViewOnTallPicturesOnly) {
    Camera* cam = engine().createObject("Cam")->addComponent<Camera>();
    cam->uprightShift = 0.1f;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const struct {
            float aspect, y;
        } kRows[] = {{0.625f, 0.6f}, {0.5f, 0.6f}, {1.0f, 0.5f}, {16.0f / 9, 0.5f}};
        for (const auto& row : kRows) {
            EXPECT_NEAR(cam->worldToViewportPoint(Vec3(0, 0, 10), row.aspect).y, row.y, 1e-4) << ortho << " at " << row.aspect;
            // The whole picture moves: a point off the axis keeps its distance from the centre.
            const float half = ortho ? cam->orthographicSize : std::tan(glm::radians(cam->fieldOfViewFor(row.aspect)) * 0.5f) * 10;
            EXPECT_NEAR(cam->worldToViewportPoint(Vec3(0, half * 0.5f, 10), row.aspect).y, row.y + 0.25f, 1e-4);
        }
    }
}

TEST_F(RenderModelTest, BeforeRenderHooksRunPerCameraInDepthOrderOnTheCamerasObject) {
    Camera* front = camera("Front", "Untagged", 5);
    Camera* back = camera("Back", "MainCamera", -1);
    Camera* off = camera("Off", "Untagged", 0);
    off->setEnabled(false);
    for (Camera* c : {front, back, off}) c->object()->addComponent<PreRenderProbe>();
    engine().createObject("Elsewhere")->addComponent<PreRenderProbe>();
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{back, front}));
    engine().frame(0.1);
    EXPECT_EQ(PreRenderProbe::trace, (std::vector<std::string>{"Back:Back", "Front:Front"}));
    EXPECT_FLOAT_EQ(shaderGlobals().getFloat("_Bright"), 5);  // the last camera's value
    EXPECT_FLOAT_EQ(shaderGlobals().getFloat("_Brightness", 2), 2);
    EXPECT_FALSE(shaderGlobals().hasFloat("_Brightness"));
}

TEST_F(RenderModelTest, CamerasProjectALeftHandedWorld) {
    Camera* c = camera("Cam");
    c->transform().setPosition(Vec3(0, 1, -10));
    struct Case { Vec3 world; float x, y, z; };
    for (const Case& k : {Case{{0, 1, 0}, 0.5f, 0.5f, 10}, Case{{0, 1, -20}, 0.5f, 0.5f, -10}}) {
        Vec3 v = c->worldToViewportPoint(k.world);
        EXPECT_NEAR(v.x, k.x, 1e-4);
        EXPECT_NEAR(v.y, k.y, 1e-4);
        EXPECT_NEAR(v.z, k.z, 1e-4);
    }
    EXPECT_GT(c->worldToViewportPoint(Vec3(2, 1, 0)).x, 0.5f);  // +X is to the right
    EXPECT_GT(c->worldToViewportPoint(Vec3(0, 3, 0)).y, 0.5f);  // +Y is up
    c->transform().setEulerAngles(Vec3(0, 90, 0));             // now looking along +X
    EXPECT_NEAR(c->worldToViewportPoint(Vec3(10, 1, -10)).z, 10, 1e-4);
    c->orthographic = true;
    c->orthographicSize = 2;
    c->transform().setEulerAngles(Vec3(0, 0, 0));
    EXPECT_NEAR(c->worldToViewportPoint(Vec3(0, 3, 0)).y, 1, 1e-4);  // size is half the height
}

TEST_F(RenderModelTest, RendererFloatsReadTheSharedMaterialAndWriteTheirOwn) {
    Material shared;
    shared.setFloat("_LightStrength", 1);
    auto* a = engine().createObject("A")->addComponent<MeshRenderer>();
    auto* b = engine().createObject("B")->addComponent<MeshRenderer>();
    a->sharedMaterial = &shared;
    b->sharedMaterial = &shared;
    EXPECT_TRUE(a->hasProperty("_LightStrength"));
    EXPECT_FALSE(a->hasProperty("_Emission"));
    EXPECT_FLOAT_EQ(a->getFloat("_Emission"), 0);
    shared.setFloat("_LightStrength", 0.3f);  // dark mode on the shared asset reaches both
    EXPECT_FLOAT_EQ(b->getFloat("_LightStrength"), 0.3f);
    a->setFloat("_Emission", 2);  // this renderer alone, starting from the shared values
    EXPECT_FLOAT_EQ(a->getFloat("_Emission"), 2);
    EXPECT_FLOAT_EQ(a->getFloat("_LightStrength"), 0.3f);
    EXPECT_FALSE(shared.hasProperty("_Emission"));
    EXPECT_FALSE(b->hasProperty("_Emission"));
    shared.setFloat("_LightStrength", 1);
    EXPECT_FLOAT_EQ(a->getFloat("_LightStrength"), 0.3f);  // its own copy now
    EXPECT_NE(a->material.handleIndex(), shared.handleIndex());
}

TEST_F(RenderModelTest, SceneFilesSetEveryPartOfThePicture) {
    writeMaterial("Concrete", R"({"type": "Material", "fields": {"color": "#4A5058", "shader": "Lit",
        "floats": [{"name": "_LightStrength", "value": 0.8}]}})");
    writeMaterial("Broken", R"({"type": "Material", "fields": {"colour": 1}})");
    SceneError error;
    ASSERT_TRUE(build(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 50, "clearColor": "#2B2F33", "depth": -1, "farClipPlane": 200}},
        {"type": "ImageFilter", "enabled": false, "fields": {"kind": "NightVision", "params": [{"name": "_Grain", "value": 0.4}]}}]},
      {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 1.2, "ambientColor": [0.3, 0.3, 0.35]}}]},
      {"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder",
         "sharedMaterial": {"asset": "Concrete"}, "blobShadow": true}}]},
      {"name": "Prisoner", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule",
         "material": {"color": "#F28C28", "floats": [{"name": "_Emission", "value": 0.5}]}}}]},
      {"name": "Dust", "components": [{"type": "ParticleEffect", "fields": {"duration": 0.5, "loop": false,
         "stopAction": "Disable", "startColor": "#8A939C"}}]}]})", error))
        << error.text();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
    ImageFilter* nv = cam->imageFilter();
    ASSERT_NE(nv, nullptr);
    EXPECT_EQ(cam->imageFilter(ImageFilterKind::NightVision), nv);
    EXPECT_EQ(cam->imageFilter(ImageFilterKind::Grayscale), nullptr);
    EXPECT_FALSE(nv->isApplied());
    nv->setEnabled(true);
    EXPECT_TRUE(nv->isApplied());
    EXPECT_FLOAT_EQ(nv->getFloat("_Grain"), 0.4f);
    cam->setEnabled(false);
    EXPECT_FALSE(nv->isApplied());  // a filter shows only through a live camera
    EXPECT_EQ(Light::main(), engine().find("Sun")->getComponent<Light>());
    EXPECT_FLOAT_EQ(Light::main()->intensity, 1.2f);

    auto* wall = engine().find("Wall")->getComponent<MeshRenderer>();
    EXPECT_EQ(wall->mesh, MeshPrimitive::Cylinder);
    ASSERT_TRUE(wall->sharedMaterial);
    EXPECT_EQ(wall->sharedMaterial->name, "Concrete");
    EXPECT_FLOAT_EQ(wall->getFloat("_LightStrength"), 0.8f);
    EXPECT_EQ(wall->activeMaterial().color, Color::fromHex("#4A5058"));
    auto* prisoner = engine().find("Prisoner")->getComponent<MeshRenderer>();
    EXPECT_EQ(prisoner->activeMaterial().color, Color::fromHex("#F28C28"));
    EXPECT_FLOAT_EQ(prisoner->getFloat("_Emission"), 0.5f);
    EXPECT_TRUE(engine().find("Dust")->getComponent<ParticleEffect>()->isPlaying());

    // A copy carries the renderer's own material values.
    SceneObject* copy = engine().instantiate(*engine().find("Prisoner"));
    EXPECT_FLOAT_EQ(copy->getComponent<MeshRenderer>()->getFloat("_Emission"), 0.5f);

    // Missing or malformed materials are refused with a line saying why.
    const TypeInfo& material = *registry().find("Material");
    EXPECT_EQ(resources().loadAsset(material, "Marble"), nullptr);
    EXPECT_TRUE(log::contains("No material named \"Marble\""));
    EXPECT_EQ(resources().loadAsset(material, "Broken"), nullptr);
    EXPECT_TRUE(log::contains("Broken.json: /fields/colour"));
}

TEST_F(RenderModelTest, ParticleEffectsRunInGameTimeAndStopAfterTheirDuration) {
    struct Case {
        const char* what;
        bool loop;
        float timeScale;
        int frames;  // of 0.25 s
        bool playing;
    };
    const Case cases[] = {
        {"within its duration", false, 1, 3, true},
        {"at its duration", false, 1, 4, false},
        {"looping", true, 1, 9, true},
        {"slowed down", false, 0.5f, 7, true},
        {"at time scale 0", false, 0, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().reset();
        engine().setTimeScale(c.timeScale);
        SceneObject* o = engine().createObject("Sparks", nullptr, false);
        auto* e = o->addComponent<ParticleEffect>();
        e->duration = 1;
        e->loop = c.loop;
        o->setActive(true);
        for (int i = 0; i < c.frames; ++i) engine().frame(0.25);
        EXPECT_EQ(e->isPlaying(), c.playing);
    }
}

TEST_F(RenderModelTest, ParticleEffectsPlayOnlyWhenOnAndActOnTheirObjectWhenDone) {
    SceneObject* o = engine().createObject("Land", nullptr, false);
    auto* e = o->addComponent<ParticleEffect>();
    e->playOnAwake = false;
    e->duration = 0.5f;
    e->play();
    EXPECT_FALSE(e->isPlaying());  // inactive object
    o->setActive(true);
    EXPECT_FALSE(e->isPlaying());
    e->play();
    engine().frame(0.25);
    e->play();  // already playing: it keeps its place
    EXPECT_NEAR(e->time(), 0.25, 1e-9);
    o->setActive(false);
    EXPECT_FALSE(e->isPlaying());
    // Done, it switches its object off (pooled effects) or removes it.
    e->stopAction = ParticleStopAction::Disable;
    o->setActive(true);
    e->play();
    engine().frame(0.25);
    engine().frame(0.25);
    EXPECT_FALSE(o->activeSelf());
    e->stopAction = ParticleStopAction::Destroy;
    o->setActive(true);
    e->play();
    engine().frame(0.25);
    engine().frame(0.25);
    EXPECT_EQ(engine().find("Land"), nullptr);
}

}  // namespace
}  // namespace vp
