// The arcade mode's screens on scene 8 as the game ships it: the ladder's display and stage
// buttons, the stage panels' bookkeeping, the fighter selection's cursors, markers and touch way,
// and the cash offer's refresh of the fight screens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/rewarded_inter_panel.h"
#include "fight/character_sprite.h"
#include "fight/default_character_selection_screen.h"
#include "fight/fight_firebase_events.h"
#include "fight/fight_ads_calling.h"
#include "fight/fight_level_selection.h"
#include "fight/gui_controls_interface.h"
#include "fight/story_mode_video_screen.h"
#include "fight/video_intro_screen.h"
#include "fight/video_screen_setup.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/fight_manager.h"
#include "platform/fighting/menu_navigation.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "services/ads_manager_wrapper.h"
#include "services/bundles_retriever.h"
#include "shell/constant_values.h"
#include "shell/progress_keys.h"

namespace vorthane {
namespace {

using vp::fighting::FightManager;
using vp::fighting::InputBits;
namespace in = vp::fighting::input;

// Drives the arcade scene from the game's real content and checks what its screens show, save and
// report. A test usually writes the saved values first, then loads the scene with openArcade(),
// moves between screens through the fight manager and runs frames until delays have passed. Input
// reaches the selection either as control bits handed to its fixed update or as keys and touches
// through the input model. Objects are found by their path in the scene, so renaming one there
// breaks these tests. Preferences, audio, services and input are process-wide and are wiped around
// each test.
constexpr double kDt = 1.0 / 50;
// Most screens are looked up below this root. The intro and the story video are found without it,
// because they stand at the scene's root while shown.
const std::string R = "ArcadeModeRoot/";

class FightScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleaning comes before the content is set up, because it also resets the scene manager
        // and the resources that the next lines fill.
        clean();
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::scenes().init(VORTHANE_CONTENT_DIR));
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
        vp::engine().addSystem(vp::Phase::EndOfFrame, "fight_test.scenes", [] { vp::scenes().endOfFrame(); });
    }
    void TearDown() override {
        clean();
        vp::engine().removeSystem("fight_test.scenes");
        vp::log::setOutputEnabled(true);
    }
    static void clean() {
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::audio().reset();
        vp::sdk::resetAll();
        vp::input().reset();
        // This static pointer is not part of any system reset above, so it is cleared by hand;
        // otherwise the next test would not start without an Instance.
        fightFirebaseEvents::Instance = nullptr;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) vp::engine().frame(kDt);
    }
    // Rounds to whole frames of 0.02 s: 2.9 s is 145 frames and 0.2 s is 10.
    static void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
    // Scene 8 with the game's services, after its first frames.
    void openArcade() {
        // The services are created before the scene so that its objects find them when they start.
        // Without the template the scene is opened alone.
        if (vp::SceneObject* services = vp::resources().loadTemplate("Services")) vp::engine().instantiate(*services);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(vp::scenes().loadNow(8));
        frames(2);
        manager = FightManager::Instance.get();
        ASSERT_NE(manager, nullptr);
    }
    static vp::SceneObject* at(const std::string& path) { return vp::engine().findByPath(R + path); }
    FightLevelSelection* ladder() { return at("StageSelect")->getComponent<FightLevelSelection>(); }
    DefaultCharacterSelectionScreen* selection() {
        return at("CharacterSelect")->getComponent<DefaultCharacterSelectionScreen>();
    }
    // The ladder shown once, with `count` placeholder stages in its slots.
    void openLadder(int count = FightLevelSelection::kSlots) {
        // The ladder is opened and given a frame before its slots are filled, so the placeholders
        // are put in after its first showing. Plain objects are enough, since the tests only
        // compare which one was chosen.
        manager->openStageSelection();
        frames(1);
        for (int i = 0; i < count; ++i) {
            vp::SceneObject* stage = vp::engine().createObject("FakeStage" + std::to_string(i));
            ladder()->Stages[i] = stage;
        }
    }
    bool open(int slot) {
        vp::SceneObject* button = at("StageSelect/Ladder/Slots/Stage" + std::to_string(slot));
        // A slot counts as open when its button takes presses; the lock and open pictures are
        // checked separately.
        return button->getComponent<vp::Button>()->interactable;
    }
    bool marked(int slot) { return at("StageSelect/Ladder/Slots/Stage" + std::to_string(slot) + "/Current")->activeSelf(); }
    static bool logged(const std::string& event) {
        for (const std::string& e : vp::sdk::analytics().events())
            if (e == event) return true;
        return false;
    }
    // Hands the selection one physics step of player 1's controls (`before` the step before).
    void step(InputBits before, InputBits now, InputBits before2 = 0, InputBits now2 = 0) {
        // The selection gets both the earlier and the current bits of each player and works out
        // for itself what has just gone down.
        selection()->DoFixedUpdate(before, now, before2, now2);
    }
    // The step before is always empty here, so calling this twice with the same bits gives two
    // separate presses.
    void press(InputBits bits) { step(0, bits); }
    // The battle's start panel opens (as at a battle start).
    void startPanel() {
        // The HUD has to be active as well, since a child under an inactive parent does not become
        // active in the scene.
        at("BattleHud")->setActive(true);
        at("BattleHud/StartPanel")->setActive(true);
    }
    bool hidden(const char* marker) {
        return at("CharacterSelect/SelectCanvas/Grid/" + std::string(marker))->getComponent<vp::Animator>()->getBool("IsHidden");
    }

    // Null until openArcade() has run.
    FightManager* manager = nullptr;
};

