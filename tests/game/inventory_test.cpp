// The story inventory shop (free items, buying, equipping, the cards, the video's coins) and the
// prisoner dressed from its choice at level start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/inventory.h"
#include "economy/inventory_button_animation.h"
#include "platform/animation/animator.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/melee_weapon.h"
#include "platform/controller/outfit.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "services/plugins_initialization.h"
#include "shell/progress_keys.h"
#include "story/apply_accessories.h"

namespace vorthane {
namespace {

// Items per category, and also the number of materials, so item i, card i and material i line up.
// The price and name tables in shop() are sized by it.
constexpr int kItems = 3;

// Builds a complete shop in code and reads it back in two ways: through the stored keys and
// through which parts of a card are switched on. Weapons are panel 0, outfits panel 1 and
// accessories panel 2 throughout, and the prisoner tests reuse the same materials and cleanup.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        for (int i = 0; i < kItems; ++i) mats.push_back(vp::Ref<vp::Material>(materialNamed("Mat" + std::to_string(i))));
    }
    void TearDown() override { clean(); }
    static void clean() {
        vp::engine().reset();
        vp::prefs().deleteAll();
        // GiveReward() raises this static flag, and resetting the engine and the preferences does
        // not touch it, so it is lowered here.
        PluginsInitialization::isRewarded = false;
    }
    vp::Material* materialNamed(const std::string& name) {
        // Each material lives in its own allocation, so the pointers handed out stay valid when
        // the vector grows.
        owned.push_back(std::make_unique<vp::Material>());
        owned.back()->name = name;
        return owned.back().get();
    }
    // A card: icon, name, equipped mark, buy element, equip button.
    static void card(vp::SceneObject* panel, int i) {
        vp::SceneObject* c = vp::engine().createObject("Card" + std::to_string(i), panel);
        // The part names are what shown() searches for, so renaming one here breaks every state
        // check.
        for (const char* part : {"Icon", "Name", "Equipped", "Buy", "Equip"}) vp::engine().createObject(part, c);
    }
    // A shop of three items a category priced 0, 100, 250, opened at once unless `open` is false.
    Inventory* shop(bool open = true) {
        // Inactive until the lists, panels and texts are in place, because opening the shop is
        // simply activating this root.
        vp::SceneObject* root = vp::engine().createObject("Shop", nullptr, false);
        auto* lists = root->addComponent<InventoryCategory>();
        preview = vp::engine().createObject("Preview", root);
        // All outfits share this one renderer: wearing another outfit swaps its material, whereas
        // weapons and accessories each have an object to switch on or off.
        preview->addComponent<vp::MeshRenderer>();
        const int prices[kItems] = {0, 100, 250};
        const char* names[3][kItems] = {{"Fist", "Baton", "Bat"}, {"Orange", "Navy", "Red"}, {"None1", "Cap", "Bag"}};
        for (int i = 0; i < kItems; ++i) {
            // The item's name doubles as its ownership key: the tests read getInt("Fist") for
            // ownership, while the equipped keys are built from the index.
            lists->weapons.push_back({names[0][i], i, prices[i], vp::engine().createObject(names[0][i], root), false});
            lists->apperals.push_back({names[1][i], i, prices[i], mats[i], preview, false});
            lists->accessories.push_back({names[2][i], i, prices[i], vp::engine().createObject(names[2][i], root), false});
        }
        auto* inv = root->addComponent<Inventory>();
        inv->inventoryCategory = lists;
        for (int p = 0; p < 3; ++p) {
            vp::SceneObject* panel = vp::engine().createObject("Panel" + std::to_string(p), root);
            // Cards are added in item order, so a card's child index is the item's index.
            for (int i = 0; i < kItems; ++i) card(panel, i);
            inv->Panels.push_back(panel);
        }
        inv->currentCash = vp::engine().createObject("Cash", root)->addComponent<vp::Text>();
        // Starts hidden, so seeing it active later means that a purchase was refused.
        inv->notEnoughCoins = vp::engine().createObject("NotEnough", root, false);
        if (open) root->setActive(true);
        return inv;
    }
    static bool shown(Inventory* inv, int panel, int item, const char* part) {
        vp::Transform* c = inv->Panels[panel]->transform().child(item);
        // activeSelf ignores the parents, so cards on a panel that is currently hidden can still
        // be checked.
        return c->find(part)->object()->activeSelf();
    }
    // Folds three switches into one word. Buy is tested first, so a card that shows it counts as
    // locked whatever else is on; Equipped then wins over Equip, and "?" means that none of the
    // three is shown.
    static std::string state(Inventory* inv, int panel, int item) {
        if (shown(inv, panel, item, "Buy")) return "locked";
        return shown(inv, panel, item, "Equipped") ? "equipped" : shown(inv, panel, item, "Equip") ? "owned" : "?";
    }
    // Declared before mats so that it is destroyed after it: the references go first, then the
    // materials they point to.
    std::vector<std::unique_ptr<vp::Material>> owned;
    std::vector<vp::Ref<vp::Material>> mats;
    vp::SceneObject* preview = nullptr;
};

