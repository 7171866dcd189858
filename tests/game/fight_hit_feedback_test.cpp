// The arcade battle's hits heard, seen and felt through the beat 'em up's feedback: a real battle
// driven to a whiff and to a hit.
#include <cmath>
#include <vector>

#include "brawl/feedback/cam_shake_nc.h"
#include "brawl_test_support.h"
#include "fight/fight_hit_feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/battle_runner.h"
#include "platform/render/camera.h"

namespace vorthane::brawl_test {
namespace {

using vp::fighting::BattleEvent;
using vp::fighting::BattleRunner;
using vp::fighting::Phase;

// Checks that battle events turn into sounds, spark effects and camera shake. The fixture builds
// an audio player with four named entries, a camera on a rig and a battle runner with a passive
// second side, then ties the feedback component to that runner. One test drives the battle with
// keys and compares the result with the events the runner reported; the other hands events
// straight to the feedback. Results are read from the audio play counts, the living particle
// effects and the camera's local position.
class FightFeel : public BrawlTest {
protected:
    void SetUp() override {
        BrawlTest::SetUp();
        vp::SceneObject* audio = vp::engine().createObject("Audio");
        audio->addComponent<vp::AudioSource>()->playOnAwake = false;
        audio->addComponent<AudioPlayerNC>()->AudioList = {entry("HitLight", "thump"), entry("HitHeavy", "blast"),
                                                           entry("DefendHit", "lock"), entry("Drop", "whoosh")};
        vp::SceneObject* rig = vp::engine().createObject("Rig");
        // The camera hangs under a rig so that its local position rests at zero and shows nothing
        // but the shake.
        camera = vp::engine().createObject("Main Camera", rig);
        camera->tag = "MainCamera";
        camera->addComponent<vp::Camera>();
        auto* shake = camera->addComponent<CamShakeNC>();
        shake->camShakeX = vp::Curve::linear(0, 1, 1, 0);
        vp::SceneObject* arena = vp::engine().createObject("Arena");
        runner = arena->addComponent<BattleRunner>();
        runner->fighterObject1 = vp::engine().createObject("Fighter1", arena);
        runner->fighterObject2 = vp::engine().createObject("Fighter2", arena);
        runner->replayName = "";
        // Side 2 never presses anything, which makes it the standing dummy the punches are aimed
        // at.
        runner->side2Controls = [](const vp::fighting::Battle&) { return vp::fighting::InputBits(0); };
        feedback = vp::engine().createObject("Feedback")->addComponent<FightHitFeedback>();
        feedback->runner = runner;
        // The test keeps its own record of the events, so it can compare the feedback with what
        // the battle really reported.
        runner->listen([this](std::span<const BattleEvent> events) { seen.insert(seen.end(), events.begin(), events.end()); });
    }
    static AudioItemController entry(const char* name, const char* clip) {
        AudioItemController e;
        e.name = name;
        e.clip = {vp::Ref<vp::AudioClip>(
            static_cast<vp::AudioClip*>(vp::resources().loadAsset(*vp::TypeSlot<vp::AudioClip>::info, clip)))};
        return e;
    }
    void frameHolding(std::initializer_list<vp::Key> keys) {
        // Releasing everything first makes the list the complete set of held keys for this frame.
        // The input snapshot must come before the engine frame that reads it.
        vp::input().releaseAll();
        for (vp::Key k : keys) vp::input().setKeyState(k, true);
        vp::input().beginFrame(static_cast<float>(kDt));
        vp::engine().frame(kDt);
    }
    int count(BattleEvent::Kind kind) const {
        int n = 0;
        for (const BattleEvent& e : seen) n += e.kind == kind;
        return n;
    }
    static int sparks() { return static_cast<int>(vp::engine().findObjectsOfType<vp::ParticleEffect>().size()); }
    // The shake may push the camera to either side, so the size of the offset is taken.
    float shakeOffset() const { return std::fabs(camera->transform().localPosition().x); }
    int hitSounds() const { return vp::audio().playCount("thump") + vp::audio().playCount("blast"); }