TEST_F(FightScreensTest, TheLadderOpensTheFirstTotalLevelsStagesAndMarksTheCurrentOne) {
    struct Case {
        int total, current;  // -1: absent from the store
        int open;            // slots that take presses
        int mark;            // the marked slot, -1 none
    };
    // With nothing saved, one stage is open and slot 0 is marked. A total of 11 opens just the ten
    // slots there are, and a current stage of 10 has no slot to mark.
    for (const Case c : {Case{-1, -1, 1, 0}, Case{3, 2, 3, 2}, Case{4, 0, 4, 0}, Case{11, 10, 10, -1}}) {
        TearDown();
        SetUp();
        // The values are saved before the scene opens, so the ladder reads them as it would in a
        // returning player's game.
        if (c.total >= 0) vp::prefs().setInt(keys::kTotalLevels, c.total);
        if (c.current >= 0) vp::prefs().setInt(keys::kArcadeLevel, c.current);
        openArcade();
        openLadder();
        for (int i = 0; i < FightLevelSelection::kSlots; ++i) {
            SCOPED_TRACE("total " + std::to_string(c.total) + ", slot " + std::to_string(i));
            EXPECT_EQ(open(i), i < c.open);
            EXPECT_EQ(at("StageSelect/Ladder/Slots/Stage" + std::to_string(i) + "/Lock")->activeSelf(), i >= c.open);
            EXPECT_EQ(at("StageSelect/Ladder/Slots/Stage" + std::to_string(i) + "/Open")->activeSelf(), i < c.open);
            EXPECT_EQ(marked(i), i == c.mark);
        }
    }
}

TEST_F(FightScreensTest, AStageButtonPlaysItsSlotOrSlotZeroAndSavesTheNumberItWasGiven) {
    openArcade();
    openLadder();
    // The last two rows lie outside slots 0 to 9: 12 and -3 both play slot 0, yet 12 and -3 are
    // what is saved.
    for (const auto& [button, slot] : std::vector<std::pair<int, int>>{{5, 5}, {9, 9}, {0, 0}, {12, 0}, {-3, 0}}) {
        SCOPED_TRACE(button);
        // The previous button has moved on to the loading screen, so the ladder is opened again
        // for each row.
        manager->openStageSelection();
        ladder()->LevelSelectionBtn(button);
        EXPECT_EQ(vp::prefs().getInt(keys::kArcadeLevel), button);
        EXPECT_EQ(manager->selectedStage.name, "Bar_new");
        EXPECT_EQ(manager->selectedStage.prefab.get(), ladder()->Stages[slot].get());
        EXPECT_EQ(manager->selectedStage.music.get(), ladder()->AudioClips[slot].get());
        EXPECT_EQ(manager->currentScreen(), manager->loadingScreen.get()) << "a stage button starts at once";
    }
}

TEST_F(FightScreensTest, TheReplayButtonWaitsThreeSecondsAndFightsTheCurrentStageAgain) {
    openArcade();
    openLadder();
    vp::prefs().setInt(keys::kArcadeLevel, 4);
    // The 2 names player 2 as the winner. A defeat leaves the saved stage at 4, which is the stage
    // the replay must pick.
    manager->openResults(2);
    ladder()->SelectBtn();
    // The stage is chosen at once; only the change of screen waits. The two checks below fall at
    // 2.9 s and 3.1 s, either side of the delay.
    EXPECT_EQ(manager->selectedStage.prefab.get(), ladder()->Stages[4].get());
    seconds(2.9);
    EXPECT_NE(manager->currentScreen(), manager->loadingScreen.get());
    seconds(0.2);
    EXPECT_EQ(manager->currentScreen(), manager->loadingScreen.get());
    // Past the last stage the last one is fought again rather than none.
    vp::prefs().setInt(keys::kArcadeLevel, 10);
    ladder()->SelectBtn();
    EXPECT_EQ(manager->selectedStage.prefab.get(), ladder()->Stages[9].get());
}