TEST_F(InventoryTest, FirstOpenOwnsAndEquipsTheFreeItemsAndLocksTheRest) {
    Inventory* inv = shop();
    // Ownership is the int 1 under the item's name; being equipped is a separate string under a
    // key for category and index.
    for (const char* free : {"Fist", "Orange", "None1"}) EXPECT_EQ(vp::prefs().getInt(free), 1) << free;
    EXPECT_EQ(vp::prefs().getString(keys::isWeaponEquipped(0)), "Equipped");
    EXPECT_EQ(vp::prefs().getString(keys::isApperalEquipped(0)), "Equipped");
    EXPECT_EQ(vp::prefs().getString(keys::isAccessoriesEquipped(0)), "Equipped");
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(state(inv, p, 0), "equipped");
        EXPECT_EQ(state(inv, p, 1), "locked");
        EXPECT_EQ(state(inv, p, 2), "locked");
    }
    EXPECT_TRUE(inv->Panels[0]->activeSelf());
    EXPECT_FALSE(inv->Panels[1]->activeSelf());
    // The free outfit is put on the preview at opening, without any click.
    EXPECT_EQ(preview->getComponent<vp::MeshRenderer>()->sharedMaterial.get(), mats[0].get());
    EXPECT_EQ(inv->currentCash->text, "0");
}

TEST_F(InventoryTest, AnEarlierChoiceSurvivesTheNextOpen) {
    vp::prefs().setInt("Fist", 1);
    vp::prefs().setInt("Bat", 1);
    // The free weapon is owned but was taken off earlier. Opening must respect that: equipping
    // item 0 again would undo the player's choice of item 2.
    vp::prefs().setString(keys::isWeaponEquipped(0), "UnEquipped");
    vp::prefs().setString(keys::isWeaponEquipped(2), "Equipped");
    Inventory* inv = shop();
    EXPECT_EQ(state(inv, 0, 0), "owned");
    EXPECT_EQ(state(inv, 0, 2), "equipped");
    EXPECT_TRUE(inv->inventoryCategory->weapons[2].objt->activeSelf());
    EXPECT_FALSE(inv->inventoryCategory->weapons[0].objt->activeSelf());
}

// One row of the purchase table. The amounts hold per category, because the cash is set afresh
// before each of the three purchases.
struct BuyCase {
    const char* name;
    int cash;
    bool bought;
    int cashAfter;
};

