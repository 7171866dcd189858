// The start-up shell: the sound manager's single instance and volumes, the global countdown and
// its 3-2-1 road into the secret mode, the loader's hand-over after a scene load, the mode
// locks against the remote bounds, and consent kept across two launches of the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/prefs/prefs.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/browser.h"
#include "platform/sdk/remote_config.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "services/remote_values.h"
#include "shell/constant_values.h"
#include "shell/global_timer.h"
#include "shell/loading.h"
#include "shell/logo_typing.h"
#include "shell/mode_selection_script.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"
#include "shell/user_consent.h"

namespace vorthane {
namespace {

// A power of two, so frame times add up exactly.
constexpr double kDt = 1.0 / 64;

// Engine, scenes, prefs, audio and remote config are process-wide, so state left by one test would
// leak into the next. The fixture wipes them before and after each test, and a test that stops
// early at a failed ASSERT still gets the wipe in TearDown.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override {
        clean();
        vp::engine().removeSystem("shell_test.scenes");
    }
    // Also restores the time scale, which the secret-mode tests leave at 0 partway through, and
    // the static AssetBundleLoaded flag, which no reset of the engine objects would touch.
    static void clean() {
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::audio().reset();
        vp::sdk::remoteConfig().reset();
        vp::engine().setTimeScale(1);
        ConstantValues::AssetBundleLoaded = false;
    }
    // Scene loads take effect at the end of each frame, as in the program.
    static void useContent(const std::string& dir) {
        // An ASSERT in a helper returns from the helper alone. When init fails, the end-of-frame
        // system is not registered and the calling test carries on with its own checks.
        ASSERT_TRUE(vp::scenes().init(dir));
        // Removing the old system by name first keeps a second call within one test from leaving
        // two handlers that would both run the scene step in one frame.
        vp::engine().removeSystem("shell_test.scenes");
        vp::engine().addSystem(vp::Phase::EndOfFrame, "shell_test.scenes", [] { vp::scenes().endOfFrame(); });
    }
    // Steps the engine by hand, so no wall-clock time is involved: 64 frames at the default step
    // are exactly one second.
    static void frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) vp::engine().frame(dt);
    }
    // Gives a live copy of a named template, or null when the template cannot be loaded. Callers
    // that go on to use the object should assert on it first.
    static vp::SceneObject* fromTemplate(const char* name) {
        vp::SceneObject* original = vp::resources().loadTemplate(name);
        return original ? vp::engine().instantiate(*original) : nullptr;
    }
};

// --- Sound manager ---

TEST_F(ShellTest, SecondSoundManagerDestroysItselfAndTheFirstKeepsPlaying) {
    useContent(VORTHANE_CONTENT_DIR);
    vp::SceneObject* first = fromTemplate("SoundManager");
    ASSERT_NE(first, nullptr);
    SoundManager* manager = first->getComponent<SoundManager>();
    frames(1);
    ASSERT_TRUE(manager->musicPlayer && manager->musicPlayer->isPlaying());

    // Held through a Ref rather than a raw pointer, because the Ref turns false once the object is
    // destroyed; a raw pointer would dangle and could not be tested.
    vp::Ref<vp::SceneObject> second = fromTemplate("SoundManager");
    frames(1);
    EXPECT_FALSE(second) << "the copy is gone";
    EXPECT_EQ(SoundManager::Instance.get(), manager);
    EXPECT_TRUE(manager->musicPlayer->isPlaying());
    // A count of 1 shows that the copy did not start the loop a second time before it went, which
    // isPlaying on the first manager could not reveal.
    EXPECT_EQ(vp::audio().playCount("menu_loop"), 1);

    manager->playButtonEffect();
    EXPECT_EQ(vp::audio().playCount("click"), 1);
}

// One row of stored volumes and the volumes expected after start-up. When a has-flag is false the
// key is not written at all, and the music or sound number beside it is ignored.
struct VolumeCase {
    const char* name;
    bool hasMusic, hasSound;
    float music, sound;
    float expectMusic, expectSound;
};

class SoundVolumeTest : public ShellTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolumeTest, StartUpAppliesAndStoresTheVolumes) {
    const VolumeCase& c = GetParam();
    if (c.hasMusic) vp::prefs().setFloat(keys::kMusicVolume, c.music);
    if (c.hasSound) vp::prefs().setFloat(keys::kSoundVolume, c.sound);
    useContent(VORTHANE_CONTENT_DIR);
    // No frame is run after this, so the volumes have to be applied and written back while the
    // template is being instantiated.
    ASSERT_NE(fromTemplate("SoundManager"), nullptr);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Music"), c.expectMusic);
    EXPECT_FLOAT_EQ(vp::audio().groupVolume("Sound"), c.expectSound);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kMusicVolume), c.expectMusic);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kSoundVolume), c.expectSound);
}

