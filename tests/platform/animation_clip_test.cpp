// Animation clips: reading them, sampling curves into transforms, fields, channels and active
// flags, skipping curves that bind to nothing, events crossed during playback (loop wraps, time
// scale 0), and the clip player's once / loop / stop.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/bound_clip.h"
#include "platform/animation/clip_animation.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"
#include "engine_test_support.h"

namespace vp {

// Carries the fields clips animate and the methods their events call, noting every call.
class AnimTestProbe : public Behaviour {
public:
    Color color;
    float glow = 0;
    double depth = 0;
    int frame = 0;
    bool lit = false;
    Vec3 offset{0, 0, 0};
    std::string label;
    // Static, so all probes in a scene write to one list and the order of calls across objects and
    // components can be checked. It outlives a single test, which is why SetUp clears it.
    static inline std::vector<std::string> calls;
    void footstep() { calls.push_back("footstep"); }
    void say(std::string text) { calls.push_back("say " + text); }
    void hit(int strength) { calls.push_back("hit " + std::to_string(strength)); }
    // Scaled by ten and cut to a whole number, so the note does not depend on float formatting:
    // 2.5 is noted as "weigh 25".
    void weigh(float kilos) { calls.push_back("weigh " + std::to_string(static_cast<int>(kilos * 10))); }
    // A reference that points at nothing is noted as "null" instead of being dereferenced.
    void point(Ref<SceneObject> at) { calls.push_back("point " + (at ? at->name : std::string("null"))); }
};

// Curves and events reach the probe by the names registered here. The string field label is in the
// list too, which gives the tests a field that exists but cannot take a curve's number.
VP_REGISTER(AnimTestProbe) {
    type.base<Behaviour>()
        .VP_FIELD(color).VP_FIELD(glow).VP_FIELD(depth).VP_FIELD(frame).VP_FIELD(lit).VP_FIELD(offset).VP_FIELD(label)
        .VP_METHOD(footstep).VP_METHOD(say).VP_METHOD(hit).VP_METHOD(weigh).VP_METHOD(point);
}

}  // namespace vp

