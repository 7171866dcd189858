// Handles: every reference (fields, statics, registries, singleton slots) reads as missing once
// its object is gone, and never as a newer object that took its place.
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"

namespace {

using vp::Ref;
using vp::SceneObject;
using vp::Value;
using vptest::EngineTest;

class HandleKeeper : public vp::Behaviour {
public:
    static inline Ref<HandleKeeper> instance;
    static inline Ref<SceneObject> lastSeen;
    Ref<SceneObject> target;
    Ref<HandleKeeper> peer;
    std::vector<Ref<SceneObject>> seen;
    // The keeper that woke last takes the slot, without a look at who held it. A test that needs a
    // particular keeper in it has to set it after creating them all.
    void awake() override { instance = this; }
};
// Registering the fields lets the test read them through their type information as well as
// directly, so both ways can be held to the same result.
VP_REGISTER(HandleKeeper) {
    type.base<vp::Behaviour>().VP_SINGLETON(instance).VP_STATIC(lastSeen).VP_FIELD(target).VP_FIELD(peer).VP_FIELD(seen);
}

class HandleTest : public EngineTest {};

// How the target of the references goes away.
struct GoneCase {
    const char* what;
    void (*remove)(SceneObject* target);
    // False for the delayed case alone: there the references must still hold until a frame has
    // passed.
    bool atOnce;  // missing straight away, or only after the next frame
};

const GoneCase kGone[] = {
    {"destroyed", [](SceneObject* t) { vp::engine().destroy(t); }, true},
    {"destroyed at once", [](SceneObject* t) { vp::engine().destroyImmediate(t); }, true},
    {"destroyed after a delay", [](SceneObject* t) { vp::engine().destroy(t, 0.01); }, false},
    {"its scene unloaded", [](SceneObject*) { vp::engine().unloadScene(0); }, true},
    {"the engine reset", [](SceneObject*) { vp::engine().reset(); }, true},
};

TEST_F(HandleTest, EveryKindOfReferenceReadsAsMissingOnceItsObjectIsGone) {
    const vp::TypeInfo* type = vp::registry().find("HandleKeeper");
    ASSERT_NE(type, nullptr);
    const vp::FieldInfo* lastSeen = type->staticField("lastSeen");
    ASSERT_NE(lastSeen, nullptr);
    const vp::FieldInfo* targetField = type->field("target");
    ASSERT_NE(targetField, nullptr);
    for (const GoneCase& c : kGone) {
        SCOPED_TRACE(c.what);
        quietReset();
        // The target holds the keeper singleton; a watcher elsewhere holds references to both.
        SceneObject* target = eng().createObject("Target");
        auto* keeper = target->addComponent<HandleKeeper>();
        SceneObject* otherScene = eng().createObject("Watcher");
        // Keeps the watcher out of scene 0, so that it survives the unloading and its fields can
        // still be read afterwards.
        eng().dontDestroyOnLoad(otherScene);
        auto* watcher = otherScene->addComponent<HandleKeeper>();
        // Needed because the watcher woke second and put itself in the slot. The slot must hold
        // the keeper that is about to go.
        HandleKeeper::instance = keeper;
        HandleKeeper::lastSeen = target;
        watcher->target = target;
        watcher->peer = keeper;
        watcher->seen = {target, otherScene};
        // A Value that holds an identity is one more kind of reference, and it has to go missing
        // like the typed ones.
        const Value asValue(static_cast<const vp::Identity*>(target));
        ASSERT_EQ(type->instance(), keeper);

        c.remove(target);
        if (!c.atOnce) {
            EXPECT_EQ(type->instance(), keeper);
            frames(1);
        }
        EXPECT_EQ(type->instance(), nullptr);  // "is an instance registered" is false
        EXPECT_FALSE(HandleKeeper::instance);
        EXPECT_FALSE(HandleKeeper::lastSeen);
        // Reads the static through its type information. A static belongs to no object, hence the
        // null owner.
        EXPECT_EQ(lastSeen->type->get(lastSeen->in(nullptr)).identity(), nullptr);
        EXPECT_EQ(asValue.identity(), nullptr);
        // The reset destroys the watcher as well, so its fields can no longer be read. The
        // statics, the registry and the Value above are still checked in that case.
        if (std::string(c.what) != "the engine reset") {
            EXPECT_FALSE(watcher->target);
            EXPECT_FALSE(watcher->peer);
            EXPECT_EQ(targetField->type->get(targetField->in(static_cast<vp::Component*>(watcher))).identity(), nullptr);
            // The list keeps its length: an entry whose object is gone stays in place and reads as
            // empty, and its neighbour is untouched.
            ASSERT_EQ(watcher->seen.size(), 2u);
            EXPECT_FALSE(watcher->seen[0]);
            EXPECT_EQ(watcher->seen[1].get(), otherScene);
        }
    }
}

TEST_F(HandleTest, AReferenceNeverReadsAsTheObjectThatTookItsSlot) {
    SceneObject* old = eng().createObject("Old");
    Ref<SceneObject> oldRef = old;
    const uint32_t slot = old->handleIndex();
    eng().destroyImmediate(old);
    SceneObject* fresh = nullptr;
    // Creates up to four objects, stopping at the first that gets the old slot.
    for (int i = 0; i < 4 && (!fresh || fresh->handleIndex() != slot); ++i) fresh = eng().createObject("Fresh");
    // Without the reuse the checks below would prove nothing, so the test stops here if it did not
    // happen. The old reference and the new object now share an index, and the reference must
    // still read as empty.
    ASSERT_EQ(fresh->handleIndex(), slot);  // the slot was reused
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldRef == fresh);
    EXPECT_EQ(Ref<SceneObject>(fresh).get(), fresh);
}