// The music key decides for both groups. Without it both become 0.5, and even a stored sound of
// 0.2 is overwritten. With it, the sound is taken as stored, and an absent sound key reads as 0
// rather than 0.5.
INSTANTIATE_TEST_SUITE_P(
    Volumes, SoundVolumeTest,
    ::testing::Values(VolumeCase{"NothingStored", false, false, 0, 0, 0.5f, 0.5f},
                      VolumeCase{"BothStored", true, true, 0.8f, 0.25f, 0.8f, 0.25f},
                      VolumeCase{"MusicStoredSoundAbsent", true, false, 0.75f, 0, 0.75f, 0.0f},
                      VolumeCase{"OnlySoundStored", false, true, 0, 0.2f, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Splash logo ---

TEST_F(ShellTest, SplashTypingSoundFollowsTheAnimatorFlagSetFromTheLastBlast) {
    useContent(VORTHANE_CONTENT_DIR);
    fromTemplate("SoundManager");
    // The logo is created inactive and switched on only after its animator has a controller, so
    // the components wake up fully wired.
    auto makeLogo = [] {
        vp::SceneObject* logo = vp::engine().createObject("Logo", nullptr, false);
        logo->addComponent<vp::Animator>()->controller = static_cast<vp::AnimatorController*>(
            vp::resources().loadAsset(*vp::registry().find("AnimatorController"), "splash_logo"));
        auto* typing = logo->addComponent<LogoTyping>();
        logo->setActive(true);
        return typing;
    };
    // The flag is static and clean() does not reset it, so the test sets its own starting value.
    LogoTyping::isFirst = false;
    LogoTyping* first = makeLogo();
    first->playTypingEffect();
    EXPECT_EQ(vp::audio().playCount("whoosh"), 1);
    EXPECT_EQ(vp::audio().playCount("typing"), 0);
    // The blast raises the static flag. It outlives this logo, which is how the second logo below
    // comes to type where the first one only whooshed.
    first->playingBlastSoundEffect();
    EXPECT_TRUE(LogoTyping::isFirst);
    EXPECT_EQ(vp::audio().playCount("blast"), 1);

    // A logo shown after the blast (before the animation's end) types.
    LogoTyping* second = makeLogo();
    second->playTypingEffect();
    EXPECT_EQ(vp::audio().playCount("typing"), 1);
    // The end of the animation lowers the flag again, so the typing sound is limited to the
    // stretch between blast and end.
    second->logoAnimEnd();
    EXPECT_FALSE(LogoTyping::isFirst);
}

// --- Global countdown and loader ---

// A GlobalTimer with its display, panels and a "Second" anchor, on the fixtures' catalogue
// (scene 1 "Second" stands in for the secret mode).
class GlobalTimerTest : public ShellTest {
protected:
    // The base SetUp has to run first: it resets the scene manager, which would throw away a
    // catalogue loaded before it.
    void SetUp() override {
        ShellTest::SetUp();
        useContent(VORTHANE_FIXTURES_DIR "/content");
    }
    // Builds the whole timer under an inactive root and activates it last, so that it wakes with
    // its duration, panels and anchors already in place. Changes a test makes to the returned
    // timer come after that wake-up.
    GlobalTimer* makeTimer(float seconds) {
        vp::SceneObject* root = vp::engine().createObject("GlobalTimer", nullptr, false);
        auto* timer = root->addComponent<GlobalTimer>();
        timer->maxGlobalTimer = seconds;
        timer->secretModeIndex = 1;
        vp::SceneObject* display = vp::engine().createObject("TimerImage", root);
        timer->TimerImage = display->addComponent<vp::Image>();
        display->addComponent<vp::UIRect>()->anchoredPosition = {0, -150};
        timer->TimerText = vp::engine().createObject("TimerText", display)->addComponent<vp::Text>();
        timer->loadingScreen = panel(root, "LoadingScreen");
        timer->modeUnlockedScreen = panel(root, "ModeUnlockedScreen");
        timer->timeText = vp::engine().createObject("TimeText", timer->modeUnlockedScreen.get())->addComponent<vp::Text>();
        timer->IsLoading = true;
        timer->LoadingFiller = vp::engine().createObject("Filler", timer->loadingScreen.get())->addComponent<vp::Image>();
        // The anchor's two positions differ from those of the display, which starts at (0, -150),
        // so the later checks can tell that both the anchored and the local position were copied.
        vp::SceneObject* anchor = vp::engine().createObject("SecondAnchor", root, false);
        anchor->addComponent<vp::UIRect>()->anchoredPosition = {200, -300};
        anchor->transform().setLocalPosition({7, 8, 0});
        // The entry that does not match comes first, so a timer that simply took the first anchor
        // would fail.
        timer->timerImageAnchors = {TimerAnchors{"Elsewhere", root}, TimerAnchors{"Second", anchor}};
        root->setActive(true);
        return timer;
    }
    // Panels start hidden, so a later activeSelf() of true means that the timer showed them.
    static vp::SceneObject* panel(vp::SceneObject* parent, const char* name) {
        vp::SceneObject* o = vp::engine().createObject(name, parent);
        o->setActive(false);
        return o;
    }
};

// 3725 s is 3600 + 120 + 5. After one frame 3724.98 s remain; without the hour that is 124.98 s,
// and the part second is dropped, which gives 02:04. After 64 frames exactly 3724 s are left and
// stored.
TEST_F(GlobalTimerTest, CountsDownInGameTimeAndStoresTheRestEveryFrame) {
    GlobalTimer* timer = makeTimer(3725);  // 1 h 2 min 5 s: the hours are not shown
    frames(1);
    EXPECT_FLOAT_EQ(timer->currentGlobalTimer, 3725 - kDt);
    EXPECT_EQ(timer->TimerText->text, "02:04");
    frames(63);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kGlobalTimerPefs), 3724);

    // With the time scale at 0 a second of frames takes nothing off the countdown, so a paused
    // game does not bring the secret mode closer.
    vp::engine().setTimeScale(0);
    frames(64);
    EXPECT_FLOAT_EQ(timer->currentGlobalTimer, 3724);
    EXPECT_EQ(vp::prefs().getInt(keys::kSecretModeUnlocked), 0);
}

TEST_F(GlobalTimerTest, RunningOutCountsThreeTwoOneInRealTimeThenLoadsTheSecretMode) {
    // An audio source unrelated to the timer. It is found disabled at the unlock, so the timer
    // reaches sources beyond its own objects.
    vp::SceneObject* speaker = vp::engine().createObject("Speaker");
    auto* source = speaker->addComponent<vp::AudioSource>();
    GlobalTimer* timer = makeTimer(0.5f);
    // 32 frames of 1/64 s use up the 0.5 s, and the unlock happens in the very frame that reaches
    // zero.
    frames(32);  // exactly 0 left
    EXPECT_TRUE(timer->modeUnlockedScreen->activeSelf());
    EXPECT_FALSE(timer->TimerImage->object()->activeSelf());
    EXPECT_TRUE(timer->IsTimerStop);
    EXPECT_EQ(vp::prefs().getInt(keys::kSecretModeUnlocked), 1);
    // The stored rest goes back to the full duration, not to 0; the separate unlocked key is what
    // records that the countdown has finished.
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kGlobalTimerPefs), 0.5f);
    EXPECT_FALSE(source->enabled());
    // Game time stands still from here on, so the 3-2-1 steps must run on unscaled time. On scaled
    // time the "3" would stay up for good.
    EXPECT_EQ(vp::engine().time().timeScale, 0);
    EXPECT_EQ(timer->timeText->text, "3");

    frames(64);
    EXPECT_EQ(timer->timeText->text, "2");
    frames(64);
    EXPECT_EQ(timer->timeText->text, "1");
    frames(64);
    EXPECT_EQ(timer->timeText->text, "");
    // 18 frames are 0.281 s, just short of the 0.3 s pause; the two frames that follow make 0.3125
    // s. The pair of checks brackets the moment the panel closes.
    frames(18);
    EXPECT_TRUE(timer->modeUnlockedScreen->activeSelf());
    EXPECT_NE(vp::scenes().activeIndex(), 1);
    frames(2);  // 0.3 s after the "1" has gone
    EXPECT_FALSE(timer->modeUnlockedScreen->activeSelf());
    // The load may already have finished within those two frames, in which case the loading panel
    // is down again, so either state is accepted.
    EXPECT_TRUE(timer->loadingScreen->activeSelf() || vp::scenes().activeIndex() == 1);
    // The frame limit turns a load that never finishes into a failed assertion instead of a hung
    // test.
    for (int i = 0; i < 600 && vp::scenes().activeIndex() != 1; ++i) frames(1);
    ASSERT_EQ(vp::scenes().activeIndex(), 1);
    EXPECT_FALSE(timer->loadingScreen->activeSelf());
    EXPECT_EQ(vp::engine().time().timeScale, 1);
    EXPECT_EQ(timer->LoadingFiller->fill(), 0);
    // A few more frames catch a loader that would write its last progress into the filler after
    // the reset to 0.
    frames(4);
    EXPECT_EQ(timer->LoadingFiller->fill(), 0);

    // From the load on the display stands at the anchor named like the scene (not a second
    // later over the new screen's controls), and the timed call a second on keeps it there.
    EXPECT_EQ(timer->TimerImage->object()->getComponent<vp::UIRect>()->anchoredPosition, vp::Vec2(200, -300));
    frames(64);
    // A count of 0 means the delayed call is no longer pending, so the position checked next is
    // the one it left behind.
    EXPECT_EQ(timer->invokeCount("koiBmathod"), 0);
    EXPECT_EQ(timer->TimerImage->object()->getComponent<vp::UIRect>()->anchoredPosition, vp::Vec2(200, -300));
    EXPECT_EQ(timer->TimerImage->object()->transform().localPosition(), vp::Vec3(7, 8, 0));

    // Once per installation: the next launch does not count again.
    vp::engine().reset();
    GlobalTimer* next = makeTimer(0.5f);
    frames(64);
    EXPECT_TRUE(next->IsTimerStop);
    EXPECT_FALSE(next->TimerImage->object()->activeSelf());
    EXPECT_FALSE(next->modeUnlockedScreen->activeSelf());
}

