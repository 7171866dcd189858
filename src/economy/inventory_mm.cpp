/*
 * Pages through a list of weapon objects and keeps weapon ownership and the current choice in the
 * prefs store. The index num ties the steps together: paging changes it, then picture and
 * Weaponstatus redraw the sprite, buttons and price from it. Coins or a rewarded video lead to a
 * stored status of 1, after which the weapon is selected and its object shown. The balance is read
 * from the store again when the shop opens and when a purchase is paid.
 */
#include "economy/inventory_mm.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/ui/image.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "shell/progress_keys.h"           // meets: the store's keys

namespace vorthane {

namespace {

const vp::Color kHighlight{255 / 255.0f, 235 / 255.0f, 4 / 255.0f, 1.0f};

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

}  // namespace

void InventoryMM::awake() { duplicate_ = !vp::claimSingleton(Instance, this, true); }

void InventoryMM::onDestroy() {
    // A duplicate that is destroyed must leave the registered carousel's reference in place.
    if (Instance.get() == this) Instance = nullptr;
}

void InventoryMM::start() {
    // A copy would otherwise consume the stored selection meant for the registered instance.
    if (duplicate_) return;
    vp::PrefsStore& store = vp::prefs();
    for (const auto& w : Weapons) setShown(w, false);
    num = store.getInt(keys::kWeapon);
    // The stored index may not fit the list set in the scene, so it falls back to 0 before it is
    // used as a subscript.
    if (num < 0 || num >= static_cast<int>(Weapons.size())) num = 0;
    if (!Weapons.empty()) setShown(Weapons[num], true);
    picture();
    CurrentCoins = store.getInt(keys::kCash);
    showCoins();
    // The selection is a one-run hand-over: consumed here. Ownership is kept, since it was paid for.
    store.deleteKey(keys::kWeapon);
    Weaponstatus(num);
}

void InventoryMM::picture() {
    vp::Image* image = WeaponImage ? WeaponImage.get() : object()->getComponent<vp::Image>();
    if (!image) {
        vp::log::error("InventoryMM: no image for the weapon's picture");
        return;
    }
    // A weapon without a sprite leaves the previous picture standing.
    if (num >= 0 && num < static_cast<int>(WeaponSprite.size())) image->sprite = WeaponSprite[num];
}

void InventoryMM::NextBtnClicked() {
    if (Weapons.empty()) return;
    num = (num + 1) % static_cast<int>(Weapons.size());
    picture();
    Weaponstatus(num);
}

void InventoryMM::PrevBtnClicked() {
    if (Weapons.empty()) return;
    // The wrap is tested explicitly because % would keep the minus sign: with 4 weapons, index 0
    // goes to 3, not to -1.
    num = num - 1 < 0 ? static_cast<int>(Weapons.size()) - 1 : num - 1;
    picture();
    Weaponstatus(num);
}

void InventoryMM::availableLook() {
    setShown(BuyBtn, false);
    setShown(AD_Text, false);
    setShown(Lock, false);
    setShown(SelectedBtn, true);
    if (vp::Text* t = WeaponPricesText.get()) t->setText("");
}

void InventoryMM::Weaponstatus(int n) {
    // Weapon 0 counts as owned without looking at the store, so it needs no status key.
    const int status = n == 0 ? 1 : vp::prefs().getInt(keys::weaponStatus(n));
    if (status == 1) {
        availableLook();
    } else if (status == 0) {
        setShown(BuyBtn, true);
        setShown(AD_Text, true);
        setShown(Lock, true);
        setShown(SelectedBtn, false);
        // An index with no price entry is displayed as 0, though buyBtnDialouge refuses to sell
        // it.
        const int price = n >= 0 && n < static_cast<int>(WeaponsPricesArray.size()) ? WeaponsPricesArray[n] : 0;
        if (vp::Text* t = WeaponPricesText.get()) t->setText(" " + std::to_string(price));
    }
}

void InventoryMM::showSelection() {
    for (const auto& w : Weapons) setShown(w, false);
    if (num < 0 || num >= static_cast<int>(Weapons.size())) return;
    setShown(Weapons[num], true);
    // Weapon 1 stays in view with every weapon but the fists; its inner piece only for itself.
    if (Weapons.size() > 1 && Weapons[1]) {
        // With num 3, weapons 3 and 1 are both visible and the inner piece is hidden; with num 0,
        // weapon 1 is hidden too.
        Weapons[1]->setActive(num != 0);
        vp::Transform* first = Weapons[1]->transform().child(0);
        if (vp::Transform* inner = first ? first->child(1) : nullptr) inner->object()->setActive(num == 1);
    }
}

void InventoryMM::SelectedWeapon() {
    // Paging can leave a locked weapon on display, so ownership is checked before the choice is
    // stored.
    if (num != 0 && vp::prefs().getInt(keys::weaponStatus(num)) != 1) {
        vp::log::error("InventoryMM: weapon " + std::to_string(num) + " is locked, not selected");
        return;
    }
    vp::prefs().setInt(keys::kWeapon, num);
    showSelection();
}

void InventoryMM::BuyBtnClicked() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "InventoryMM", "video unlock skipped");
    if (!ads || !ads->IsRewardedVideoAvailable()) return;
    // The callback runs later, so it holds a handle and tests it, in case the carousel is gone by
    // then.
    vp::Ref<InventoryMM> self = this;
    const int shown = num;
    ads->ShowRewardedVideo([self, shown] {
        if (InventoryMM* shop = self.get()) {
            shop->num = shown;  // the weapon the video was for, even if the player paged on
            shop->RewardSelectedWeapon();
        }
    });
}