// Adds the row parameter to the shop fixture, so the shop is rebuilt from empty preferences for
// each row.
class InventoryBuyTest : public InventoryTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(InventoryBuyTest, EveryCategoryPaysFromTheStoredCashOrNothingHappens) {
    const BuyCase& c = GetParam();
    Inventory* inv = shop();
    // Member pointers let one loop drive all three categories. The order must match the panels,
    // since p also serves as the panel index; the string is item 1's ownership key.
    const std::vector<std::pair<void (Inventory::*)(int), const char*>> buys = {
        {&Inventory::buyWeapon, "Baton"}, {&Inventory::buyApperal, "Navy"}, {&Inventory::buyAccessories, "Cap"}};
    for (size_t p = 0; p < buys.size(); ++p) {
        vp::prefs().setInt(keys::kCash, c.cash);  // read at the moment of paying, not when opened
        (inv->*buys[p].first)(1);
        EXPECT_EQ(vp::prefs().getInt(keys::kCash), c.cashAfter) << buys[p].second;
        EXPECT_EQ(vp::prefs().getInt(buys[p].second), c.bought ? 1 : 0) << buys[p].second;
        EXPECT_EQ(state(inv, static_cast<int>(p), 1), c.bought ? "equipped" : "locked");
        // A purchase also equips, which takes the mark off the free item; a refused one leaves
        // that item equipped.
        EXPECT_EQ(state(inv, static_cast<int>(p), 0), c.bought ? "owned" : "equipped");
        // In a refused row the message appears at the first attempt and is still up after the
        // other two.
        EXPECT_EQ(inv->notEnoughCoins->activeSelf(), !c.bought);
    }
    if (c.bought) {
        // Still Navy after the accessory purchase that followed, so buying in one category leaves
        // the others' looks alone.
        EXPECT_EQ(preview->getComponent<vp::MeshRenderer>()->sharedMaterial.get(), mats[1].get());
    }
}

// The price is 100, so 100 and 99 sit on either side of the limit and show that the exact amount
// is enough; 1000 - 100 = 900 shows that the change is kept. The last argument turns the row's
// name into part of the test name, so it must stay a plain identifier.
INSTANTIATE_TEST_SUITE_P(Cash, InventoryBuyTest,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 100, true, 0},
                                           BuyCase{"OneCoinShort", 99, false, 99},
                                           BuyCase{"Plenty", 1000, true, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryTest, EquippingASecondItemUnequipsTheFirstAndOnlyOwnedItemsEquip) {
    vp::prefs().setInt(keys::kCash, 1000);
    Inventory* inv = shop();
    inv->buyAccessories(1);
    inv->buyAccessories(2);
    // The replaced item's key is rewritten as "UnEquipped", not removed, so a later opening can
    // tell a deliberate choice from a first visit.
    EXPECT_EQ(vp::prefs().getString(keys::isAccessoriesEquipped(1)), "UnEquipped");
    EXPECT_EQ(vp::prefs().getString(keys::isAccessoriesEquipped(2)), "Equipped");
    EXPECT_FALSE(inv->inventoryCategory->accessories[1].objt->activeSelf());
    EXPECT_TRUE(inv->inventoryCategory->accessories[2].objt->activeSelf());
    // Going back to an owned item needs no payment; the final balance below confirms it.
    inv->setAccessoriesEquipped(0);
    EXPECT_EQ(state(inv, 2, 0), "equipped");
    EXPECT_EQ(state(inv, 2, 2), "owned");

    inv->setWeaponEquipped(2);  // never bought
    EXPECT_EQ(vp::prefs().getString(keys::isWeaponEquipped(0)), "Equipped");
    EXPECT_EQ(vp::prefs().getString(keys::isWeaponEquipped(2)), "");
    inv->buyWeapon(7);  // no such item
    // 1000 - 100 - 250 = 650: the two accessories were paid for, while the refused equip and the
    // index outside 0 to 2 cost nothing.
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 650);
}

// Ownership needs exactly the int 1 and equipping needs exactly the text "Equipped"; a near miss
// is treated as no, without failing.
TEST_F(InventoryTest, ACorruptOwnershipOrEquipKeyReadsAsNeither) {
    vp::prefs().setString("Baton", "1");   // a string where an int belongs
    vp::prefs().setInt("Navy", 2);         // anything but 1
    vp::prefs().setString(keys::isAccessoriesEquipped(0), "equipped");  // not the exact text
    Inventory* inv = shop();
    EXPECT_EQ(state(inv, 0, 1), "locked");
    EXPECT_EQ(state(inv, 1, 1), "locked");
    // Opening grants the free item but leaves its existing equip key alone, even though the value
    // is not recognised, so nothing is worn in this category.
    EXPECT_EQ(state(inv, 2, 0), "owned") << "owned, but its key does not say Equipped";
    EXPECT_FALSE(inv->inventoryCategory->accessories[0].objt->activeSelf());
}