TEST_F(GlobalTimerTest, SecondGlobalTimerDestroysItself) {
    GlobalTimer* first = makeTimer(100);
    frames(1);
    GlobalTimer* second = makeTimer(5);
    // Taken before the next frame, because the raw pointer to the second timer is of no use once
    // its object has been destroyed.
    vp::Ref<vp::SceneObject> secondObject = second->object();
    frames(1);
    EXPECT_FALSE(secondObject) << "the copy is gone";
    EXPECT_EQ(GlobalTimer::Instance.get(), first);
    // Two frames have passed, so 99.96875 s are left. The copy's shorter 5 s neither replaced the
    // first timer's count nor took extra time off it.
    EXPECT_FLOAT_EQ(first->currentGlobalTimer, 100 - 2 * kDt);
}

TEST_F(GlobalTimerTest, TheLoaderFillFollowsTheLoadsProgressExactly) {
    GlobalTimer* timer = makeTimer(100);
    frames(1);
    timer->RestartGame();  // the secret-mode index, scene 1 of the fixtures
    EXPECT_TRUE(timer->loadingScreen->activeSelf());
    // The filler takes the progress in the frame's update; the load advances at its end.
    std::vector<float> seen;
    for (int i = 0; i < 30 && vp::scenes().activeIndex() != 1; ++i) {
        ASSERT_TRUE(timer->LoaderSync);
        // Read before the frame runs: the update inside frames(1) shows this value, and the load
        // moves on only afterwards. Reading it after the frame would be one step ahead of the
        // filler.
        const float progress = timer->LoaderSync->progress;
        frames(1);
        // In the frame that activates the scene the loader has already put the filler back to 0,
        // so that frame must not be compared or recorded.
        if (vp::scenes().activeIndex() == 1) break;
        EXPECT_FLOAT_EQ(timer->LoadingFiller->fill(), progress) << "frame " << i;
        seen.push_back(timer->LoadingFiller->fill());
    }
    ASSERT_EQ(vp::scenes().activeIndex(), 1);
    ASSERT_FALSE(seen.empty());
    // At least two samples are needed, or the comparison of last against first below would set a
    // value against itself.
    EXPECT_GE(seen.size(), 2u);
    EXPECT_GT(seen.back(), seen.front()) << "the fill grew with the load";
    EXPECT_FALSE(timer->loadingScreen->activeSelf());
    EXPECT_EQ(timer->LoadingFiller->fill(), 0);
}