TEST_F(FightScreensTest, AWinPaysAndOpensTheNextStageOnlyFromTheHighestOpenOne) {
    struct Case {
        int stage, total;
        int savedStage, savedTotal;
    };
    // The total grows only when the stage won is the last open one, that is total - 1: stage 2 of
    // 3 gives 4, while stage 0 of 4 leaves 4. An absent total counts as 1, so winning stage 0
    // gives 2. Winning the tenth stage saves 10 and 11, values past the last slot.
    for (const Case c : {Case{2, 3, 3, 4}, Case{0, 4, 1, 4}, Case{0, -1, 1, 2}, Case{9, 10, 10, 11}}) {
        TearDown();
        SetUp();
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " of " + std::to_string(c.total));
        vp::prefs().setInt(keys::kArcadeLevel, c.stage);
        if (c.total >= 0) vp::prefs().setInt(keys::kTotalLevels, c.total);
        vp::prefs().setInt(keys::kCash, 50);
        openArcade();
        manager->openResults(1);
        // A win adds 200 to the 50 saved above, and the panel shows the new sum.
        EXPECT_EQ(vp::prefs().getInt(keys::kCash), 250);
        EXPECT_EQ(at("WinPanel/Panel/Cash")->getComponent<vp::Text>()->text, "250");
        EXPECT_EQ(vp::prefs().getInt(keys::kArcadeLevel), c.savedStage);
        EXPECT_EQ(vp::prefs().getInt(keys::kTotalLevels), c.savedTotal);
        // The event carries the number of the stage just fought, although the saved number has
        // already moved on.
        EXPECT_TRUE(logged("ArcadeMode_lvl" + std::to_string(c.stage) + "_Complete"));
    }
}

TEST_F(FightScreensTest, ADefeatShowsNoCashAndSavesNothingAndEachPanelKeepsItsOwnEvents) {
    vp::prefs().setInt(keys::kArcadeLevel, 3);
    vp::prefs().setInt(keys::kCash, 900);
    openArcade();
    startPanel();
    EXPECT_TRUE(logged("ArcadeMode_lvl3_Start"));
    manager->openResults(2);
    // The panel shows 0 although 900 is in store, and the store is left as it was.
    EXPECT_EQ(at("LosePanel/Panel/Cash")->getComponent<vp::Text>()->text, "0");
    EXPECT_TRUE(logged("ArcadeMode_lvl3_Fail"));
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 900);
    EXPECT_EQ(vp::prefs().getInt(keys::kArcadeLevel), 3);
    // The total was never written in this test, so the key must still be absent rather than hold a
    // default.
    EXPECT_FALSE(vp::prefs().hasKey(keys::kTotalLevels));
    frames(1);
    // The start, defeat and victory panels keep their components; the first one is Instance.
    EXPECT_EQ(fightFirebaseEvents::Instance.get(), at("BattleHud/StartPanel")->getComponent<fightFirebaseEvents>());
    // All three panels carry the same component, so a rule of one instance for the whole scene
    // would have removed this one.
    ASSERT_NE(at("LosePanel"), nullptr);
    EXPECT_NE(at("LosePanel")->getComponent<fightFirebaseEvents>(), nullptr);
    // A second copy of one panel goes.
    vp::Ref<vp::SceneObject> copy = vp::engine().instantiate(*at("BattleHud/StartPanel"), at("BattleHud"));
    frames(1);
    // The reference empties when its object is destroyed, so a false value means the copy removed
    // itself within the frame.
    EXPECT_FALSE(copy);
}

TEST_F(FightScreensTest, TheCashOfferRefreshesTheFightScreensCashInArcadeModeOnly) {
    openArcade();
    vp::prefs().setInt(keys::kCash, 200);
    // Opening the start panel gives fightFirebaseEvents its Instance, so in story mode the texts
    // stay as they are because of the mode and not for want of an Instance.
    startPanel();
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    ASSERT_TRUE(ads && ads->RewardPanel);
    vp::Text* cash = at("WinPanel/Panel/Cash")->getComponent<vp::Text>();
    vp::prefs().setInt(keys::kMode, 0);
    // The reward pays 200 in either mode; only the refresh of the texts depends on the mode.
    ads->RewardPanel->Reward();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 400);
    EXPECT_EQ(cash->text, "0") << "in the story the fight screens are left alone";
    vp::prefs().setInt(keys::kMode, 2);
    ads->RewardPanel->Reward();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 600);
    EXPECT_EQ(cash->text, "600");
}

