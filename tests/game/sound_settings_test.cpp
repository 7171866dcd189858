// Volume sliders on the mixer and the boss-music zone of a secret-mode stage.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/slider.h"
#include "shell/progress_keys.h"
#include "shell/sound_change.h"
#include "shell/sound_manager.h"
#include "shell/volume_slider.h"

namespace vorthane {
namespace {

// The tests run the volume sliders and the boss-music zone against the engine's global audio and
// preference services. For the volumes, a SoundManager is instantiated from the game's own
// content, then sliders or direct calls change a group, and both the mixer and the store are read
// back. The zone test needs no content: it builds its stages, trigger and audio player by hand and
// steps frames of 0.02 s.
class SoundSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // These services are global and outlive a test. Stored volumes left behind would spoil the
    // fresh-install case, which expects an empty store, so the cleaning runs both before and
    // after.
    static void clean() {
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::audio().reset();
    }
    // Loads the scenes from the content folder first, since the template is looked up there. A
    // missing template gives null, which callers must assert on before using the manager.
    static SoundManager* soundManager() {
        EXPECT_TRUE(vp::scenes().init(VORTHANE_CONTENT_DIR));
        vp::SceneObject* original = vp::resources().loadTemplate("SoundManager");
        return original ? vp::engine().instantiate(*original)->getComponent<SoundManager>() : nullptr;
    }
    static vp::Slider* slider(SliderName name) {
        // Created inactive so that sliderName is set before the behaviour is first enabled;
        // otherwise it would start with whatever group is the default.
        vp::SceneObject* o = vp::engine().createObject("Slider", nullptr, false);
        vp::Slider* s = o->addComponent<vp::Slider>();
        o->addComponent<VolumeSlider>()->sliderName = name;
        o->setActive(true);
        return s;
    }
};

TEST_F(SoundSettingsTest, FreshInstallSlidersOpenAtHalfAndEachMoveReachesTheMixerAndTheStore) {
    ASSERT_NE(soundManager(), nullptr);
    vp::Slider* music = slider(SliderName::MusicSlider);
    vp::Slider* sound = slider(SliderName::SoundSlider);
    EXPECT_FLOAT_EQ(music->value, 0.5f);
    EXPECT_FLOAT_EQ(sound->value, 0.5f);

    // setValue also notifies the listeners, which is how the new value gets to the mixer group and
    // the store.
    music->setValue(0.2f);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Music"), 0.2f);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kMusicVolume), 0.2f);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Sound"), 0.5f) << "the other group is left alone";

    sound->setValue(0.9f);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Sound"), 0.9f);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kSoundVolume), 0.9f);

    // Switched off and on again, a slider listens once, not twice, and shows the stored value.
    music->object()->setActive(false);
    music->object()->setActive(true);
    EXPECT_FLOAT_EQ(music->value, 0.2f);
    music->setValue(0.7f);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kMusicVolume), 0.7f);
}

TEST_F(SoundSettingsTest, StoredVolumesReachTheMixerAtStartAndNonsenseIsRefused) {
    // Both values are stored before the manager exists, because it applies them when it comes up.
    // The 4.0 becomes 1.0 in the mixer and is also written back to the store as 1.0.
    vp::prefs().setFloat(keys::kMusicVolume, 0.3f);
    vp::prefs().setFloat(keys::kSoundVolume, 4.0f);  // a store written by hand
    SoundManager* manager = soundManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Music"), 0.3f);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Sound"), 1.0f) << "clamped into 0..1";
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kSoundVolume), 1.0f);
    // NaN compares false with every bound, so a plain clamp could let it through. It has to be
    // refused outright, with the mixer and the store both keeping 0.3.
    manager->setMusicSourceVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Music"), 0.3f);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kMusicVolume), 0.3f);
}

// A beat 'em up audio player stand-in: records the music asked for.
struct BossMusicProbe : vp::Behaviour {
    std::string asked;
    void playMusic(std::string name) { asked = name; }
};
// The zone is not handed this probe anywhere in the test; playMusic is registered with the
// reflection registry under its own name.
VP_REGISTER(BossMusicProbe) { type.base<vp::Behaviour>().VP_METHOD(playMusic); }

TEST_F(SoundSettingsTest, TheBossZoneSwitchesTheStageMusicHalfASecondAfterThePlayerOnce) {
    // The stored number picks the stage by index: 1 means stages[1], the second entry of
    // AllLevels.
    vp::prefs().setInt(keys::kPosNum, 1);
    std::vector<vp::Ref<vp::SceneObject>> stages;
    for (int i = 0; i < 2; ++i) {
        vp::SceneObject* stage = vp::engine().createObject("Stage" + std::to_string(i));
        stage->addComponent<vp::AudioSource>();
        stages.push_back(stage);
    }
    BossMusicProbe* player = vp::engine().createObject("AudioPlayer")->addComponent<BossMusicProbe>();
    vp::SceneObject* zoneObject = vp::engine().createObject("BossZone");
    vp::BoxCollider* box = zoneObject->addComponent<vp::BoxCollider>();
    box->isTrigger = true;
    SoundChange* zone = zoneObject->addComponent<SoundChange>();
    zone->AllLevels = stages;
    // One frame passes before Pos is read, giving the zone time to take the stored number in.
    vp::engine().frame(0.02);
    EXPECT_EQ(zone->Pos, 1);

    vp::SceneObject* guard = vp::engine().createObject("Guard");
    guard->tag = "Enemy";
    // The handler is called directly with a collider, so no physics contact is needed and the
    // object's tag alone makes the difference.
    zone->onTriggerEnter(guard->addComponent<vp::BoxCollider>());
    EXPECT_TRUE(box->enabled()) << "only the player sets it off";

    vp::SceneObject* prisoner = vp::engine().createObject("Prisoner");
    prisoner->tag = "Player";
    zone->onTriggerEnter(prisoner->addComponent<vp::BoxCollider>());
    // The trigger goes off at once, ahead of the delayed music, so a second entry cannot start the
    // switch again.
    EXPECT_FALSE(box->enabled());
    // Twenty frames of 0.02 s make 0.4 s, and the ten further on make 0.6 s, so the two checks
    // enclose the half second.
    for (int i = 0; i < 20; ++i) vp::engine().frame(0.02);
    EXPECT_EQ(player->asked, "") << "not before half a second";
    for (int i = 0; i < 10; ++i) vp::engine().frame(0.02);
    EXPECT_EQ(player->asked, "BossMusic");
    // Just the current stage's source is silenced; with Pos at 1 that is stages[1], and stages[0]
    // plays on.
    EXPECT_FALSE(stages[1]->getComponent<vp::AudioSource>()->enabled());
    EXPECT_TRUE(stages[0]->getComponent<vp::AudioSource>()->enabled());
}

}  // namespace
}  // namespace vorthane