namespace {

using namespace vp;

class AnimationClipTest : public vptest::EngineTest {
protected:
    // The old content directory has to be read before it is replaced, or TearDown would have
    // nothing to restore. Clearing the resources first keeps anything cached from another
    // directory from answering for a fixture of the same name.
    void SetUp() override {
        EngineTest::SetUp();
        oldContent_ = resources().contentDir();
        resources().clear();
        resources().setContentDir(VORTHANE_FIXTURES_DIR "/animation");
        installAnimation();
        AnimTestProbe::calls.clear();
    }
    // The base class shuts down while the resources are still loaded; the cache is emptied and the
    // directory put back after that, so the next test starts from the directory it expects.
    void TearDown() override {
        EngineTest::TearDown();
        resources().clear();
        resources().setContentDir(oldContent_);
    }
    // Root (with a probe) > Logo (with a probe) > Shine (inactive).
    SceneObject* rig() {
        SceneObject* root = eng().createObject("Root");
        root->addComponent<AnimTestProbe>();
        SceneObject* logo = eng().createObject("Logo", root);
        logo->addComponent<AnimTestProbe>();
        // The last argument creates the object inactive. Paths such as "Logo/Shine" must still
        // find it, since a curve on its active flag has to be able to turn it on.
        eng().createObject("Shine", logo, false);
        return root;
    }
    // A refused text fails the test with the parser's message, but null is still returned: ASSERT
    // macros cannot be used in a function that returns a value. Callers that go on to use the clip
    // rely on valid text.
    static std::unique_ptr<AnimationClip> clipOf(const std::string& text) {
        std::string error;
        auto clip = AnimationClip::parse(text, "test.json", error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // Counts log lines of whatever level that contain the text. A line counts once even if the
    // text occurs in it twice.
    static size_t errorsWith(std::string_view text) {
        size_t n = 0;
        for (const std::string& l : log::lines()) n += l.find(text) != std::string::npos;
        return n;
    }

private:
    std::string oldContent_;
};

TEST_F(AnimationClipTest, SamplesPositionAlphaAndActiveFlagAtTimes) {
    SceneObject* root = rig();
    SceneObject* logo = root->transform().find("Logo")->object();
    SceneObject* shine = root->transform().find("Logo/Shine")->object();
    AnimationClip* clip = AnimationClip::load("slide");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "slide");
    EXPECT_EQ(AnimationClip::load("slide"), clip) << "loaded once, then shared";

    BoundClip bound;
    bound.bind(clip, root);
    // One curve each for the root's x position, the Logo probe's alpha and Shine's active flag.
    EXPECT_EQ(bound.boundCount(), 3u);
    struct Row {
        float t, x, alpha;
        bool shineActive;
    };
    // In the first second x rises by 2 and alpha falls by 1, so t = 0.25 gives 0.5 and 0.75. The
    // flag has switched by 0.5, and 1.5 shows the values of 1.0 being held. The last row steps
    // back in time: sampling must depend on the given time alone, not on what was sampled before.
    const Row rows[] = {
        {0.0f, 0.0f, 1.0f, false}, {0.25f, 0.5f, 0.75f, false}, {0.5f, 1.0f, 0.5f, true},
        {1.0f, 2.0f, 0.0f, true},  {1.5f, 2.0f, 0.0f, true},    {0.2f, 0.4f, 0.8f, false},  // back again
    };
    for (const Row& r : rows) {
        bound.sample(r.t);
        EXPECT_NEAR(root->transform().localPosition().x, r.x, 1e-5) << "t=" << r.t;
        EXPECT_NEAR(logo->getComponent<AnimTestProbe>()->color.a, r.alpha, 1e-5) << "t=" << r.t;
        // The curve drives alpha alone, so writing it must leave red at its starting value of 1.
        EXPECT_FLOAT_EQ(logo->getComponent<AnimTestProbe>()->color.r, 1.0f) << "other channels stay";
        EXPECT_EQ(shine->activeSelf(), r.shineActive) << "t=" << r.t;
        EXPECT_FLOAT_EQ(root->transform().localPosition().y, 0.0f);
    }
}

TEST_F(AnimationClipTest, WritesEveryFieldKindAndKeepsUnanimatedAxes) {
    SceneObject* root = rig();
    // The roll is set before binding and has no curve of its own, so each sample has to carry it
    // through while the pitch changes.
    root->transform().setLocalEulerAngles(Vec3(0, 0, 30));
    auto clip = clipOf(R"({"length": 1, "curves": [
        {"component": "AnimTestProbe", "property": "glow", "keys": [[0, 0.25]]},
        {"component": "AnimTestProbe", "property": "depth", "keys": [[0, 4.5]]},
        {"component": "AnimTestProbe", "property": "frame", "keys": [[0, 2.6]]},
        {"component": "AnimTestProbe", "property": "lit", "keys": [[0, 0.5]]},
        {"component": "AnimTestProbe", "property": "offset.z", "keys": [[0, -3]]},
        {"component": "Transform", "property": "localScale.y", "keys": [[0, 2]]},
        {"component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 120]], "interpolation": "linear"}
    ]})");
    // The curves cover float, double, int, bool, one axis of a vector and two transform
    // properties. A skipped count of zero shows that all of them found a target, so the checks
    // below are not passing on untouched defaults.
    BoundClip bound;
    bound.bind(clip.get(), root);
    ASSERT_EQ(bound.skippedCount(), 0u);
    AnimTestProbe* p = root->getComponent<AnimTestProbe>();
    // Past 90 degrees the decoded angles flip; the pitch keeps climbing and the roll stays.
    for (float t : {0.25f, 0.5f, 0.9f, 1.0f}) {
        bound.sample(t);
        // The pitch runs from 0 to 120 over one second, so t = 0.9 asks for 108 degrees. Reading
        // the angles back from the rotation and changing one of them would go wrong from 90
        // degrees on.
        Quat expected = eulerToQuat(Vec3(120 * t, 0, 30));
        // A quaternion and its negative are the same rotation, so the dot product is compared by
        // absolute value; 1 means the rotations are equal.
        EXPECT_NEAR(std::abs(glm::dot(root->transform().localRotation(), expected)), 1.0f, 1e-5) << "t=" << t;
    }
    EXPECT_FLOAT_EQ(p->glow, 0.25f);
    EXPECT_DOUBLE_EQ(p->depth, 4.5);
    // The key holds 2.6: integer fields are rounded, not cut off. In the same way 0.5 is already
    // enough to make the bool below true.
    EXPECT_EQ(p->frame, 3);
    EXPECT_TRUE(p->lit);
    EXPECT_EQ(p->offset, Vec3(0, 0, -3));
    EXPECT_EQ(root->transform().localScale(), Vec3(1, 2, 1));
}

TEST_F(AnimationClipTest, CurveWithoutTargetLogsOnceAndIsSkipped) {
    SceneObject* root = rig();
    ClipAnimation* player = root->addComponent<ClipAnimation>();
    // Seven of the eight curves fail, each in its own way: a missing object, an unknown type, an
    // unknown field, an unknown colour channel, a string field, an axis a Vec3 does not have, and
    // an object without the named component. The last curve is good and must not suffer from the
    // others.
    ASSERT_TRUE(AnimationClip::define("broken", R"({"length": 1, "loop": true, "curves": [
        {"path": "Nope", "component": "Transform", "property": "localPosition.x", "keys": [[0, 1]]},
        {"component": "NoSuchType", "property": "x", "keys": [[0, 1]]},
        {"component": "AnimTestProbe", "property": "nothing", "keys": [[0, 1]]},
        {"component": "AnimTestProbe", "property": "color.q", "keys": [[0, 1]]},
        {"component": "AnimTestProbe", "property": "label", "keys": [[0, 1]]},
        {"component": "Transform", "property": "localPosition.w", "keys": [[0, 1]]},
        {"path": "Logo", "component": "ClipAnimation", "property": "speed", "keys": [[0, 1]]},
        {"component": "Transform", "property": "localPosition.y", "keys": [[0, 0], [1, 1]], "interpolation": "linear"}
    ]})"));
    player->clip = AnimationClip::load("broken");
    ASSERT_TRUE(player->play(""));
    // Ten frames of 0.05 s make 0.5 s, which puts the good curve, rising from 0 to 1 in a second,
    // at 0.5. They also give a message repeated per frame the chance to show up in the count.
    frames(10, 0.05);
    EXPECT_EQ(errorsWith("skipped"), 7u) << "one line per curve, not per frame";
    EXPECT_TRUE(logged("no object at \"Nope\""));
    EXPECT_TRUE(logged("no component type \"NoSuchType\""));
    EXPECT_TRUE(logged("has no field \"nothing\""));
    EXPECT_TRUE(logged("no channel \"q\""));
    EXPECT_TRUE(logged("\"Logo\" has no ClipAnimation"));
    EXPECT_NEAR(root->transform().localPosition().y, 0.5f, 1e-4) << "the good curve still plays";