TEST_F(FightScreensTest, TheSelectionOpensWithPlayerTwoOnTheLastFighterAndOneButtonPerImage) {
    openArcade();
    manager->openCharacterSelection();
    DefaultCharacterSelectionScreen* s = selection();
    EXPECT_EQ(s->p1HoverIndex, 0);
    EXPECT_EQ(s->p2HoverIndex, 5) << "999 is clamped to the sixth fighter";
    EXPECT_EQ(s->GetMaxCharacterIndex(), 5);
    // The navigation list holds one entry per fighter image, while the highest index is one less:
    // 6 and 5 here, 4 and 3 after the resize below.
    EXPECT_EQ(s->whiteList().size(), 6u);
    EXPECT_EQ(at("CharacterSelect/SelectCanvas/NameP2")->getComponent<vp::Text>()->text, "Tavik");
    // Fewer images than fighters: only those are set up and join the navigation.
    manager->openMainMenu();
    // The list is cut while the screen is closed; the next opening builds the buttons and the
    // limits from it again.
    s->characters.resize(4);
    manager->openCharacterSelection();
    EXPECT_EQ(s->whiteList().size(), 4u);
    EXPECT_EQ(s->GetMaxCharacterIndex(), 3);
}

TEST_F(FightScreensTest, AgainstTheCpuPlayerOneChoosesBothFightersInTurn) {
    openArcade();
    manager->openCharacterSelection();
    DefaultCharacterSelectionScreen* s = selection();
    press(in::kRight);
    EXPECT_EQ(s->p1HoverIndex, 1);
    press(in::kLightPunch);
    EXPECT_EQ(manager->chosenFighter(1), 1);
    // -1 stands for no choice yet.
    EXPECT_EQ(manager->chosenFighter(2), -1);
    press(in::kLeft);
    EXPECT_EQ(s->p1HoverIndex, 1) << "player 1 has chosen: the cursor steers player 2";
    // Player 2's cursor started on 5, so one step left puts it on 4.
    EXPECT_EQ(s->p2HoverIndex, 4);
    // Cancel takes back player 1's choice; cancel again with nothing chosen goes to the main menu.
    press(in::kHeavyPunch);
    EXPECT_EQ(manager->chosenFighter(1), -1);
    press(in::kHeavyPunch);
    EXPECT_EQ(manager->currentScreen(), manager->mainMenuScreen.get());
    manager->openCharacterSelection();
    // The first press chooses for player 1 and the second for player 2, whose cursor is on 5 again
    // after the reopening.
    press(in::kLightPunch);
    press(in::kLightPunch);
    EXPECT_EQ(manager->chosenFighter(2), 5);
    // With both chosen the screen is marked as closing, and the stages open only after a short
    // delay that ends within 0.7 s.
    EXPECT_TRUE(s->closing());
    seconds(0.7);
    EXPECT_EQ(manager->currentScreen(), manager->stageSelectionScreen.get());
}

TEST_F(FightScreensTest, CursorStepsUpWinsOverRightAndOnlyAMoveSoundsWithEdgesWrapping) {
    openArcade();
    manager->openCharacterSelection();
    DefaultCharacterSelectionScreen* s = selection();
    // Sounds are compared with this count, so anything played while the screen opened does not
    // matter.
    const int before = vp::audio().playCount("tick");
    press(in::kUp | in::kRight);
    EXPECT_EQ(s->p1HoverIndex, 0) << "up replaces right, and the grid has no row above";
    EXPECT_EQ(vp::audio().playCount("tick"), before);
    // Asking for the place the cursor already has is not a move, so the count stays the same.
    s->MoveCursor(1, 0);
    EXPECT_EQ(vp::audio().playCount("tick"), before) << "onto the hovered fighter: no sound";
    press(in::kLeft);
    EXPECT_EQ(s->p1HoverIndex, 5) << "the row wraps";
    EXPECT_EQ(vp::audio().playCount("tick"), before + 1);
    // A direction held over steps moves once.
    step(in::kLeft, in::kLeft);
    EXPECT_EQ(s->p1HoverIndex, 5);
}

TEST_F(FightScreensTest, TwoPlayersOnOneFighterShowTheSharedMarker) {
    openArcade();
    manager->openVersus();
    DefaultCharacterSelectionScreen* s = selection();
    // The markers are animator flags, and a frame passes before they are first read.
    frames(1);
    EXPECT_FALSE(hidden("P1Cursor"));
    EXPECT_FALSE(hidden("P2Cursor"));
    EXPECT_TRUE(hidden("BothCursor"));
    // Each player steers their own cursor: player 2 walks right from the last to the first.
    step(0, 0, 0, in::kRight);
    EXPECT_EQ(s->p2HoverIndex, 0);
    EXPECT_TRUE(hidden("P1Cursor"));
    EXPECT_TRUE(hidden("P2Cursor"));
    EXPECT_FALSE(hidden("BothCursor"));
    // Both confirm in the same step on the same fighter, and both choices count: a fighter may be
    // taken twice.
    step(0, in::kLightPunch, 0, in::kLightPunch);
    EXPECT_EQ(manager->chosenFighter(1), 0);
    EXPECT_EQ(manager->chosenFighter(2), 0);
    EXPECT_TRUE(at("CharacterSelect/SelectCanvas/Grid/BothCursor")->getComponent<vp::Animator>()->getBool("IsSelected"));
}

