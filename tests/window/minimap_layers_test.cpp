// What the story's two cameras draw: the follow camera a character's body and never its map
// marker, the minimap its marker and never its body, whichever parts the templates add; the
// map shows walls and floors and leaves the furnishings out.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/layers.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"

#include "content_templates_test_support.h"

namespace vorthane {
namespace {

// Loads the real camera and object templates and compares each camera's culling mask with the
// layer of every renderer that a template brings. Nothing is drawn: a part counts as shown when
// its layer's bit is set in the mask. The base fixture must have set the content folder first, and
// it clears the engine and the template cache around each test.
class MinimapLayersTest : public ContentTemplatesTest {
protected:
    // Yields 0 when the template or its camera is missing. Such a mask shows no layer, so the
    // checks that expect something to be visible fail instead of the test crashing.
    static int32_t maskOf(const std::string& cameraTemplate) {
        vp::SceneObject* o = vp::resources().loadTemplate(cameraTemplate);
        vp::Camera* c = o ? o->getComponent<vp::Camera>() : nullptr;
        return c ? c->cullingMask : 0;
    }
};

TEST_F(MinimapLayersTest, CharactersShowTheirBodiesToTheFollowCameraAndTheirMarkersToTheMap) {
    const int32_t follow = maskOf("FollowCamera"), map = maskOf("MinimapCamera");
    for (int32_t mask : {follow, map}) {
        EXPECT_TRUE(mask & vp::layerBit(vp::kLayerDefault)) << "both show the level";
        EXPECT_TRUE(mask & vp::layerBit(vp::kLayerGround));
    }
    for (const char* who : {"Prisoner", "Guard", "Companion"}) {
        SCOPED_TRACE(who);
        vp::SceneObject* root = vp::resources().loadTemplate(who);
        ASSERT_NE(root, nullptr);
        int markers = 0, bodyParts = 0;
        for (vp::MeshRenderer* r : root->getComponentsInChildren<vp::MeshRenderer>(true)) {
            const int32_t layer = vp::layerBit(r->object()->layer);
            // The layer alone tells a marker from a body part, so parts can be added or renamed
            // without touching this test.
            const bool marker = r->object()->layer == vp::kLayerMapMarker;
            markers += marker;
            bodyParts += !marker;
            // The masked value is a single bit that may be any power of two, so it is turned into
            // a bool before comparing.
            EXPECT_EQ(static_cast<bool>(follow & layer), !marker) << r->object()->name;
            EXPECT_EQ(static_cast<bool>(map & layer), marker) << r->object()->name;
        }
        EXPECT_EQ(markers, 1);
        // A lower bound leaves room for more parts, yet still catches a template that loads with
        // hardly any body.
        EXPECT_GE(bodyParts, 15);
    }
}

TEST_F(MinimapLayersTest, TheMapShowsWallsAndFloorsButNotTheFurnishings) {
    const int32_t follow = maskOf("FollowCamera"), map = maskOf("MinimapCamera");
    struct Case {
        const char* prop;
        bool onTheMap;
    };
    for (const Case& c : {Case{"PropWall", true}, Case{"PropFloorTile", true}, Case{"PropCellBars", true},
                          Case{"PropBunk", false}, Case{"PropLamp", false}, Case{"Prop8WeaponRack", false}}) {
        SCOPED_TRACE(c.prop);
        vp::SceneObject* root = vp::resources().loadTemplate(c.prop);
        ASSERT_NE(root, nullptr);
        for (vp::MeshRenderer* r : root->getComponentsInChildren<vp::MeshRenderer>(true)) {
            const int32_t layer = vp::layerBit(r->object()->layer);
            EXPECT_TRUE(follow & layer) << r->object()->name << ": the follow camera shows every prop";
            // Checked for each renderer, so one part of a bunk left on a layer the map draws is
            // enough to fail, and is named in the message.
            EXPECT_EQ(static_cast<bool>(map & layer), c.onTheMap) << r->object()->name;
        }
    }
}

}  // namespace
}  // namespace vorthane