    // Rebinding on demand resolves again (and reports again, once).
    root->transform().find("Logo")->object()->addComponent<ClipAnimation>()->playAutomatically = false;
    player->rebind();
    frames(3, 0.05);
    // Logo has a ClipAnimation by now, so its speed curve binds and six of the seven failures
    // remain: 7 + 6 = 13 lines.
    EXPECT_EQ(errorsWith("skipped"), 13u);
}

TEST_F(AnimationClipTest, EventsFireOnceEachAcrossLoopWrapsAndNoneAtTimeScaleZero) {
    SceneObject* root = rig();
    ClipAnimation* player = root->addComponent<ClipAnimation>();
    player->playAutomatically = false;
    player->clip = AnimationClip::load("steps");
    ASSERT_TRUE(player->play("steps"));

    // The player has been started but its clock stands still. The event at the start must wait for
    // the first frame in which time moves, and must then fire once.
    eng().setTimeScale(0);
    frames(5, 0.125);
    EXPECT_TRUE(AnimTestProbe::calls.empty()) << "no time passed";
    eng().setTimeScale(1);
    // Two full passes give six calls and the half pass after them gives two more. A step of 0.125
    // is exact in binary, so frames land precisely on 1 s and 2 s, where an event at the wrap is
    // easiest to lose or to fire twice.
    frames(20, 0.125);  // 2.5 s of a 1 s loop
    const std::vector<std::string> expected = {"say start", "say mid", "say end", "say start",
                                               "say mid",   "say end", "say start", "say mid"};
    EXPECT_EQ(AnimTestProbe::calls, expected);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AnimationClipTest, EventCrossingTable) {
    SceneObject* root = rig();
    auto clip = clipOf(R"({"length": 1, "events": [
        {"time": 0, "method": "say", "arg": "a"}, {"time": 0.5, "method": "say", "arg": "b"},
        {"time": 1, "method": "say", "arg": "c"}]})");
    // The times count on across passes instead of wrapping, so 2.3 in a one-second loop lies in
    // the third pass. With fromStart set, an event at the very beginning of the stretch counts as
    // well.
    struct Row {
        double from, to;
        bool fromStart, loop;
        std::vector<std::string> fired;
    };
    // A stretch leaves out its start and includes its end, so neighbouring frames never share an
    // event: "b" at 0.5 belongs to 0.4 -> 0.5 and not to 0.5 -> 0.6. From 0.7 to 2.3 the calls
    // come in playing order, "c" at 1, "a" at the wrap and "b" at 1.5, and the further crossings
    // of "c" and "a" at 2 add nothing.
    const Row rows[] = {
        {0, 0.4, true, true, {"say a"}},
        {0, 0.4, false, true, {}},                               // time 0 only at the start
        {0.4, 0.5, false, true, {"say b"}},                      // the end of a stretch counts
        {0.5, 0.6, false, true, {}},                             // its start does not
        {0.9, 1.1, false, true, {"say c", "say a"}},             // across the wrap
        {1.0, 1.2, false, true, {"say a"}},                      // a stretch that ended on the wrap
        {0.7, 2.3, false, true, {"say c", "say a", "say b"}},    // more than a pass: each once
        {0, 3, true, true, {"say a", "say b", "say c"}},
        {0.9, 1.1, false, false, {"say c"}},                     // not looping: held at the end
        {1.2, 1.6, false, false, {}},
    };
    for (const Row& r : rows) {
        AnimTestProbe::calls.clear();
        // Firing needs just the clip and the object, with no binding and no player, so each row
        // can be checked on its own.
        BoundClip::fireEvents(clip.get(), root, r.from, r.to, r.fromStart, r.loop);
        EXPECT_EQ(AnimTestProbe::calls, r.fired) << r.from << " -> " << r.to << (r.loop ? " loop" : "");
    }
}