TEST_F(InventoryTest, TheVideoPaysFiftyAndTheCounterCountsUpToIt) {
    vp::prefs().setInt(keys::kCash, 30);
    Inventory* inv = shop();
    vp::engine().frame(0.05);  // its first frame shows the balance again
    EXPECT_EQ(inv->currentCash->text, "30");
    // The stored balance jumps from 30 to 80 at once, and the text catches up over the following
    // frames. Code that needs the real amount must therefore read the preference, not the label.
    inv->GiveReward();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 80);
    EXPECT_TRUE(PluginsInitialization::isRewarded);
    vp::engine().frame(0.05);
    // Strictly between the two balances after one frame, which proves that the number is animated.
    // stoi also fails the test if the label holds something that is not a number.
    const int midway = std::stoi(inv->currentCash->text);
    EXPECT_GT(midway, 30);
    EXPECT_LT(midway, 80);
    // Thirty frames of 0.05 make 1.5 seconds, enough to finish, and the exact match shows that the
    // counter stops at 80 without overshooting.
    for (int i = 0; i < 30; ++i) vp::engine().frame(0.05);
    EXPECT_EQ(inv->currentCash->text, "80");
}

TEST_F(InventoryTest, TheHintAnimatesOnlyPastTheThirdLevel) {
    // The two sides of the limit: a stored 2 leaves the animator off and a stored 3 already turns
    // it on.
    for (int levels : {2, 3}) {
        vp::prefs().setInt(keys::kLevels, levels);
        vp::SceneObject* button = vp::engine().createObject("InventoryButton", nullptr, false);
        auto* animator = button->addComponent<vp::Animator>();
        // Switched off while the button is still inactive, so an enabled animator afterwards can
        // be credited to the component. No frame runs before the check, so the decision falls
        // during activation.
        animator->setEnabled(false);
        button->addComponent<InventoryButtonAnimation>();
        button->setActive(true);
        EXPECT_EQ(animator->enabled(), levels > 2) << levels;
    }
}

// --- The prisoner at level start ---

class ApplyAccessoriesTest : public InventoryTest {
protected:
    // Builds the player inactive and activates it last. The stored choice is applied on
    // activation, so a test must write its equipped keys before calling this.
    ApplyAccessories* prisoner() {
        vp::SceneObject* root = vp::engine().createObject("Player", nullptr, false);
        body = vp::engine().createObject("Body", root);
        body->addComponent<vp::MeshRenderer>();
        hand = vp::engine().createObject("Hand", root);
        auto* melee = root->addComponent<vp::MeleeManager>();
        // Names the child that receives the weapon; the tests expect the bat's parent to become
        // this Hand.
        melee->slotPath = "Hand";
        auto* apply = root->addComponent<ApplyAccessories>();
        apply->skRenderer = body;
        apply->apperalMats = mats;
        apply->meleeManager = melee;
        vp::SceneObject* acc = vp::engine().createObject("Accessories", root);
        // The order follows the shop's item indices, so the equipped key for accessory 1 turns on
        // the second child.
        for (const char* n : {"None", "Cap", "Bag"}) vp::engine().createObject(n, acc);
        apply->accessoriesContainer = acc;
        vp::SceneObject* weapons = vp::engine().createObject("Weapons", root);
        // The fists get no MeleeWeapon component, which is why choosing them leaves the manager
        // with no weapon at all.
        vp::engine().createObject("Fist", weapons);
        for (const char* n : {"Baton", "Bat"}) vp::engine().createObject(n, weapons)->addComponent<vp::MeleeWeapon>();
        apply->weaponContainer = weapons;
        root->setActive(true);
        return apply;
    }
    // Advances in small steps, as a running game would, so that delayed work gets frames to run
    // in. The last step may carry it slightly past the requested time.
    static void seconds(double s) {
        for (double t = 0; t < s; t += 0.05) vp::engine().frame(0.05);
    }
    // Null until prisoner() fills them in; kept so that tests can inspect the renderer and the
    // hand directly.
    vp::SceneObject* body = nullptr;
    vp::SceneObject* hand = nullptr;
};