TEST_F(FightScreensTest, TheTouchWayRemembersTheFighterAndConfirmOpensTheStages) {
    openArcade();
    manager->openCharacterSelection();
    DefaultCharacterSelectionScreen* s = selection();
    at("CharacterSelect/SelectCanvas/Grid/Fighter3")->getComponent<vp::Button>()->click();
    EXPECT_EQ(vp::prefs().getInt(keys::kSelectedCharacter), 3);
    EXPECT_EQ(s->IndexForCharacterSelected, 3);
    EXPECT_TRUE(at("CharacterSelect/SelectSet/Characters/Model3")->activeSelf());
    // Reopening shows model 3 before any tap.
    manager->openMainMenu();
    // Every model is switched off by hand so that the one seen after reopening can only have been
    // shown by the opening itself.
    for (int i = 0; i < 6; ++i) at("CharacterSelect/SelectSet/Characters/Model" + std::to_string(i))->setActive(false);
    manager->openCharacterSelection();
    EXPECT_TRUE(at("CharacterSelect/SelectSet/Characters/Model3")->activeSelf());
    // Confirming uses the remembered number, so no cursor has to be moved first.
    s->DoubleClickFunction();
    EXPECT_EQ(manager->chosenFighter(1), 3);
    EXPECT_EQ(manager->currentScreen(), manager->stageSelectionScreen.get());
    // A remembered fighter off the grid chooses nothing and the screen stays.
    manager->openCharacterSelection();
    // The grid ends at 5, so 7 names no fighter. The result of -1 also shows that the choice of 3
    // made earlier has been dropped.
    vp::prefs().setInt(keys::kSelectedCharacter, 7);
    s->DoubleClickFunction();
    EXPECT_EQ(manager->chosenFighter(1), -1);
    EXPECT_EQ(manager->currentScreen(), manager->characterSelectionScreen.get());
}

// One frame with the input model's snapshot taken first (keys, touches).
void inputFrame() {
    vp::input().beginFrame(static_cast<float>(kDt));
    vp::engine().frame(kDt);
}

TEST_F(FightScreensTest, AFirstFingerLeavesTheIntroEvenWhenKeysMayNotAndAnAddressUsesThePlaceholders) {
    openArcade();
    vp::SceneObject* shown = vp::engine().findByPath("Intro");
    auto* intro = shown ? shown->getComponent<VideoIntroScreen>() : nullptr;
    ASSERT_NE(intro, nullptr) << "the intro stands at the scene's root while shown";
    // The video needs a few frames before it counts as loaded.
    frames(4);
    ASSERT_TRUE(intro->videoLoaded());
    intro->skippable = false;
    vp::input().setKeyState(vp::Key::Space, true);
    inputFrame();
    vp::input().setKeyState(vp::Key::Space, false);
    frames(5);
    EXPECT_TRUE(intro->videoLoaded()) << "not skippable: a key leaves it playing";
    vp::input().touchBegin(0, {640, 360});
    inputFrame();
    // The touch unloads the video at once, while the change to the main menu follows a few frames
    // later.
    EXPECT_FALSE(intro->videoLoaded());
    EXPECT_EQ(manager->currentScreen(), manager->introScreen.get()) << "the main menu comes after the delay";
    frames(3);
    EXPECT_EQ(manager->currentScreen(), manager->mainMenuScreen.get());
    // The finger is lifted so that it cannot dismiss the intro opened next.
    vp::input().touchEnd(0, {640, 360});

    // From an address: the default one is the shipped videos' folder; a missing file ends the
    // intro instead of holding it.
    intro->loadFromUrl = true;
    manager->openIntro();
    frames(4);
    vp::VideoPlayer* player = vp::engine().findByPath("Intro")->getComponent<vp::VideoPlayer>();
    ASSERT_NE(player, nullptr);
    // The player holds the finished address, with the folder placeholder already replaced.
    EXPECT_EQ(player->url, "file://" + vp::resources().contentDir() + "/videos/video.ogv");
    frames(10);
    EXPECT_EQ(manager->currentScreen(), manager->mainMenuScreen.get());
}

TEST(VideoScreens, PlaceholdersAreReplacedInTheirOrder) {
    // The four folders are what %Data%, %Persistent%, %StreamingAssets% and %Temp% become, in that
    // order.
    const video_screens::Folders f{"/game", "/data", "/game/videos", "/tmp"};
    EXPECT_EQ(video_screens::expandPath("file://%StreamingAssets%/video.ogv", f), "file:///game/videos/video.ogv");
    // A placeholder is replaced wherever it occurs: %Data% stands at both ends and both become
    // /game. Text without any placeholder comes back unchanged.
    EXPECT_EQ(video_screens::expandPath("%Data%/a|%Persistent%/b|%Temp%|%Data%", f), "/game/a|/data/b|/tmp|/game");
    EXPECT_EQ(video_screens::expandPath("clip.ogv", f), "clip.ogv");
}