TEST_F(GlobalTimerTest, ARefusedLoadTakesTheLoadingPanelDown) {
    for (int bad : {2, 3}) {  // malformed, and a file that is not there
        SCOPED_TRACE(bad);
        vp::engine().reset();
        GlobalTimer* timer = makeTimer(100);
        frames(1);
        // Set after makeTimer, which always puts the valid index 1 in place.
        timer->secretModeIndex = bad;
        timer->RestartGame();
        // The panel goes up as soon as the load is asked for, before it is known that the scene
        // cannot be read. The failure therefore has to take it down, or the player would be stuck
        // behind it.
        ASSERT_TRUE(timer->loadingScreen->activeSelf());
        frames(10);
        EXPECT_FALSE(timer->loadingScreen->activeSelf());
        EXPECT_FALSE(timer->LoaderSync);
        EXPECT_EQ(timer->LoadingFiller->fill(), 0);
        EXPECT_EQ(vp::engine().time().timeScale, 1);
    }
}

TEST_F(GlobalTimerTest, TheCountdownGoesOnThroughLaterScenes) {
    ASSERT_TRUE(vp::scenes().loadNow(0));
    GlobalTimer* timer = makeTimer(100);
    frames(64);
    EXPECT_FLOAT_EQ(timer->currentGlobalTimer, 99);
    for (int scene : {1, 0}) {
        vp::scenes().requestLoad(scene);
        // A requested load takes effect at the end of one frame, so each switch costs the
        // countdown one ordinary step of 1/64 s.
        frames(1);
        ASSERT_EQ(vp::scenes().activeIndex(), scene);
    }
    ASSERT_EQ(GlobalTimer::Instance.get(), timer) << "it stays across the loads";
    // 62 frames plus the two spent on the loads make 64, one full second, hence 99 down to 98. The
    // display reads 98 s as 01:38.
    frames(62);
    EXPECT_FLOAT_EQ(timer->currentGlobalTimer, 98);
    EXPECT_FLOAT_EQ(vp::prefs().getFloat(keys::kGlobalTimerPefs), 98);
    EXPECT_EQ(timer->TimerText->text, "01:38");
}