TEST_F(AnimationClipTest, EventArgumentsReachEveryBehaviourThatHasTheMethod) {
    SceneObject* root = rig();
    root->addComponent<AnimTestProbe>();  // a second receiver on the same object
    auto clip = clipOf(R"({"length": 1, "events": [
        {"time": 0.1, "method": "footstep"}, {"time": 0.2, "method": "hit", "arg": 3},
        {"time": 0.3, "method": "weigh", "arg": 2.5}, {"time": 0.4, "method": "point", "arg": {"ref": "Logo/Shine"}},
        {"time": 0.5, "method": "nobodyHasThis"}]})");
    BoundClip::fireEvents(clip.get(), root, 0, 1, true, false);
    // Both probes receive an event before the next event fires, hence the pairs. The arguments
    // arrive in the type the method takes, and the path "Logo/Shine" is resolved from the root to
    // an object, even though that object is inactive.
    const std::vector<std::string> expected = {"footstep", "footstep", "hit 3",         "hit 3",
                                               "weigh 25", "weigh 25", "point Shine", "point Shine"};
    EXPECT_EQ(AnimTestProbe::calls, expected);
    // An event whose method no behaviour has is reported in the log; the events before it have
    // been delivered as usual.
    EXPECT_TRUE(logged("nobodyHasThis"));
}