// The story video's shot file plays scene 8 as it ships: every object it names is there, every
// field it sets is a field of the type it names, and once its settings are applied after the
// scene's start (as the video maker does) the two CPUs fight in a standing arena.
TEST_F(FightScreensTest, TheStoryVideosShotFitsTheArcadeScene) {
    // The arenas come with the content pack, delivered as at start-up.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("fight_shot_" + std::to_string(::getpid()));
    // The folder name holds the process id, so test runs side by side do not share it. Removing it
    // first covers leftovers under a reused id.
    std::filesystem::remove_all(dir);
    // Set after SetUp, whose reset of the services comes first.
    vp::sdk::setDataDir(dir.string());
    // These flags are static and clean() does not touch them, so the delivery starts from a known
    // state here and the loaded flag is put back at the end.
    ConstantValues::AssetBundleLoaded = false;
    BundlesRetriever::DownloadStarted = false;
    vp::engine().createObject("BundlesRetriever")->addComponent<BundlesRetriever>();
    // Waits at most 120 frames, 2.4 s of game time, so a delivery that never comes fails the check
    // below instead of hanging.
    for (int i = 0; i < 120 && !ConstantValues::AssetBundleLoaded; ++i) frames(1);
    ASSERT_TRUE(ConstantValues::AssetBundleLoaded);
    openArcade();
    std::ifstream file(std::string(VORTHANE_CONTENT_DIR) + "/videos/story.shot.json");
    ASSERT_TRUE(file);
    const nlohmann::json shot = nlohmann::json::parse(file);
    // The defaults of -1 and false make a missing key fail just like a wrong value.
    ASSERT_EQ(shot.value("scene", -1), 8);
    ASSERT_TRUE(shot.value("setAfterStart", false));
    for (const nlohmann::json& entry : shot.at("set")) {
        const std::string path = entry.at("object").get<std::string>();
        vp::SceneObject* o = vp::engine().findByPath(path);
        ASSERT_NE(o, nullptr) << path;
        // An entry either switches an object on or off or sets one field. The first kind has no
        // type or field to read.
        if (entry.contains("active")) {
            o->setActive(entry["active"].get<bool>());
            continue;
        }
        const std::string typeName = entry.at("type").get<std::string>(), fieldName = entry.at("field").get<std::string>();
        // The component is found by its registered type name, as written in the shot file, and its
        // field by the same reflection data. A misspelt name in the file therefore fails with the
        // name in the message.
        vp::Component* target = nullptr;
        for (vp::Component* c : o->getComponents<vp::Component>())
            if (c->typeInfo() && c->typeInfo()->name == typeName) target = c;
        ASSERT_NE(target, nullptr) << typeName << " on " << path;
        const vp::FieldInfo* field = target->typeInfo()->field(fieldName);
        ASSERT_NE(field, nullptr) << typeName << "." << fieldName;
        const nlohmann::json& v = entry.at("value");
        // Booleans and whole numbers are the kinds of value handled here; a text value would
        // throw.
        const vp::Value value = v.is_boolean() ? vp::Value(v.get<bool>()) : vp::Value(v.get<int64_t>());
        std::string error;
        ASSERT_TRUE(field->type->set(field->in(target), value, error)) << error;
    }
    frames(3);
    for (const nlohmann::json& name : shot.at("follow"))
        EXPECT_NE(vp::engine().find(name.get<std::string>()), nullptr) << name << " is not standing";
    auto* runner = at("Battle")->getComponent<vp::fighting::BattleRunner>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->RoundNumber(), 1);  // a battle under way
    EXPECT_EQ(runner->cpuLevel1, 8);
    int arenas = 0;
    for (int i = 0; i < 10; ++i) arenas += at("ModeStage/Korvex/Stages/Stage" + std::to_string(i))->activeInHierarchy();
    // Exactly one arena may stand. Visibility is counted through the whole chain of parents, so an
    // arena under a hidden parent does not count.
    EXPECT_EQ(arenas, 1);
    ConstantValues::AssetBundleLoaded = false;
    std::filesystem::remove_all(dir);
}

