// The main menu's panels and buttons and the garage: browsing, buying, selecting, the level locks.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/browser.h"
#include "platform/ui/text.h"
#include "shell/main_menu.h"
#include "shell/main_menu_handler.h"
#include "shell/progress_keys.h"

namespace vorthane {
namespace {

// Assembles a small garage and a four-panel menu in code, calls their button handlers directly and
// checks the visible objects, the texts and the stored preferences. A test stores cash, ownership
// or the selected vehicle first and then calls garage(), which wires the component, activates it
// and runs one frame so that it starts from those values. The preferences and the engine are
// shared between tests, so clean() runs before and after each one. Status 0 stands for a locked
// vehicle and 1 for an owned one.
class GarageTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // Static and free of fixture state, so a test can also call it between the rounds of a loop.
    static void clean() {
        vp::engine().reset();
        vp::prefs().deleteAll();
    }
    static vp::Ref<vp::SceneObject> made(const std::string& name, vp::SceneObject* parent) {
        return vp::engine().createObject(name, parent);
    }
    MainMenuHandler* garage() {
        // Stays inactive until every reference is set; activating it earlier would start the
        // handler with empty lists and texts.
        vp::SceneObject* root = vp::engine().createObject("Garage", nullptr, false);
        auto* g = root->addComponent<MainMenuHandler>();
        for (int i = 0; i < 7; ++i) {
            g->cars.push_back(made("Car" + std::to_string(i), root));
            // Prices rise by 500 per vehicle: 0 for the first, 500 for vehicle 1 and 3000 for
            // vehicle 6.
            g->CarPrices.push_back(i * 500);
        }
        for (int i = 0; i < 4; ++i) g->locks.push_back(made("Lock" + std::to_string(i), root));
        g->CashText = made("Cash", root)->addComponent<vp::Text>();
        g->CarPricesText = made("Price", root)->addComponent<vp::Text>();
        g->NextBtn = made("Next", root);
        g->PrevBtn = made("Prev", root);
        g->LockImg = made("Padlock", root);
        g->BuyBtn = made("Buy", root);
        g->SelectBtn = made("Select", root);
        // Starts hidden, so finding it active later proves that a refused purchase opened it.
        g->BuyDialogue = vp::engine().createObject("NotEnough", root, false);
        root->setActive(true);
        vp::engine().frame(0.02);
        return g;
    }
    static int shownCar(MainMenuHandler* g) {
        // -1 means no vehicle is shown and -2 more than one, so comparing with an index also
        // checks that the vehicle is shown alone.
        int shown = -1;
        for (size_t i = 0; i < g->cars.size(); ++i)
            if (g->cars[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(GarageTest, BrowsingPastBothEndsWrapsAndTheButtonsShowWhereThereIsSomewhereToGo) {
    MainMenuHandler* g = garage();
    EXPECT_EQ(shownCar(g), 0);
    EXPECT_FALSE(g->PrevBtn->activeSelf());
    EXPECT_TRUE(g->NextBtn->activeSelf());
    EXPECT_TRUE(g->SelectBtn->activeSelf()) << "vehicle 0 is owned from the start";
    // Six steps lead from vehicle 0 to vehicle 6, the last of the seven.
    for (int i = 0; i < 6; ++i) g->NextBtnClicked();
    EXPECT_EQ(shownCar(g), 6);
    EXPECT_FALSE(g->NextBtn->activeSelf());
    EXPECT_TRUE(g->LockImg->activeSelf());
    // The leading space is part of the displayed text, and the comparison is exact.
    EXPECT_EQ(g->CarPricesText->text, " 3000");
    g->NextBtnClicked();  // past the end, as a driver could
    EXPECT_EQ(shownCar(g), 0);
    g->PrevBtnClicked();  // and back before the start
    EXPECT_EQ(shownCar(g), 6);
}

TEST_F(GarageTest, BuyingPaysFromTheStoredCashOwnsWithoutSelectingAndShortCoinsOpenTheDialogue) {
    // One coin short of vehicle 1's price of 500, to test the boundary from below.
    vp::prefs().setInt(keys::kCash, 499);
    MainMenuHandler* g = garage();
    EXPECT_EQ(g->CashText->text, "499");
    g->NextBtnClicked();
    g->BuyFunction();
    EXPECT_TRUE(g->BuyDialogue->activeSelf());
    EXPECT_EQ(vp::prefs().getInt(keys::carStatus(1)), 0);
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 499);

    // Written behind the open garage's back: the purchase succeeds only if it reads the stored
    // cash again and does not rely on the 499 seen at the start.
    vp::prefs().setInt(keys::kCash, 500);  // earned elsewhere after the garage opened
    g->BuyFunction();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 0) << "exactly the price";
    EXPECT_EQ(vp::prefs().getInt(keys::carStatus(1)), 1);
    EXPECT_EQ(g->CashText->text, "0");
    EXPECT_FALSE(g->LockImg->activeSelf());
    EXPECT_TRUE(g->SelectBtn->activeSelf());
    EXPECT_EQ(vp::prefs().getInt(keys::kCar), 0) << "buying does not select";
    g->BuyFunction();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 0) << "an owned vehicle is not paid twice";
    g->SelectBtnClicked();
    EXPECT_EQ(vp::prefs().getInt(keys::kCar), 1);

    // Moves on to vehicle 2, which was never bought, so the selection must stay at 1.
    g->NextBtnClicked();
    g->SelectBtnClicked();  // locked: refused
    EXPECT_EQ(vp::prefs().getInt(keys::kCar), 1);
}

TEST_F(GarageTest, AStatusOtherThanZeroOrOneChangesNothingAndTheStoredCarShowsAtStart) {
    vp::prefs().setInt(keys::kCar, 3);
    vp::prefs().setInt(keys::carStatus(3), 1);
    // Neither locked nor owned. Browsing from owned vehicle 3 to this one must keep the select
    // button and leave the padlock hidden.
    vp::prefs().setInt(keys::carStatus(4), 7);
    MainMenuHandler* g = garage();
    EXPECT_EQ(shownCar(g), 3);
    EXPECT_TRUE(g->SelectBtn->activeSelf());
    g->NextBtnClicked();
    EXPECT_TRUE(g->SelectBtn->activeSelf()) << "status 7 leaves the look as it was";
    EXPECT_FALSE(g->LockImg->activeSelf());
}

TEST_F(GarageTest, TheLevelLocksOpenByTheUnlockedFightStages) {
    // Pairs of stored total and expected open locks. A total of 9 opens 4 because the garage has
    // only four locks.
    for (auto [total, open] : {std::pair{0, 0}, {1, 1}, {3, 3}, {9, 4}}) {
        clean();
        // A total of 0 is not stored, so that round tests the missing key, which opens one lock.
        if (total) vp::prefs().setInt(keys::kTotalLevels, total);
        MainMenuHandler* g = garage();
        int hidden = 0;
        for (const auto& l : g->locks) hidden += l->activeSelf() ? 0 : 1;
        EXPECT_EQ(hidden, total ? open : 1) << "totalLevels " << total << " (absent reads 1)";
    }
}

TEST_F(GarageTest, MenuPanelsShowOneAtATimeAndTheStoreButtonsOpenTheirPages) {
    vp::SceneObject* canvas = vp::engine().createObject("Canvas");
    // The creation order fixes the indexes used below: Home 0, Exit 1, Settings 2, Inventory 3.
    for (const char* n : {"Home", "Exit", "Settings", "Inventory"}) vp::engine().createObject(n, canvas);
    auto* menu = canvas->addComponent<MainMenu>();
    menu->fetchPanels();
    ASSERT_EQ(menu->panels.size(), 4u);
    menu->btnEvents("Settings");
    EXPECT_TRUE(menu->panels[2]->activeSelf());
    EXPECT_FALSE(menu->panels[0]->activeSelf());
    menu->btnEvents("Inventory");
    EXPECT_TRUE(menu->panels[3]->activeSelf());
    EXPECT_FALSE(menu->panels[2]->activeSelf());
    menu->btnEvents("Home");
    EXPECT_TRUE(menu->panels[0]->activeSelf());
    // An unknown name must leave the current panel showing.
    menu->btnEvents("Whatever");
    EXPECT_TRUE(menu->panels[0]->activeSelf());
    // Quitting only raises a request on the engine, so the test can go on and read it.
    menu->btnEvents("Quit");
    EXPECT_TRUE(vp::engine().quitRequested());
}

}  // namespace
}  // namespace vorthane