TEST_F(GlobalTimerTest, TheMainGameLoadTakesTheStoryLevelOnlyAfterTheCutScene) {
    struct Case {
        int cutScenePlayed;  // -1: the key was never written
        int scene;
    };
    // Only the exact value 1 leads to scene 5. A missing key, 0 and even 2 all give scene 4, so
    // the value is compared with 1 and not merely tested for being non-zero.
    for (const Case& c : {Case{-1, 4}, Case{0, 4}, Case{1, 5}, Case{2, 4}}) {
        SCOPED_TRACE(c.cutScenePlayed);
        vp::engine().reset();
        vp::prefs().deleteAll();
        if (c.cutScenePlayed >= 0) vp::prefs().setInt(keys::kFirstTimeCutScenePlayed, c.cutScenePlayed);
        GlobalTimer* timer = makeTimer(100);
        timer->LoadMainGamePlay();
        EXPECT_EQ(timer->gamePlayIndex, c.scene);
        ASSERT_TRUE(timer->LoaderSync);
        // The index is read from the pending load and no frame is run, so the scene itself does
        // not have to load here.
        EXPECT_EQ(timer->LoaderSync->index, c.scene);
        EXPECT_TRUE(timer->loadingScreen->activeSelf());
    }
}

TEST_F(GlobalTimerTest, AHeldCountdownWaitsAtZeroAndOpensTheSecretModeOnceReleased) {
    GlobalTimer* timer = makeTimer(0.5f);
    // Holds are counted, not switched: two calls need two releases before the unlock may go ahead.
    timer->holdUnlock();
    timer->holdUnlock();
    // Twice the countdown's length, to show that the time stops at 0 instead of going negative
    // while the unlock is held.
    frames(64);
    EXPECT_EQ(timer->currentGlobalTimer, 0);
    EXPECT_EQ(timer->TimerText->text, "00:00");
    EXPECT_FALSE(timer->modeUnlockedScreen->activeSelf());
    EXPECT_EQ(vp::prefs().getInt(keys::kSecretModeUnlocked), 0);
    EXPECT_EQ(vp::engine().time().timeScale, 1);
    timer->releaseUnlock();
    frames(4);
    EXPECT_FALSE(timer->modeUnlockedScreen->activeSelf()) << "one hold is still taken";
    timer->releaseUnlock();
    // The release opens nothing by itself; the next frame's update sees 0 left with no holds and
    // starts the unlock.
    frames(1);
    EXPECT_TRUE(timer->modeUnlockedScreen->activeSelf());
    EXPECT_EQ(vp::prefs().getInt(keys::kSecretModeUnlocked), 1);
    EXPECT_EQ(vp::engine().time().timeScale, 0);
}