TEST_F(FightScreensTest, AStoryVideoThatMayNotBeSkippedEndsOnlyAtItsLastPicture) {
    openArcade();
    manager->openStory();
    auto* story = vp::engine().findByPath("StoryVideo")->getComponent<StoryModeVideoScreen>();
    ASSERT_NE(story, nullptr);
    story->skippable = false;
    frames(4);
    ASSERT_TRUE(story->videoLoaded());
    vp::input().setKeyState(vp::Key::Space, true);
    inputFrame();
    vp::input().setKeyState(vp::Key::Space, false);
    frames(3);
    EXPECT_TRUE(story->videoLoaded());
    EXPECT_EQ(manager->currentScreen(), manager->storyScreen.get());
    // The length is read from the video itself. The frames run so far come to about 0.16 s, so a
    // length above one second proves the key press fell well before the end.
    const double length = story->player()->length();
    ASSERT_GT(length, 1.0);
    seconds(length + 0.5);
    EXPECT_FALSE(story->videoLoaded());
    EXPECT_EQ(manager->currentScreen(), manager->characterSelectionScreen.get());
}

TEST_F(FightScreensTest, APanelWithBannerAndRectangleShowsBothInTurnAndTakesTheRectangleDownWhenItCloses) {
    openArcade();
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    ASSERT_NE(ads, nullptr);
    ads->initialize(true);
    seconds(2.5);
    ASSERT_TRUE(ads->InitSucceded);
    // Created inactive so that both banner flags are set before the component is enabled and
    // starts its sequence.
    vp::SceneObject* panel = vp::engine().createObject("Panel", nullptr, false);
    auto* calling = panel->addComponent<FightAdsCalling>();
    calling->AdBanner = calling->RectBanner = true;
    panel->setActive(true);
    seconds(0.4);
    EXPECT_EQ(vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::RectBanner), nullptr) << "half a second first";
    // By now 2.4 s have passed since the panel opened, enough for the half-second wait and for
    // both banners to have had their turn.
    seconds(2);
    auto rect = vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::RectBanner);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->position(), kBannerTopLeft);
    EXPECT_EQ(rect->size(), kMediumRectangle);
    EXPECT_EQ(vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::Banner), nullptr) << "the rectangle hides the banner";
    panel->setActive(false);
    seconds(2);
    // Closing the panel must undo both effects: the rectangle goes and the banner it hid returns
    // at the top.
    EXPECT_EQ(vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::RectBanner), nullptr);
    auto top = vp::sdk::adNetwork().visibleBanner(vp::sdk::AdFormat::Banner);
    ASSERT_NE(top, nullptr) << "closing the panel brings the top banner back";
    EXPECT_EQ(top->position(), kBannerTop);
}

TEST_F(FightScreensTest, TheTestControllerHoldsDirectionsAndPressesItsTwoButtons) {
    vp::SceneObject* o = vp::engine().createObject("Pad");
    auto* pad = o->addComponent<GUIControlsInterface>();
    using Ref = vp::fighting::InputReference;
    // The screen is 720 high: a finger on "R" (200, 360 from the top-left) and one going down on "B1".
    vp::input().touchBegin(1, {215, 720 - 375});
    vp::input().touchBegin(2, {455, 720 - 375});
    inputFrame();
    EXPECT_EQ(pad->hAxis, 1);
    EXPECT_EQ(pad->vAxis, 0);
    EXPECT_TRUE(pad->b1);
    EXPECT_FALSE(pad->b2);
    // Button 4 reads b1 and button 5 reads b2; the axes come from the held directions.
    EXPECT_TRUE(pad->ReadInput({Ref::Kind::Button, 4}).button);
    EXPECT_FALSE(pad->ReadInput({Ref::Kind::Button, 5}).button);
    EXPECT_EQ(pad->ReadInput({Ref::Kind::HorizontalAxis, 0}).axis, 1);
    EXPECT_TRUE(pad->ReadInput({Ref::Kind::Button, 0}).empty()) << "other buttons give the empty event";
    EXPECT_EQ(pad->readBits(), in::kRight | in::kSpecial);
    // Held on: the press button counts once, the direction stays.
    vp::input().touchMove(2, {456, 720 - 375});
    inputFrame();
    EXPECT_FALSE(pad->b1);
    EXPECT_EQ(pad->hAxis, 1);
    vp::input().touchEnd(1, {215, 720 - 375});
    vp::input().touchEnd(2, {456, 720 - 375});
    inputFrame();
    EXPECT_EQ(pad->hAxis, 0);
}

TEST(MenuNavigation, ControlsCountWhenTheyGoDown) {
    using vp::fighting::readMenuMove;
    // Left is down in both steps, so it still gives a direction of -1 but no press; up and the
    // light punch are new and count.
    const auto m = readMenuMove(in::kLeft, in::kLeft | in::kUp | in::kLightPunch);
    EXPECT_EQ(m.horizontal, -1);
    EXPECT_FALSE(m.horizontalPressed) << "held from the step before";
    EXPECT_TRUE(m.verticalPressed);
    EXPECT_EQ(m.vertical, 1);
    EXPECT_TRUE(m.confirm);
    EXPECT_FALSE(m.cancel);
    // A cancel held from the step before is no new press, so nothing is reported.
    EXPECT_FALSE(readMenuMove(in::kHeavyPunch, in::kHeavyPunch).any());
}


