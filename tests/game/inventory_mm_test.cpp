// The main menu's weapon carousel: paging, buying, the video unlock, and the stored selection
// that the next run's start consumes.
#include <gtest/gtest.h>

#include <string>

#include "economy/inventory_mm.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/progress_keys.h"

namespace vorthane {
namespace {

// The engine, the preferences and InventoryMM::Instance are shared by the whole process, so they
// are cleared both before and after a test; neither a leftover carousel nor a stored coin count
// reaches the next one.
class InventoryMMTest : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean() {
        vp::engine().reset();
        vp::prefs().deleteAll();
        // The static reference has to be cleared by hand: a second carousel is removed while one
        // is registered, so a stale registration could cost the next test its own.
        InventoryMM::Instance = nullptr;
    }
    // A carousel of four weapons priced 0, 300, 600, 900; weapon 1 has an inner piece.
    static InventoryMM* carousel() {
        // Created inactive so that the lists and buttons below are filled in before the component
        // wakes; setActive(true) comes last for that reason.
        vp::SceneObject* root = vp::engine().createObject("WeaponShop", nullptr, false);
        root->addComponent<vp::Image>();
        auto* shop = root->addComponent<InventoryMM>();
        for (int i = 0; i < 4; ++i) {
            vp::SceneObject* w = vp::engine().createObject("Weapon" + std::to_string(i), root);
            vp::SceneObject* body = vp::engine().createObject("Body", w);
            // Child order matters here: the tests reach the inner piece as child(0)->child(1),
            // which is Body and then Blade.
            vp::engine().createObject("Grip", body);
            vp::engine().createObject("Blade", body);
            shop->Weapons.push_back(w);
            // Prices run parallel to Weapons by index, so both lists must grow together.
            shop->WeaponsPricesArray.push_back(i * 300);
        }
        shop->WeaponPricesText = vp::engine().createObject("Price", root)->addComponent<vp::Text>();
        shop->BuyBtn = vp::engine().createObject("Buy", root);
        shop->AD_Text = vp::engine().createObject("Ad", root);
        shop->Lock = vp::engine().createObject("Lock", root);
        shop->SelectedBtn = vp::engine().createObject("Select", root);
        root->setActive(true);
        // One frame lets the carousel start, so a test that wants a stored selection honoured must
        // write it before calling carousel().
        vp::engine().frame(0.02);
        return shop;
    }
    // True needs all three signs at once, so EXPECT_FALSE(locked(s)) says that at least one
    // differs, not that each is in its unlocked state.
    static bool locked(InventoryMM* s) { return s->Lock->activeSelf() && s->BuyBtn->activeSelf() && !s->SelectedBtn->activeSelf(); }
};

TEST_F(InventoryMMTest, PagingWrapsBothWaysAndShowsLockAndPrice) {
    InventoryMM* s = carousel();
    EXPECT_EQ(s->num, 0);
    EXPECT_FALSE(locked(s));
    s->PrevBtnClicked();
    EXPECT_EQ(s->num, 3) << "back from weapon 0 is the last weapon";
    EXPECT_TRUE(locked(s));
    // The price text carries a leading space before the number, while the free weapon shows no
    // text at all.
    EXPECT_EQ(s->WeaponPricesText->text, " 900");
    s->NextBtnClicked();
    EXPECT_EQ(s->num, 0);
    EXPECT_EQ(s->WeaponPricesText->text, "");
}

TEST_F(InventoryMMTest, BuyingPaysOwnsAndSelectsAndShortCoinsDoNothing) {
    vp::prefs().setInt(keys::kCash, 299);
    InventoryMM* s = carousel();
    s->NextBtnClicked();
    s->buyBtnDialouge();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 299);
    // Checking for the key, not its value, proves that a refused purchase writes nothing, not even
    // a zero.
    EXPECT_FALSE(vp::prefs().hasKey(keys::weaponStatus(1)));
    EXPECT_TRUE(locked(s));
    s->SelectedWeapon();
    EXPECT_FALSE(vp::prefs().hasKey(keys::kWeapon)) << "a locked weapon is not selected";

