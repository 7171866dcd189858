// The list of live canvases: it follows enabling, disabling, deactivating, destroying and
// re-parenting, and always gives the hierarchy order a full walk of the scene gives.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

namespace vp {
namespace {

class CanvasRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
    }
    void TearDown() override {
        engine().reset();
        log::setOutputEnabled(true);
    }

    static std::vector<Canvas*> listed() {
        std::vector<Canvas*> out{nullptr};  // a stale entry the call must clear
        Canvas::liveCanvases(out);
        return out;
    }
    // The live canvases found by walking every root, parents first.
    static std::vector<Canvas*> walked() {
        std::vector<Canvas*> out;
        std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
            if (o->destroyed() || !o->activeInHierarchy()) return;
            for (Canvas* c : o->getComponents<Canvas>())
                if (c->live()) out.push_back(c);
            for (Transform* child : o->transform().children()) visit(child->object());
        };
        for (SceneObject* root : engine().roots()) visit(root);
        return out;
    }
};

TEST_F(CanvasRegistryTest, FollowsLifecycleAndKeepsHierarchyOrder) {
    // Canvases come on in another order than the hierarchy's: nested ones first, the first
    // root's last; two canvases share one object, a plain object sits between.
    SceneObject* b = engine().createObject("B");
    SceneObject* a = engine().createObject("A");
    SceneObject* mid = engine().createObject("Mid", a);
    SceneObject* inner = engine().createObject("Inner", mid);
    Canvas* cInner = inner->addComponent<Canvas>();
    Canvas* ca = a->addComponent<Canvas>();
    Canvas* ca2 = a->addComponent<Canvas>();
    SceneObject* late = engine().createObject("Late", a);
    Canvas* cLate = late->addComponent<Canvas>();
    Canvas* cb = b->addComponent<Canvas>();

    EXPECT_EQ(listed(), (std::vector<Canvas*>{cb, ca, ca2, cInner, cLate}));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<Canvas*> expected;
    };
    const std::vector<Step> steps{
        {"disable", [&] { ca2->setEnabled(false); }, {cb, ca, cInner, cLate}},
        {"re-enable", [&] { ca2->setEnabled(true); }, {cb, ca, ca2, cInner, cLate}},
        {"deactivate a parent", [&] { mid->setActive(false); }, {cb, ca, ca2, cLate}},
        {"reactivate", [&] { mid->setActive(true); }, {cb, ca, ca2, cInner, cLate}},
        {"move before a sibling", [&] { late->transform().setAsFirstSibling(); }, {cb, ca, ca2, cLate, cInner}},
        {"re-parent under another root", [&] { inner->transform().setParent(&b->transform()); },
         {cb, cInner, ca, ca2, cLate}},
        {"re-parent deeper", [&] { late->transform().setParent(&inner->transform()); }, {cb, cInner, cLate, ca, ca2}},
        {"destroy an object", [&] { engine().destroyImmediate(b); }, {ca, ca2}},
        {"destroy a component", [&] {
             engine().destroy(ca);
             engine().frame(1.0 / 60.0);
         }, {ca2}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(listed(), step.expected) << step.what;
        EXPECT_EQ(listed(), walked()) << step.what;
    }
}

TEST_F(CanvasRegistryTest, ResetLeavesNoCanvas) {
    engine().createObject("UI")->addComponent<Canvas>();
    engine().reset();
    EXPECT_TRUE(listed().empty());
}

}  // namespace
}  // namespace vp