TEST_F(AnimationClipTest, PlayerPlaysOnceLoopsAndStops) {
    SceneObject* root = rig();
    ClipAnimation* player = root->addComponent<ClipAnimation>();
    player->clip = AnimationClip::load("slide");
    player->clips.push_back(AnimationClip::load("spin"));
    ASSERT_TRUE(player->play(""));
    // 6 x 0.25 s is 1.5 s, past the end of the one-second clip. The player must finish exactly on
    // the end value, x = 2, and not on the last value it happened to sample before the end.
    frames(6, 0.25);  // once: stops on the last frame
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(root->transform().localPosition().x, 2.0f);

    // The same clip that stopped at its end above now repeats, so the player's wrap mode decides
    // it here.
    player->wrapMode = ClipWrap::Loop;
    ASSERT_TRUE(player->play("slide"));
    frames(5, 0.25);  // 1.25 s: a quarter into the second pass
    EXPECT_TRUE(player->isPlaying());
    // 1.25 s wraps to 0.25 s, and at 2 units per second that is x = 0.5.
    EXPECT_NEAR(root->transform().localPosition().x, 0.5f, 1e-5);

    player->stop();
    frames(2, 0.25);
    EXPECT_NEAR(root->transform().localPosition().x, 0.5f, 1e-5) << "stopped: the pose stays";

    // "spin" is not the player's main clip but an entry of its clips list, so names are looked up
    // there too.
    EXPECT_TRUE(player->play("spin"));
    EXPECT_EQ(player->playingClipName(), "spin");
    EXPECT_FALSE(player->play("missing"));
    EXPECT_TRUE(logged("no clip \"missing\""));
    EXPECT_TRUE(player->isPlayingClip("spin")) << "a refused play changes nothing";
}

TEST_F(AnimationClipTest, PlayerPlaysAutomaticallyWhenItComesOnAndNotWhenPaused) {
    SceneObject* root = rig();
    // The root is switched off before the player is added, which leaves time to set the clip. The
    // player comes on when the root does, with its clip already in place.
    root->setActive(false);
    ClipAnimation* player = root->addComponent<ClipAnimation>();
    player->clip = AnimationClip::load("slide");
    EXPECT_FALSE(player->isPlaying());
    root->setActive(true);
    // Playing starts within setActive itself, before a frame has run.
    EXPECT_TRUE(player->isPlaying());
    frames(2, 0.25);
    EXPECT_NEAR(root->transform().localPosition().x, 1.0f, 1e-5);
    player->setEnabled(false);
    frames(2, 0.25);
    EXPECT_NEAR(root->transform().localPosition().x, 1.0f, 1e-5) << "a disabled player does not advance";
    // A disabled player is also taken off the animation system's list, so it is not merely skipped
    // while frames run.
    EXPECT_EQ(animation().clipPlayerCount(), 0u);
}

