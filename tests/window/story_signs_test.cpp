// The signs of the ten story levels as their templates build them: every board holds its text
// (measured in the face the world labels are drawn in) with room to spare, and every board's
// face stands clear of the walls, lintels and doors around it: none of it inside them, nothing
// just in front of it.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/resources.h"

#include "content_templates_test_support.h"

namespace vorthane {
namespace {

constexpr int kLevels = 10;
constexpr int kMeasureSize = 64;  // pixels per em while measuring, as the world labels render
constexpr float kClearance = 0.25f;  // metres in front of a board face that stay open
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One sign of a level: its label and its board.
struct Sign {
    std::string where;
    vp::TextMesh* label;
    vp::SceneObject* board;
};

class StorySignsTest : public ContentTemplatesTest {
protected:

    // The level template's tree (not placed in the world: no hook runs), or nullptr.
    static vp::SceneObject* level(int n) { return vp::resources().loadTemplate("StoryLevel" + std::to_string(n)); }

    static vp::SceneObject* child(vp::SceneObject* o, std::string_view name) {
        for (vp::Transform* c : o->transform().children())
            if (c->object()->name == name) return c->object();
        return nullptr;
    }

    // Every label of the level that sits in front of a board.
    static std::vector<Sign> signsOf(vp::SceneObject* root, int n) {
        std::vector<Sign> out;
        for (vp::TextMesh* label : root->getComponentsInChildren<vp::TextMesh>(true))
            if (vp::SceneObject* board = child(label->object(), "Board"))
                out.push_back({"level " + std::to_string(n) + " " + label->object()->name + " \"" + label->text + "\"",
                               label, board});
        return out;
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == '\n') out.emplace_back();
            else out.back().push_back(c);
        }
        return out;
    }

    // Length of a world axis of the object's box (its world size along that local axis).
    static float extent(vp::SceneObject* o, int axis) {
        return glm::length(vp::Vec3(o->transform().localToWorldMatrix()[axis]));
    }
};

TEST_F(StorySignsTest, EveryBoardHoldsItsTextWithRoomToSpare) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont(kFont, kMeasureSize);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int total = 0;
    for (int n = 0; n < kLevels; ++n) {
        vp::SceneObject* root = level(n);
        ASSERT_NE(root, nullptr) << "level " << n << " does not load";
        for (const Sign& s : signsOf(root, n)) {
            ++total;
            const std::vector<std::string> rows = lines(s.label->text);
            int widest = 0;
            for (const std::string& row : rows) {
                int w = 0, h = 0;
                ASSERT_EQ(TTF_SizeUTF8(font, row.c_str(), &w, &h), 0) << s.where;
                widest = std::max(widest, w);
            }
            const float perPixel = s.label->fontSize / kMeasureSize;
            const float textWidth = widest * perPixel;
            const float textHeight =
                ((rows.size() - 1) * TTF_FontLineSkip(font) + TTF_FontAscent(font)) * perPixel;
            // The label always faces the camera while the board turns away from it: a fifth of
            // the board to spare keeps the words on it when seen from the side.
            EXPECT_LE(textWidth, 0.8f * extent(s.board, 0)) << s.where << " runs past its board";
            EXPECT_LE(textHeight, extent(s.board, 1)) << s.where << " is taller than its board";
        }
    }
    EXPECT_GE(total, 30) << "the levels' signs were not found";
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(StorySignsTest, EveryBoardFaceStandsClearOfTheLevelAroundIt) {
    for (int n = 0; n < kLevels; ++n) {
        vp::SceneObject* root = level(n);
        ASSERT_NE(root, nullptr) << "level " << n << " does not load";
        std::vector<vp::MeshRenderer*> boxes;
        for (vp::MeshRenderer* r : root->getComponentsInChildren<vp::MeshRenderer>(true))
            if (r->mesh == vp::MeshPrimitive::Box) boxes.push_back(r);
        for (const Sign& s : signsOf(root, n)) {
            vp::Transform& sign = s.label->transform();
            const vp::Vec3 anchor = sign.position();
            const vp::Mat4 board = s.board->transform().localToWorldMatrix();
            const vp::Vec3 facing = glm::normalize(vp::Vec3(sign.localToWorldMatrix()[2]));
            for (vp::MeshRenderer* r : boxes) {
                // The sign's own parts are no obstacle.
                if (&r->transform() == &sign || r->transform().isChildOf(&sign)) continue;
                const vp::Mat4 toBox = r->transform().worldToLocalMatrix();
                auto inside = [&](vp::Vec3 world) {
                    vp::Vec3 p(toBox * glm::vec4(world, 1.0f));
                    return std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f && std::abs(p.z) < 0.5f;
                };
                // Nor is a volume holding the sign and the room before it (a level's dark shell).
                if (inside(anchor) && inside(anchor + 2.0f * facing)) continue;
                // The face the text is read on (the board's side toward the label), and the air a
                // hand's breadth in front of it, where nothing may hide the words.
                int buried = 0, covered = 0;
                for (float x : {-0.49f, -0.25f, 0.0f, 0.25f, 0.49f})
                    for (float y : {-0.49f, 0.0f, 0.49f}) {
                        const vp::Vec3 face(board * glm::vec4(x, y, 0.5f, 1.0f));
                        buried += inside(face);
                        covered += inside(face + kClearance * facing);
                    }
                EXPECT_EQ(buried, 0) << s.where << ": " << buried << " of 15 points of its board face lie inside "
                                     << r->object()->name;
                EXPECT_EQ(covered, 0) << s.where << ": " << r->object()->name << " stands in front of " << covered
                                      << " of 15 points of its board face";
            }
        }
    }
}