// --- Loading screen ---

TEST_F(ShellTest, TheLoadingBarSlidesIntoItsTrackOnScreenThenTheNextSceneLoads) {
    useContent(VORTHANE_FIXTURES_DIR "/content");
    ASSERT_TRUE(vp::scenes().loadNow(0));
    vp::SceneObject* canvas = vp::engine().createObject("Canvas");
    canvas->addComponent<vp::Canvas>();
    vp::SceneObject* track = vp::engine().createObject("Bar", canvas);
    track->addComponent<vp::UIRect>()->sizeDelta = {1100, 48};
    vp::SceneObject* filler = vp::engine().createObject("LoadingFiller", track);
    auto* fillRect = filler->addComponent<vp::UIRect>();
    // The filler is as wide as its track and a child of it, so an x of -1100 puts it one full
    // width to the left and 0 fills the track exactly.
    fillRect->sizeDelta = {1100, 48};
    fillRect->anchoredPosition = {-1100, 0};
    vp::SceneObject* screen = vp::engine().createObject("Loading", canvas, false);
    auto* loading = screen->addComponent<Loading>();
    loading->loadingFiller = filler->addComponent<vp::Image>();
    loading->tempDelay = true;
    loading->TimeDelay = 0.5f;
    screen->setActive(true);

    const float trackLeft = vp::UIRect::rectOf(track).min.x;
    float expected = -1100;
    float lastLeft = vp::UIRect::rectOf(filler).min.x;
    // The 0.5 s delay is 32 frames, so 31 frames cover the slide while the loading scene is still
    // certain to be up.
    for (int i = 0; i < 31; ++i) {
        frames(1);
        // Each frame closes 1.5/64 of the remaining distance, so the bar slows as it nears 0: the
        // first step goes from -1100 to about -1074.2. It approaches the track without reaching it
        // within the delay.
        expected += (0 - expected) * static_cast<float>(kDt * 1.5);
        EXPECT_FLOAT_EQ(fillRect->anchoredPosition.x, expected) << "frame " << i;
        // Measured as the final rectangle, not the anchored position, so a value that changes
        // without moving the drawn bar would still fail.
        const float left = vp::UIRect::rectOf(filler).min.x;
        EXPECT_GT(left, lastLeft) << "the bar on the screen moves, frame " << i;
        lastLeft = left;
    }
    EXPECT_LT(lastLeft, trackLeft) << "not home yet";
    EXPECT_NE(vp::scenes().activeIndex(), 1);
    frames(1);  // the delay is over: the next scene loads
    for (int i = 0; i < 30 && vp::scenes().activeIndex() != 1; ++i) frames(1);
    EXPECT_EQ(vp::scenes().activeIndex(), 1);
}

// --- Mode selection ---

struct LockCase {
    const char* name;
    const char* secretBound;  // served remotely; nullptr keeps the default 5
    int levels;
    bool secretLocked;
    const char* secretText;
    bool unlockEffect;
};

class ModeLockTest : public ShellTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ModeLockTest, LocksAgainstTheRemoteBoundAndCelebratesOnIt) {
    const LockCase& c = GetParam();
    // Both values are served before the RemoteValues component exists, so they are already there
    // when it wakes.
    if (c.secretBound) vp::sdk::remoteConfig().serve(RemoteValues::SecretModeKey, c.secretBound);
    // Puts the arcade bound far above the 0 to 6 levels used in the cases, so the unlock effect
    // counted below belongs to the secret mode alone.
    vp::sdk::remoteConfig().serve(RemoteValues::ArcadeModeKey, "99");
    vp::prefs().setInt(keys::kLevels, c.levels);
    vp::engine().createObject("Remote")->addComponent<RemoteValues>();

    vp::SceneObject* screen = vp::engine().createObject("ModeSelection", nullptr, false);
    auto* script = screen->addComponent<ModeSelectionScript>();
    script->SecretModeLockObject = vp::engine().createObject("SecretLock", screen);
    script->SecretModeButton = vp::engine().createObject("SecretButton", screen)->addComponent<vp::Button>();
    script->SecretModeInfo = vp::engine().createObject("SecretInfo", screen)->addComponent<vp::Text>();
    auto* particles = vp::engine().createObject("Particles1", screen)->addComponent<vp::ParticleEffect>();
    // With play-on-awake off for the particles, and for the sound below, either one plays only if
    // the script starts it.
    particles->playOnAwake = false;
    script->Particles1 = particles;
    auto* sound = vp::engine().createObject("UnlockSound", screen)->addComponent<vp::AudioSource>();
    sound->playOnAwake = false;
    script->UnlockSound = sound;
    // The catalogue has to be loaded before the unlock clip can be fetched by name.
    useContent(VORTHANE_CONTENT_DIR);
    script->UnlockSoundClip = static_cast<vp::AudioClip*>(
        vp::resources().loadAsset(*vp::registry().find("AudioClip"), "unlock"));
    screen->setActive(true);
    frames(1);