TEST_F(AnimationClipTest, RefusedClipsNameTheLocation) {
    struct Row {
        const char* text;
        const char* where;
    };
    // Each text has one mistake, and the message must hold the path to it, with array positions
    // counted from 0: "/curves/0/keys/0/1" is the second number of the first key of the first
    // curve. The last text is not valid JSON at all, so there is no path and the message gives a
    // line instead.
    const Row rows[] = {
        {R"({"length": 1, "curvs": []})", "/curvs: unknown key"},
        {R"({"length": -1})", "/length"},
        {R"({"curves": [{"component": "Transform", "keys": [[0, 1]]}]})", "/curves/0/property: missing"},
        {R"({"curves": [{"component": "Transform", "property": "active", "keys": [[0]]}]})", "/curves/0/keys/0"},
        {R"({"curves": [{"component": "T", "property": "p", "keys": [[0, "x"]]}]})", "/curves/0/keys/0/1"},
        {R"({"curves": [{"component": "T", "property": "p", "keys": [], "interpolation": "cubic"}]})", "/curves/0/interpolation"},
        {R"({"events": [{"time": 1}]})", "/events/0/method"},
        {R"({"events": [{"time": 1, "method": "m", "arg": [1]}]})", "/events/0/arg"},
        {R"({"length": 1,})", "line 1"},
    };
    for (const Row& r : rows) {
        std::string error;
        EXPECT_EQ(AnimationClip::parse(r.text, "bad.json", error), nullptr) << r.text;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(r.where), std::string::npos) << error;
    }
    // The last key is at 2 and the event at 3; the later of the two sets the length, so an event
    // after the last key can still be reached.
    auto clip = clipOf(R"({"curves": [{"component": "T", "property": "p", "keys": [[0, 0], [2, 1]]}],
                           "events": [{"time": 3, "method": "m"}]})");
    EXPECT_FLOAT_EQ(clip->length, 3.0f) << "no length: the last key or event";

    EXPECT_EQ(AnimationClip::load("missing"), nullptr);
    EXPECT_TRUE(logged("No animation clip named \"missing\""));
    // A name that leads out to the animators folder gives null just like an unknown one.
    EXPECT_EQ(AnimationClip::load("../animators/fighter"), nullptr);
    EXPECT_TRUE(AnimationClip::exists("slide"));
    EXPECT_FALSE(AnimationClip::exists("missing"));
}

TEST_F(AnimationClipTest, SceneFilesNameClipsAndControllersAsAssets) {
    const char* scene = R"({"objects": [{"name": "Gate", "components": [
        {"type": "AnimTestProbe"},
        {"type": "ClipAnimation", "fields": {"clip": {"asset": "slide"}, "clips": [{"asset": "spin"}], "wrapMode": "Loop"}},
        {"type": "Animator", "fields": {"controller": {"asset": "fighter"}, "speed": 2}}]}]})";
    nlohmann::json doc;
    SceneError error;
    std::vector<SceneObject*> roots;
    // Loading takes three steps: the text becomes JSON, the JSON becomes objects, and loadRoots
    // hands those to the engine. The search for "Gate" works only after the last step.
    ASSERT_TRUE(parseSceneJson(scene, "gate.json", doc, error)) << error.text();
    ASSERT_TRUE(buildScene(doc, "gate.json", roots, error)) << error.text();
    vptest::loadRoots(roots);
    SceneObject* gate = eng().find("Gate");
    ASSERT_NE(gate, nullptr);
    ClipAnimation* player = gate->getComponent<ClipAnimation>();
    // The asset name in the scene must lead to the same shared clip that load returns, so pointers
    // are compared and not contents.
    EXPECT_EQ(player->clip.get(), AnimationClip::load("slide"));
    EXPECT_EQ(player->wrapMode, ClipWrap::Loop);
    // No play call was made: the fields are filled in before the player comes on, so it starts by
    // itself with the right clip.
    EXPECT_TRUE(player->isPlayingClip("slide"));
    Animator* animator = gate->getComponent<Animator>();
    ASSERT_TRUE(animator->controller);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    // The controller is already in its starting state although the test has run no frames itself.
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