// Where the ray from `from` along `dir` first enters the unit box behind `toBox`, in world metres
// (`dir` a unit vector in the world; 0 when `from` is inside it); none: a very large number.
float entryDistance(const vp::Mat4& toBox, vp::Vec3 from, vp::Vec3 dir) {
    const vp::Vec3 o(toBox * glm::vec4(from, 1.0f));
    const vp::Vec3 d(toBox * glm::vec4(dir, 0.0f));
    float t0 = -1e9f, t1 = 1e9f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-7f) {
            if (std::abs(o[a]) >= 0.5f) return 1e9f;
            continue;
        }
        float ta = (-0.5f - o[a]) / d[a], tb = (0.5f - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1 && t1 >= 0.0f ? std::max(t0, 0.0f) : 1e9f;
}

// A sign hangs where it reads: its board's back rests on a wall, a lintel, a fence or a post (some
// fixed box of the level lies within a few centimetres behind the middle of its back, low, centre
// or high: a board over a doorway rests its top on the lintel); never in the air in the middle of
// a corridor. A sliding door panel holds nothing up.
TEST_F(StorySignsTest, EveryBoardHangsOnAWallOrAboveADoorway) {
    constexpr float kReach = 0.15f;  // metres behind the board's back
    int total = 0;
    for (int n = 0; n < kLevels; ++n) {
        vp::SceneObject* root = level(n);
        ASSERT_NE(root, nullptr) << "level " << n << " does not load";
        std::vector<vp::MeshRenderer*> boxes;
        for (vp::MeshRenderer* r : root->getComponentsInChildren<vp::MeshRenderer>(true)) {
            bool fixed = r->mesh == vp::MeshPrimitive::Box;
            for (vp::Transform* t = &r->transform(); fixed && t; t = t->parent())
                fixed = t->object()->name != "Slide" && !t->object()->getComponent<vp::TextMesh>();
            if (fixed) boxes.push_back(r);
        }
        for (const Sign& s : signsOf(root, n)) {
            ++total;
            vp::Transform& sign = s.label->transform();
            const vp::Vec3 facing = glm::normalize(vp::Vec3(sign.localToWorldMatrix()[2]));
            const vp::Mat4 board = s.board->transform().localToWorldMatrix();
            float nearest = 1e9f;
            for (float y : {-0.35f, 0.0f, 0.35f}) {
                const vp::Vec3 back(board * glm::vec4(0.0f, y, -0.5f, 1.0f));
                for (vp::MeshRenderer* r : boxes)
                    nearest = std::min(nearest, entryDistance(r->transform().worldToLocalMatrix(), back, -facing));
            }
            EXPECT_LE(nearest, kReach) << s.where << " hangs in the air at (" << sign.position().x << ", "
                                       << sign.position().y << ", " << sign.position().z << ")";
        }
    }
    EXPECT_GE(total, 30) << "the levels' signs were not found";
}

}  // namespace
}  // namespace vorthane