    // The balance changes under the open carousel and the same button now succeeds, so the coins
    // are read at the press: 300 - 300 leaves 0.
    vp::prefs().setInt(keys::kCash, 300);
    s->buyBtnDialouge();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 0);
    EXPECT_EQ(vp::prefs().getInt(keys::weaponStatus(1)), 1);
    EXPECT_EQ(vp::prefs().getInt(keys::kWeapon), 1);
    EXPECT_FALSE(locked(s));
    EXPECT_TRUE(s->Weapons[1]->activeSelf());
    EXPECT_TRUE(s->Weapons[1]->transform().child(0)->child(1)->object()->activeSelf());
    s->buyBtnDialouge();
    EXPECT_EQ(vp::prefs().getInt(keys::kCash), 0) << "not paid twice";

    s->PrevBtnClicked();
    // Weapon 0 was never bought, yet it can be selected because it costs nothing.
    s->SelectedWeapon();
    EXPECT_EQ(vp::prefs().getInt(keys::kWeapon), 0);
    EXPECT_FALSE(s->Weapons[1]->activeSelf()) << "weapon 0 hides weapon 1 again";
}

TEST_F(InventoryMMTest, TheVideoUnlockOwnsAndSelectsAndTheTextTurnsYellow) {
    InventoryMM* s = carousel();
    s->NextBtnClicked();
    s->NextBtnClicked();
    // No cash was stored and weapon 2 costs 600, so ownership here comes from the reward path
    // without payment.
    s->RewardSelectedWeapon();
    EXPECT_EQ(vp::prefs().getInt(keys::weaponStatus(2)), 1);
    EXPECT_EQ(vp::prefs().getInt(keys::kWeapon), 2);
    EXPECT_TRUE(s->Weapons[2]->activeSelf());
    // With weapon 2 selected, weapon 1's object stays on and its Blade alone goes dark, unlike
    // selecting weapon 0, which hides weapon 1 as a whole.
    EXPECT_TRUE(s->Weapons[1]->activeSelf());
    EXPECT_FALSE(s->Weapons[1]->transform().child(0)->child(1)->object()->activeSelf());
    s->TextColorChange();
    // Colour channels run from 0 to 1, so 235 becomes about 0.922; the tolerance absorbs float
    // rounding.
    EXPECT_NEAR(s->WeaponPricesText->color.g, 235 / 255.0f, 1e-6);
    EXPECT_NEAR(s->WeaponPricesText->color.b, 4 / 255.0f, 1e-6);
}

TEST_F(InventoryMMTest, TheNextRunShowsTheStoredSelectionOnceAndKeepsWhatWasPaidFor) {
    vp::prefs().setInt(keys::kWeapon, 2);
    vp::prefs().setInt(keys::weaponStatus(2), 1);
    InventoryMM* s = carousel();
    EXPECT_EQ(s->num, 2);
    EXPECT_TRUE(s->Weapons[2]->activeSelf());
    EXPECT_FALSE(s->Weapons[0]->activeSelf());
    EXPECT_FALSE(vp::prefs().hasKey(keys::kWeapon)) << "the selection is consumed";
    EXPECT_EQ(vp::prefs().getInt(keys::weaponStatus(2)), 1) << "the weapon stays owned";
    EXPECT_FALSE(locked(s));

    // Held through a Ref because the frame destroys the object; the Ref then tests false, where a
    // raw pointer would dangle.
    vp::Ref<vp::SceneObject> copy = vp::engine().createObject("Copy");
    copy->addComponent<InventoryMM>();
    vp::engine().frame(0.02);
    EXPECT_FALSE(copy) << "one carousel";
    EXPECT_EQ(InventoryMM::Instance.get(), s);
}

TEST_F(InventoryMMTest, AStoredSelectionPastTheListFallsBackToWeaponZero) {
    // Valid indices are 0 to 3, so 42 would read past the list if it were used unchecked.
    vp::prefs().setInt(keys::kWeapon, 42);
    InventoryMM* s = carousel();
    EXPECT_EQ(s->num, 0);
    EXPECT_TRUE(s->Weapons[0]->activeSelf());
}

}  // namespace
}  // namespace vorthane
