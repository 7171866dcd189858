// The ten story levels as their templates build them tell apart at a glance: each brings a light
// of its own (colour, direction or strength), and no two open on the same start room (the
// furnishings round the prisoner's start).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/light.h"
#include "platform/scene/resources.h"

#include "content_templates_test_support.h"

namespace vorthane {
namespace {

constexpr int kLevels = 10;
constexpr float kStartRoomReach = 6.0f;  // metres round the start that the first picture shows

class StoryStagesTest : public ContentTemplatesTest {
protected:
    static vp::SceneObject* level(int n) { return vp::resources().loadTemplate("StoryLevel" + std::to_string(n)); }
    static vp::SceneObject* child(vp::SceneObject* o, std::string_view name) {
        for (vp::Transform* c : o->transform().children())
            if (c->object()->name == name) return c->object();
        return nullptr;
    }
};

// The light a level shines with: its own directional light, else the story scene's (level 0).
struct Look {
    vp::Color color;
    float intensity;
    vp::Vec3 direction;
};

bool alike(const Look& a, const Look& b) {
    const float colour = std::abs(a.color.r - b.color.r) + std::abs(a.color.g - b.color.g) + std::abs(a.color.b - b.color.b);
    return colour < 0.06f && std::abs(a.intensity - b.intensity) < 0.05f && glm::dot(a.direction, b.direction) > 0.98f;
}

TEST_F(StoryStagesTest, EveryLevelShinesWithALightOfItsOwn) {
    std::vector<Look> looks;
    for (int n = 1; n < kLevels; ++n) {
        vp::SceneObject* root = level(n);
        ASSERT_NE(root, nullptr) << n;
        vp::SceneObject* holder = child(root, "LevelLight");
        ASSERT_NE(holder, nullptr) << "level " << n << " has no LevelLight";
        const vp::Light* light = holder->getComponent<vp::Light>();
        ASSERT_TRUE(light && light->type == vp::LightType::Directional) << n;
        looks.push_back({light->color, light->intensity, holder->transform().forward()});
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_FALSE(alike(looks[i], looks[j])) << "levels " << i + 1 << " and " << j + 1 << " are lit alike";
}

TEST_F(StoryStagesTest, NoTwoLevelsOpenOnTheSameStartRoom) {
    std::vector<std::multiset<std::string>> rooms;
    for (int n = 0; n < kLevels; ++n) {
        vp::SceneObject* root = level(n);
        ASSERT_NE(root, nullptr) << n;
        vp::SceneObject* start = child(root, "PlayerStart");
        vp::SceneObject* geometry = child(root, "Geometry");
        ASSERT_TRUE(start && geometry) << n;
        const vp::Vec3 at = start->transform().position();
        // The furnishings round the start (walls, floors and doorways are every corridor's).
        std::multiset<std::string> room;
        for (vp::Transform* t : geometry->transform().children()) {
            const vp::Vec3 p = t->position();
            const std::string& name = t->object()->name;
            if (glm::length(vp::Vec2(p.x - at.x, p.z - at.z)) > kStartRoomReach) continue;
            if (name.find("Wall") != std::string::npos || name.find("Floor") != std::string::npos ||
                name.find("Doorway") != std::string::npos)
                continue;
            room.insert(name);
        }
        rooms.push_back(room);
    }
    for (size_t i = 0; i < rooms.size(); ++i)
        for (size_t j = i + 1; j < rooms.size(); ++j)
            EXPECT_NE(rooms[i], rooms[j]) << "levels " << i << " and " << j << " open on the same start room";
}

}  // namespace
}  // namespace vorthane