TEST_F(HandleTest, EmptyReferencesAndResettingTheEngineLeakNothing) {
    // The count is compared with this starting value, so handles that were already live do not
    // matter.
    const size_t before = vp::handles().liveCount();
    EXPECT_FALSE(Ref<SceneObject>());
    EXPECT_FALSE(Ref<SceneObject>(nullptr));
    SceneObject* root = eng().createObject("Root");
    root->addComponent<HandleKeeper>();
    eng().createObject("Child", root)->addComponent<HandleKeeper>();
    SceneObject* detached = eng().createDetached("Template");
    detached->addComponent<HandleKeeper>();
    Ref<SceneObject> templateRef = detached;
    // Three objects with one keeper each make six handles. The two empty references and
    // templateRef add none.
    EXPECT_EQ(vp::handles().liveCount(), before + 6);
    EXPECT_TRUE(templateRef);  // a template lives until it is discarded
    eng().reset();
    EXPECT_FALSE(templateRef);
    EXPECT_EQ(vp::handles().liveCount(), before);
}

}  // namespace

namespace {

// A manager that may be missing: instanceOr hands it over, or says what was skipped without it.
TEST_F(HandleTest, InstanceOrNamesTheMissingManagerAndWhatWasSkipped) {
    // A local slot that starts empty. The keeper's awake fills the static instance, not this one,
    // so the slot has to be assigned below.
    Ref<HandleKeeper> slot;
    EXPECT_EQ(vp::instanceOr(slot, "Door", "sound skipped"), nullptr);
    EXPECT_TRUE(logged("Door: no HandleKeeper, sound skipped"));
    auto* o = vp::engine().createObject("Keeper");
    slot = o->addComponent<HandleKeeper>();
    // Clears the first message, so the empty log two lines down shows that a manager that is
    // present is handed over without a word. It also means the last check cannot be met by the old
    // line.
    vp::log::clearRecord();
    EXPECT_EQ(vp::instanceOr(slot, "Door", "sound skipped"), slot.get());
    EXPECT_TRUE(vp::log::lines().empty());
    vp::engine().destroyImmediate(o);
    // The slot was not reset by hand: its object was destroyed, and that counts as missing just
    // like a slot that was never filled.
    EXPECT_EQ(vp::instanceOr(slot, "Door", ""), nullptr);
    EXPECT_TRUE(logged("Door: no HandleKeeper"));
}

}  // namespace