TEST_F(ApplyAccessoriesTest, TheEquippedOutfitAccessoryAndWeaponAreOnThePrisoner) {
    // Outfit and accessory use different indices, 2 and 1, so a mix-up between the categories'
    // keys would show.
    vp::prefs().setString(keys::isApperalEquipped(2), "Equipped");
    vp::prefs().setString(keys::isAccessoriesEquipped(1), "Equipped");
    vp::prefs().setString(keys::isWeaponEquipped(2), "Equipped");
    ApplyAccessories* apply = prisoner();
    // Checked before any frame has run: outfit and accessory are in place as soon as the player is
    // active.
    EXPECT_EQ(body->getComponent<vp::MeshRenderer>()->sharedMaterial.get(), mats[2].get());
    const auto& acc = apply->accessoriesContainer->transform().children();
    EXPECT_FALSE(acc[0]->object()->activeSelf());
    EXPECT_TRUE(acc[1]->object()->activeSelf());
    EXPECT_FALSE(acc[2]->object()->activeSelf());
    EXPECT_EQ(apply->meleeManager->weapon(), nullptr) << "the weapon comes a second later";
    // Slightly more than the one-second delay, so the check does not depend on the exact frame in
    // which the weapon arrives.
    seconds(1.1);
    ASSERT_NE(apply->meleeManager->weapon(), nullptr);
    EXPECT_EQ(apply->meleeManager->weapon()->object()->name, "Bat");
    EXPECT_EQ(apply->meleeManager->weapon()->object()->transform().parent(), &hand->transform());

    // Back to the fists in the same level: the bat is put away, not dropped in the world.
    vp::prefs().setString(keys::isWeaponEquipped(2), "UnEquipped");
    vp::prefs().setString(keys::isWeaponEquipped(0), "Equipped");
    // Called directly, in place of a level restart, and the hand is empty straight after it:
    // removing a weapon does not wait for the delay that giving one has.
    apply->apply();
    EXPECT_EQ(apply->meleeManager->weapon(), nullptr);
    // The lookup starts from the Weapons container, so it finds the bat because it has moved back
    // there from the hand; staying inactive keeps it out of sight.
    vp::SceneObject* bat = apply->weaponContainer->transform().find("Bat")->object();
    EXPECT_FALSE(bat->activeSelf());
}

TEST_F(ApplyAccessoriesTest, NothingEquippedLeavesNothingShownOnThePrisoner) {
    for (int i = 0; i < kItems; ++i) {
        // Every index is marked explicitly, including the free item 0, so there is no equipped
        // entry left to apply in either category.
        vp::prefs().setString(keys::isAccessoriesEquipped(i), "UnEquipped");
        vp::prefs().setString(keys::isWeaponEquipped(i), "UnEquipped");
    }
    ApplyAccessories* apply = prisoner();
    // Waits out the delayed weapon step first; checking earlier would miss a weapon that turns up
    // late.
    seconds(1.1);
    for (vp::Transform* t : apply->accessoriesContainer->transform().children()) EXPECT_FALSE(t->object()->activeSelf());
    // Covers the fists too: even the free weapon's object stays off when its key does not say
    // Equipped.
    for (vp::Transform* t : apply->weaponContainer->transform().children()) EXPECT_FALSE(t->object()->activeSelf());
    EXPECT_EQ(apply->meleeManager->weapon(), nullptr);
}

}  // namespace
}  // namespace vorthane