// The screen rectangle (pixels, bottom-left origin) round a box of the world: `centre` at the
// middle of its floor, `half` its half sizes across and deep, `height` tall.
vp::ScreenRect boxOnScreen(const vp::Camera& camera, vp::Vec3 centre, vp::Vec2 half, float height, vp::Vec2 screen) {
    // Starts inside out, so the first corner sets all four sides and later ones can only widen the
    // rectangle.
    vp::ScreenRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (float up : {0.0f, height})
        for (float x : {-half.x, half.x})
            for (float z : {-half.y, half.y}) {
                // All eight corners are projected, because perspective decides which of them ends
                // up outermost. The result runs from 0 to 1 across the view and is scaled to
                // pixels.
                const vp::Vec3 v = camera.worldToViewportPoint(centre + vp::Vec3(x, up, z), screen.x / screen.y);
                r.min = glm::min(r.min, vp::Vec2(v.x * screen.x, v.y * screen.y));
                r.max = glm::max(r.max, vp::Vec2(v.x * screen.x, v.y * screen.y));
            }
    return r;
}

// At every shape the game runs at, the selection shows both fighters on their pads and the hovered
// one on its stand whole on the screen, and "VS" stands clear of all three.
TEST_F(FightScreensTest, TheSelectionShowsItsFightersWholeAndVsOverNoneAtEveryShape) {
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{1280, 720}, Shape{1920, 1080}, Shape{2340, 1080}, Shape{1024, 768}, Shape{800, 1280}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        SetUp();
        // The size is set after SetUp, which resets the input model, and before the scene opens,
        // so the layout is made for this shape from its first frame.
        vp::input().setScreenSize(shape.w, shape.h);
        openArcade();
        manager->openCharacterSelection();
        frames(1);
        const vp::Camera* camera = vp::Camera::main();
        ASSERT_NE(camera, nullptr);
        DefaultCharacterSelectionScreen* s = selection();
        ASSERT_TRUE(s->gameObjectPlayer1.get() && s->gameObjectPlayer2.get());
        const vp::Vec2 screen(static_cast<float>(shape.w), static_cast<float>(shape.h));
        const vp::SceneObject* stand = at("CharacterSelect/SelectSet/Characters");
        // The stand enlarges the fighter on it, so the box for the hovered one grows by the same
        // factor in width and height.
        const float standScale = stand->transform().lossyScale().y;
        // The side fighters (arms raised in their pose) and the hovered one on its stand.
        const std::pair<std::string, vp::ScreenRect> figures[] = {
            {"player 1", boxOnScreen(*camera, s->gameObjectPlayer1->transform().position(), {0.5f, 0.3f}, 2.3f, screen)},
            {"player 2", boxOnScreen(*camera, s->gameObjectPlayer2->transform().position(), {0.5f, 0.3f}, 2.3f, screen)},
            {"hovered", boxOnScreen(*camera, stand->transform().position(), {0.45f * standScale, 0.3f}, 1.9f * standScale, screen)},
        };
        for (const char* pad : {"PadP1", "PadP2"}) {
            const vp::Transform& t = at("CharacterSelect/SelectSet/" + std::string(pad))->transform();
            // A pad is flat, so its height is 0 and only its floor area has to fit on the screen.
            const vp::ScreenRect r = boxOnScreen(*camera, t.position(), {t.lossyScale().x * 0.5f, t.lossyScale().z * 0.5f}, 0.0f, screen);
            EXPECT_TRUE(r.min.x >= 0 && r.max.x <= screen.x && r.min.y >= 0 && r.max.y <= screen.y)
                << pad << " spans x " << r.min.x << ".." << r.max.x << ", y " << r.min.y << ".." << r.max.y;
        }
        const vp::ScreenRect vs = vp::UIRect::rectOf(at("CharacterSelect/SelectCanvas/Versus"));
        for (const auto& [who, r] : figures) {
            EXPECT_TRUE(r.min.x >= 0 && r.max.x <= screen.x && r.min.y >= 0 && r.max.y <= screen.y)
                << who << " spans x " << r.min.x << ".." << r.max.x << ", y " << r.min.y << ".." << r.max.y;
            // Two rectangles overlap only if they do so both across and up. Edges that merely
            // touch do not count.
            const bool covers = vs.min.x < r.max.x && r.min.x < vs.max.x && vs.min.y < r.max.y && r.min.y < vs.max.y;
            EXPECT_FALSE(covers) << "\"VS\" (y " << vs.min.y << ".." << vs.max.y << ") stands over the " << who << " fighter (y " << r.min.y << ".." << r.max.y << ")";
        }
    }
}

}  // namespace
}  // namespace vorthane