void InventoryMM::buyBtnDialouge() {
    if (num < 0 || num >= static_cast<int>(WeaponsPricesArray.size())) {
        vp::log::error("InventoryMM: weapon " + std::to_string(num) + " has no price");
        return;
    }
    if (num == 0 || vp::prefs().getInt(keys::weaponStatus(num)) == 1) return;  // nothing to pay for
    const int price = WeaponsPricesArray[num];
    const int cash = vp::prefs().getInt(keys::kCash);  // the balance at the moment of paying
    // A negative price is refused because subtracting it would add coins. With 500 cash and a
    // price of 300, the purchase goes through and leaves 200.
    if (price < 0 || cash < price) return;
    // The status must be stored before SelectedWeapon runs below, since that method reads it back
    // and rejects a weapon whose status is not 1.
    vp::prefs().setInt(keys::weaponStatus(num), 1);
    vp::prefs().setInt(keys::kCash, cash - price);
    CurrentCoins = cash - price;
    showCoins();
    availableLook();
    if (vp::Text* t = WeaponPricesText.get()) t->setText(" ");
    SelectedWeapon();
}

void InventoryMM::RewardSelectedWeapon() {
    // Writes the selection directly instead of going through SelectedWeapon, so no ownership check
    // stands between the video and its reward.
    vp::prefs().setInt(keys::kWeapon, num);
    vp::prefs().setInt(keys::weaponStatus(num), 1);
    availableLook();
    showSelection();
}

void InventoryMM::TextColorChange() {
    if (vp::Text* t = WeaponPricesText.get()) t->color = kHighlight;
}

void InventoryMM::showCoins() {
    if (vp::Text* t = CoinsText.get()) t->setText(std::to_string(CurrentCoins));
}

void InventoryMM::OpenShop() {
    // Cash can change in the store after start, for example through another reward, so the cached
    // balance is refreshed before it is shown.
    CurrentCoins = vp::prefs().getInt(keys::kCash);
    showCoins();
    picture();
    Weaponstatus(num);
    setShown(ShopPanel, true);
}

void InventoryMM::CloseShop() { setShown(ShopPanel, false); }

VP_REGISTER(InventoryMM) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(Weapons)
        .VP_FIELD(WeaponSprite)
        .VP_FIELD(WeaponsPricesArray)
        .VP_FIELD(WeaponPricesText)
        .VP_FIELD(num)
        .VP_FIELD(CurrentCoins)
        .VP_FIELD(BuyBtn)
        .VP_FIELD(AD_Text)
        .VP_FIELD(Lock)
        .VP_FIELD(SelectedBtn)
        .VP_FIELD(WeaponImage)
        .VP_FIELD(ShopPanel)
        .VP_FIELD(CoinsText)
        .VP_METHOD(NextBtnClicked)
        .VP_METHOD(PrevBtnClicked)
        .VP_METHOD(Weaponstatus)
        .VP_METHOD(SelectedWeapon)
        .VP_METHOD(BuyBtnClicked)
        .VP_METHOD(buyBtnDialouge)
        .VP_METHOD(RewardSelectedWeapon)
        .VP_METHOD(TextColorChange)
        .VP_METHOD(OpenShop)
        .VP_METHOD(CloseShop);
}

}  // namespace vorthane