    vp::SceneObject* camera = nullptr;
    BattleRunner* runner = nullptr;
    FightHitFeedback* feedback = nullptr;
    std::vector<BattleEvent> seen;
};

TEST_F(FightFeel, AWhiffIsSilentAndAHitSoundsSparksAndAHeavyOneShakes) {
    // The runner has its battle only once a frame has run; battle() is read from here on.
    frameHolding({});
    ASSERT_NE(runner->battle(), nullptr);
    while (runner->battle()->state().phase == Phase::Intro) frameHolding({});
    // A heavy punch from the starting distance reaches no one.
    frameHolding({vp::Key::I});
    for (int i = 0; i < 40; ++i) frameHolding({});
    ASSERT_EQ(count(BattleEvent::Kind::Hit), 0);
    EXPECT_EQ(hitSounds(), 0);
    EXPECT_EQ(sparks(), 0);
    EXPECT_EQ(shakeOffset(), 0);
    // Walk in and throw heavy punches until one lands on the standing dummy.
    for (int frame = 0; frame < 600 && count(BattleEvent::Kind::Hit) == 0; ++frame) {
        // The punch key goes down on every eighth frame and is up in between, so each one is a new
        // press. The limit of 600 frames ends the loop if nothing ever lands, and the count below
        // then fails.
        const auto& s = runner->battle()->state();
        if (std::abs(s.fighters[1].x - s.fighters[0].x) > 800) frameHolding({vp::Key::D});
        else frameHolding(frame % 8 == 0 ? std::initializer_list<vp::Key>{vp::Key::I} : std::initializer_list<vp::Key>{});
    }
    ASSERT_EQ(count(BattleEvent::Kind::Hit), 1);
    const BattleEvent hit = *std::find_if(seen.begin(), seen.end(), [](const BattleEvent& e) { return e.kind == BattleEvent::Kind::Hit; });
    // The test takes the threshold from the feedback itself, so it holds whether the punch that
    // landed was light or heavy.
    const bool heavy = hit.value >= feedback->heavyDamage;
    EXPECT_EQ(vp::audio().playCount(heavy ? "blast" : "thump"), 1);
    EXPECT_EQ(vp::audio().playCount(heavy ? "thump" : "blast"), 0);
    const std::vector<vp::ParticleEffect*> made = vp::engine().findObjectsOfType<vp::ParticleEffect>();
    ASSERT_EQ(made.size(), 1u);
    const vp::Vec3 at = made[0]->object()->transform().position();
    // Battle positions are in thousandths of a world unit: an x of 500 belongs at 0.5.
    EXPECT_NEAR(at.x, hit.x / 1000.0f, 1e-4);
    EXPECT_NEAR(at.y, hit.y / 1000.0f, 1e-4);
    frameHolding({});
    EXPECT_EQ(shakeOffset() > 0, heavy) << "damage " << hit.value;
}

TEST_F(FightFeel, EachKindPlaysItsOwnSoundAndOnlyHeavyHitsAndKnockOutsShake) {
    struct Case {
        BattleEvent::Kind kind;
        int value;
        const char* clip;  // nullptr: no sound
        bool spark, shake;
    } cases[] = {
        {BattleEvent::Kind::Hit, 40, "thump", true, false},     {BattleEvent::Kind::Hit, 120, "blast", true, true},
        {BattleEvent::Kind::Block, 10, "lock", true, false},    {BattleEvent::Kind::Ko, 0, "whoosh", false, true},
        {BattleEvent::Kind::RoundEnd, 0, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 1000 + c.value);
        // Each row needs play counts, effects and a camera at rest of its own, so the fixture is
        // rebuilt.
        TearDown();
        SetUp();
        frames(1);
        // The event goes directly to the feedback, so no fight has to produce a block or a
        // knock-out.
        feedback->onEvent(BattleEvent{c.kind, 0, c.value, 500, 1200});
        frames(1);
        if (c.clip) {
            EXPECT_EQ(vp::audio().playCount(c.clip), 1);
        }
        int played = 0;
        // Adding up the counts of all clips shows that no second sound played beside the expected
        // one.
        for (const auto& [name, n] : vp::audio().playCounts()) played += n;
        EXPECT_EQ(played, c.clip ? 1 : 0);
        EXPECT_EQ(sparks() > 0, c.spark);
        EXPECT_EQ(shakeOffset() > 0, c.shake);
    }
}

}  // namespace
}  // namespace vorthane::brawl_test