    EXPECT_EQ(ModeSelectionScript::levelNumber, c.levels);
    EXPECT_EQ(script->SecretModeLockObject->activeSelf(), c.secretLocked);
    EXPECT_EQ(script->SecretModeButton->interactable, !c.secretLocked);
    EXPECT_EQ(script->SecretModeInfo->text, c.secretText);
    EXPECT_EQ(particles->isPlaying(), c.unlockEffect);
    EXPECT_EQ(vp::audio().playCount("unlock"), c.unlockEffect ? 1 : 0);
}

// The mode is locked while levels are below the bound, celebrates when they are equal and stays
// quiet beyond it. With the default bound of 5, level 5 plays the effect and level 6 does not;
// with a bound of 0, a fresh install at level 0 already counts as equal.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ModeLockTest,
    ::testing::Values(
        LockCase{"DefaultBoundLocksAFreshInstall", nullptr, 0, true, "Complete 5 Levels From Story Mode To Unlock", false},
        LockCase{"BoundZeroOpensFromTheFirstLaunch", "0", 0, false, "", true},
        LockCase{"BoundOneStillReadsLevels", "1", 0, true, "Complete 1 Levels From Story Mode To Unlock", false},
        LockCase{"SittingOnTheBoundReplaysTheEffect", nullptr, 5, false, "", true},
        LockCase{"PastTheBoundIsQuiet", nullptr, 6, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ModeButtonsWithoutTheContentPackStayAndStoreNothing) {
    useContent(VORTHANE_CONTENT_DIR);
    vp::SceneObject* screen = vp::engine().createObject("ModeSelection");
    auto* script = screen->addComponent<ModeSelectionScript>();
    // A known starting value, so that a button which stored its mode before checking for the pack
    // would be noticed.
    vp::prefs().setInt(keys::kMode, 0);
    script->SecretModeBtn();
    script->ArcadeModeBtn();
    EXPECT_FALSE(vp::scenes().loading());
    EXPECT_EQ(vp::prefs().getInt(keys::kMode), 0);

    // The same button works once the flag is up, which shows that the flag and not missing wiring
    // held it back. No frame is run, so the load is still pending when it is checked.
    ConstantValues::AssetBundleLoaded = true;
    script->ArcadeModeBtn();
    EXPECT_TRUE(vp::scenes().loading());
    EXPECT_EQ(vp::prefs().getInt(keys::kMode), 2);
}

// --- Consent ---

TEST_F(ShellTest, EarlierConsentWithoutAnAdsManagerStillLeavesForLoadingAfterElevenSeconds) {
    useContent(VORTHANE_CONTENT_DIR);
    vp::prefs().setInt(keys::kUserConsent, 1);
    vp::SceneObject* consent = vp::engine().createObject("Consent");
    vp::SceneObject* panel = vp::engine().createObject("ConsentPanel", consent);
    // Nothing here hands the panel to the component, yet it is hidden after one frame because
    // consent is already stored.
    auto* screen = consent->addComponent<UserConsent>();
    frames(1);
    EXPECT_FALSE(panel->activeSelf());

    // Together with the frame above this makes 703 frames, one short of the 704 that are 11 s. The
    // two frames further down cross that mark and let the load take effect.
    frames(11 * 64 - 2);
    EXPECT_NE(vp::scenes().activeIndex(), 1);
    screen->Ok();  // a late press changes nothing
    frames(2);
    EXPECT_EQ(vp::scenes().activeIndex(), 1);
    EXPECT_EQ(vp::prefs().getInt(keys::kUserConsent), 1);
}

TEST_F(ShellTest, ThePrivacyButtonOpensOnlyAWebAddressFromTheSettings) {
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's settings file.
    const auto file = std::filesystem::path(::testing::TempDir()) / ("shell_privacy_" + std::to_string(getpid()) + ".json");
    auto* consent = vp::engine().createObject("Consent")->addComponent<UserConsent>();
    struct Case {
        const char* json;  // the address as a JSON string
        bool opens;
    };
    // Only the plain https address may open. In the last case the raw string keeps \n as two
    // characters, which the JSON reader turns into a real line break, imitating a forged log line.
    // The javascript case needs the x delimiter because its text contains a bracket followed by a
    // quote, which would end a plain raw string early.
    for (const Case& c : {Case{R"("https://example.com/privacy")", true}, Case{R"("file:///etc/passwd")", false},
                          Case{R"x("javascript:alert(1)")x", false},
                          Case{R"("https://example.com/\n[info] Browser opened https://forged")", false}}) {
        SCOPED_TRACE(c.json);
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the settings are read back.
        std::ofstream(file) << "{\"privacyPolicyUrl\": " << c.json << "}";
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::settings::load(file.string()));
        vp::sdk::browser().reset();
        // Cleared after the load, so the lines examined below are those written by the button
        // press.
        vp::log::clearRecord();
        consent->PrivacyPolicy();
        vp::log::setOutputEnabled(true);
        EXPECT_EQ(vp::sdk::browser().openCount(), c.opens ? 1 : 0);
        for (const std::string& line : vp::log::lines())
            EXPECT_EQ(line.find('\n'), std::string::npos) << "a line break in the address reached the log raw";
    }
    // The settings are process-wide and clean() does not reset them, so the last address would
    // otherwise stay in force for later tests.
    vp::settings::resetToDefaults();
    std::filesystem::remove(file);
}

// --- Two launches of the program ---

// Runs the program headless on `dataDir` with `script`; returns its exit status and output.
int runProgram(const std::filesystem::path& dataDir, const std::string& script, std::string& output, bool fresh) {
    // The script sits beside the data folder, not inside it, so clearing the data for a fresh
    // start cannot remove it.
    const std::filesystem::path scriptFile = dataDir.parent_path() / (dataDir.filename().string() + ".vps");
    std::ofstream(scriptFile) << script;
    // A fixed seed and clock make both launches repeatable. The paths are quoted in case they
    // contain spaces, and error output is dropped so that only standard output is collected.
    std::string command = std::string("\"") + VORTHANE_BINARY + "\" --headless --seed 7 --clock 2026-03-15T10:00:00Z" +
                          " --data-dir \"" + dataDir.string() + "\"" + (fresh ? " --fresh-data" : "") +
                          " --script \"" + scriptFile.string() + "\" 2>/dev/null";
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose gives a wait status, not the exit code itself, so it has to be unpacked before it can
    // be compared with 0.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A plain TEST without the fixture: the state under test lives in the data folder and in separate
// processes, not in this process's engine.
TEST(ShellRelaunchTest, TheSameDataFolderLaunchedTwiceKeepsConsentLevelsAndCash) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("vorthane-relaunch-" + std::to_string(::getpid()));
    // Clears what an interrupted earlier run with the same process id may have left, since old
    // data would spoil the first launch.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const std::filesystem::path data = base / "data";
    std::string out;

    // The first launch starts with fresh data, accepts the consent panel and stores 3 levels and
    // 450 cash for the second one to find.
    ASSERT_EQ(runProgram(data,
                         "frames 2\n"
                         "expect active Consent/ConsentPanel == true\n"
                         "click Consent/ConsentPanel/Box/OkButton\n"
                         "frames 2\n"
                         "expect store get UserConsent == 1\n"
                         "store set Levels int 3\n"
                         "store set Cash int 450\n",
                         out, true),
              0)
        << out;
    // The same folder without the fresh-data switch. The panel must stay hidden and no accept
    // event may be sent, because consent is read back from the store and not given again.
    ASSERT_EQ(runProgram(data,
                         "frames 2\n"
                         "expect active Consent/ConsentPanel == false\n"
                         "expect active Consent/Splash == true\n"
                         "expect event UserConsentAccept == false\n"
                         "expect store get Levels == 3\n"
                         "expect store get Cash == 450\n"
                         "run 8.2\n"
                         "expect ad showing == appOpen\n"
                         "ads close\n"
                         "load 4\n"
                         "expect get LevelSelection.levelNumber == 3\n",
                         out, false),
              0)
        << out;
    // The second script has exactly seven expect lines. Matching the count catches a run that ends
    // early with status 0 without reaching them all, so the number must change whenever an expect
    // is added or removed.
    EXPECT_NE(out.find("7 passed, 0 failed"), std::string::npos) << out;
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace vorthane
