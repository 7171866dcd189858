/*
 * Runs the shop screen on top of the preferences store, which holds the coins, the ownership flags
 * and the equip keys. Opening a tab first makes sure the free items exist, then redraws the cards
 * of all three categories from the store. A purchase pays, records ownership, equips the item and
 * starts the coin counter, in that order. Previews change only the scene, so the next refresh
 * brings back what is really equipped. The counter runs in update() from the shown amount towards
 * the stored one.
 */
#include "economy/inventory.h"

#include <algorithm>
#include <cmath>

#include "platform/controller/outfit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"     // meets: AdsManagerWrapper's singleton
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/progress_keys.h"              // meets: the store's keys
#include "shell/sound_manager.h"              // meets: SoundManager's singleton

namespace vorthane {

namespace {

constexpr int kVideoReward = 50;
constexpr float kCountSeconds = 0.3f;  // the coin counter reaches a new balance in this time

// The values are also positions in Panels and in the tab buttons, so the scene's order has to
// match them.
enum Category { kWeapons = 0, kApperals = 1, kAccessories = 2 };
// Positions of these parts among a card's children; rearranging a card in the scene would switch
// the wrong elements.
enum CardPart : size_t { kEquippedMark = 2, kBuyElement = 3, kEquipButton = 4 };

// A missing key or any other text counts as not equipped.
bool equipped(const std::string& key) { return vp::prefs().getString(key) == keys::kEquipped; }

void setShown(vp::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) { setShown(o.get(), shown); }

// Owns the free item `name` and equips item 0 when its category has no equip key 0 yet.
void freeItem(const std::string& name, const std::string& equipKey0) {
    vp::PrefsStore& store = vp::prefs();
    // Both tests ask whether the key exists, not what it holds. Once another item is equipped, key
    // 0 holds the unequipped text, so reopening the shop does not force item 0 back on.
    if (!store.hasKey(name)) store.setInt(name, 1);
    if (!store.hasKey(equipKey0)) store.setString(equipKey0, keys::kEquipped);
}

// Writes "Equipped" under key(i) and "UnEquipped" under every other index of a list of `count`.
template <typename KeyOf>
void equipOne(size_t count, int i, KeyOf key) {
    // Writing every key leaves exactly one item equipped: with count 3 and i = 1, item 1 gets the
    // equipped text, and items 0 and 2 the unequipped one.
    for (size_t j = 0; j < count; ++j)
        vp::prefs().setString(key(static_cast<int>(j)), static_cast<int>(j) == i ? keys::kEquipped : keys::kUnEquipped);
}

template <typename List>
bool inRange(const List& list, int i, const char* what) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (i >= 0 && static_cast<size_t>(i) < list.size()) return true;
    vp::log::error(std::string("Inventory: no ") + what + " " + std::to_string(i));
    return false;
}

}  // namespace

InventoryCategory* Inventory::items() const {
    InventoryCategory* c = inventoryCategory.get();
    if (!c) vp::log::error("Inventory: no item lists");
    return c;
}

// Going through the tab selection also creates the free items and refreshes every category. The
// counter then jumps to the balance without counting.
void Inventory::onEnable() {
    selectInventoryItemType(kWeapons);
    getCash();
}

void Inventory::start() { getCash(); }

void Inventory::update() {
    // Exact comparison of floats works here because the last step below assigns the target itself.
    if (shownCash_ == static_cast<float>(targetCash_)) return;
    // Unscaled time keeps the counter moving while the game is paused.
    const float dt = static_cast<float>(vp::engine().time().unscaledDeltaTime);
    // At least one coin per frame, so a small change still finishes. A gain of 50 gives a rate of
    // about 167 per second; at 0.02 s per frame that is 3.3 coins a frame, or about 15 frames.
    const float step = std::max(1.0f, rate_ * dt);
    if (std::fabs(static_cast<float>(targetCash_) - shownCash_) <= step) shownCash_ = static_cast<float>(targetCash_);
    else shownCash_ += shownCash_ < targetCash_ ? step : -step;
    if (vp::Text* t = currentCash.get()) t->setText(std::to_string(static_cast<int>(std::lround(shownCash_))));
}

void Inventory::selectInventoryItemType(int c) {
    // Only the panel whose index is `c` stays visible; an index outside the list hides them all.
    for (size_t i = 0; i < Panels.size(); ++i) setShown(Panels[i], static_cast<int>(i) == c);
    for (size_t i = 0; i < inventorySelectinButtons.size(); ++i) {
        vp::Image* tab = inventorySelectinButtons[i].get();
        const auto& sprites = static_cast<int>(i) == c ? selectedSprites : normalSprites;
        // The sprite lists may be shorter than the button list; such buttons keep their current
        // picture.
        if (tab && i < sprites.size()) tab->sprite = sprites[i];
    }
    freeItems();
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "Inventory", "button sound skipped"))
        sound->playButtonEffect();
}

// Each free item is stored before its category is refreshed, since the refresh reads the same
// keys. The names must equal the Name of item 0 in each list: outfit 0 shows as owned only if it
// is called "Orange".
void Inventory::freeItems() {
    freeItem("Fist", keys::isWeaponEquipped(0));
    refreshWeapons();
    freeItem("Orange", keys::isApperalEquipped(0));
    refreshApperals();
    freeItem("None1", keys::isAccessoriesEquipped(0));
    refreshAccessories();
}

// Card i belongs to item i, so the panel's children must follow the order of the item list. Both
// vectors need the same length, because isEquipped is indexed by the size of owned.
void Inventory::refreshCards(int panel, const std::vector<bool>& owned, const std::vector<bool>& isEquipped) {
    if (panel >= static_cast<int>(Panels.size()) || !Panels[panel]) {
        vp::log::error("Inventory: no panel " + std::to_string(panel) + ", its cards not updated");
        return;
    }
    vp::Transform& cards = Panels[panel]->transform();
    for (size_t i = 0; i < owned.size(); ++i) {
        vp::Transform* card = cards.child(i);
        if (!card) {
            vp::log::error("Inventory: panel " + std::to_string(panel) + " has no card " + std::to_string(i));
            // One missing card does not stop the remaining ones from being updated.
            continue;
        }
        // A child that does not exist becomes nullptr, which setShown() ignores.
        auto part = [card](size_t n) { return card->child(n) ? card->child(n)->object() : nullptr; };
        // Ownership decides first: an item that is not owned shows only the buy element, whatever
        // its equip key says.
        if (owned[i]) {
            setShown(part(kBuyElement), false);
            setShown(part(kEquippedMark), isEquipped[i]);
            setShown(part(kEquipButton), !isEquipped[i]);
        } else {
            setShown(part(kEquippedMark), false);
            setShown(part(kEquipButton), false);
            setShown(part(kBuyElement), true);
        }
    }
}

void Inventory::refreshWeapons() {
    InventoryCategory* c = items();
    if (!c) return;
    std::vector<bool> owned, on;
    for (size_t i = 0; i < c->weapons.size(); ++i) {
        Weapons& w = c->weapons[i];
        w.isEquiped = equipped(keys::isWeaponEquipped(static_cast<int>(i)));
        // Also undoes a preview, since every weapon object is switched back to its stored state.
        setShown(w.objt, w.isEquiped);
        owned.push_back(w.weaponUnlocked());
        on.push_back(w.isEquiped);
    }
    refreshCards(kWeapons, owned, on);
}

void Inventory::refreshApperals() {
    InventoryCategory* c = items();
    if (!c) return;
    std::vector<bool> owned, on;
    for (size_t i = 0; i < c->apperals.size(); ++i) {
        Apperal& a = c->apperals[i];
        a.isEquiped = equipped(keys::isApperalEquipped(static_cast<int>(i)));
        // Only the equipped outfit is put on; the others are not taken off, because dressing
        // replaces the material.
        if (a.isEquiped && a.meshRenderer) vp::Outfit::dress(a.meshRenderer.get(), a.apperalMaterial);
        owned.push_back(a.apperalUnlocked());
        on.push_back(a.isEquiped);
    }
    refreshCards(kApperals, owned, on);
}

void Inventory::refreshAccessories() {
    InventoryCategory* c = items();
    if (!c) return;
    std::vector<bool> owned, on;
    for (size_t i = 0; i < c->accessories.size(); ++i) {
        Accessories& a = c->accessories[i];
        a.isEquiped = equipped(keys::isAccessoriesEquipped(static_cast<int>(i)));
        // Like the weapons, every accessory object is set, so a previewed one disappears again
        // here.
        setShown(a.objt, a.isEquiped);
        owned.push_back(a.accessoriesUnlocked());
        on.push_back(a.isEquiped);
    }
    refreshCards(kAccessories, owned, on);
}

// Takes the coins and returns true, or opens the notice and returns false with the balance
// untouched. A price equal to the balance is accepted: 100 coins and a price of 100 leave 0.
bool Inventory::pay(int price) {
    vp::PrefsStore& store = vp::prefs();
    const int cash = store.getInt(keys::kCash);  // read at the moment of paying
    // A negative price is refused because subtracting it would add coins.
    if (price < 0 || cash < price) {
        shortOfCoins();
        return false;
    }
    store.setInt(keys::kCash, cash - price);
    return true;
}

void Inventory::shortOfCoins() { setShown(notEnoughCoins, true); }

// The index is checked before any coins are taken. Ownership must be stored before equipping,
// since setWeaponEquipped() turns away items that are not owned. The counter starts last, from the
// amount shown before the purchase.
void Inventory::buyWeapon(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->weapons, i, "weapon")) return;
    if (!pay(c->weapons[i].weaponPrice)) return;
    c->weapons[i].setWeaponUnlocked(1);
    setWeaponEquipped(i);
    showCash(true);
}

// Same order as buyWeapon(): pay, own, equip, count.
void Inventory::buyApperal(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->apperals, i, "outfit")) return;
    if (!pay(c->apperals[i].apperalPrice)) return;
    c->apperals[i].setApperalUnlocked(1);
    setApperalEquipped(i);
    showCash(true);
}

// Same order as buyWeapon(); a failed payment leaves both ownership and equipment unchanged.
void Inventory::buyAccessories(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->accessories, i, "accessory")) return;
    if (!pay(c->accessories[i].accessoriesPrice)) return;
    c->accessories[i].setAccessoriesUnlocked(1);
    setAccessoriesEquipped(i);
    showCash(true);
}

void Inventory::setWeaponEquipped(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->weapons, i, "weapon")) return;
    // Checked before any key is written, so a refused request keeps the present weapon equipped.
    if (!c->weapons[i].weaponUnlocked()) {
        vp::log::error("Inventory: weapon " + std::to_string(i) + " is not owned, not equipped");
        return;
    }
    equipOne(c->weapons.size(), i, keys::isWeaponEquipped);
    // The refresh reads the keys just written and updates both the scene objects and the cards.
    refreshWeapons();
}

void Inventory::setApperalEquipped(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->apperals, i, "outfit")) return;
    if (!c->apperals[i].apperalUnlocked()) {
        vp::log::error("Inventory: outfit " + std::to_string(i) + " is not owned, not equipped");
        return;
    }
    equipOne(c->apperals.size(), i, keys::isApperalEquipped);
    refreshApperals();
}

void Inventory::setAccessoriesEquipped(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->accessories, i, "accessory")) return;
    if (!c->accessories[i].accessoriesUnlocked()) {
        vp::log::error("Inventory: accessory " + std::to_string(i) + " is not owned, not equipped");
        return;
    }
    equipOne(c->accessories.size(), i, keys::isAccessoriesEquipped);
    refreshAccessories();
}

// Previews a weapon without writing to the store. An index outside the list, such as -1, hides
// every weapon.
void Inventory::showSelectedWeapon(int i) {
    InventoryCategory* c = items();
    if (!c) return;
    for (size_t j = 0; j < c->weapons.size(); ++j) setShown(c->weapons[j].objt, static_cast<int>(j) == i);
}

void Inventory::showSelectedAccessories(int i) {
    InventoryCategory* c = items();
    if (!c) return;
    for (size_t j = 0; j < c->accessories.size(); ++j) setShown(c->accessories[j].objt, static_cast<int>(j) == i);
}

// Here the index has to be valid, since it selects the element to dress. The preview stays on
// until refreshApperals() puts the equipped outfit back.
void Inventory::showSelectedApperal(int i) {
    InventoryCategory* c = items();
    if (!c || !inRange(c->apperals, i, "outfit")) return;
    vp::Outfit::dress(c->apperals[i].meshRenderer.get(), c->apperals[i].apperalMaterial);
}

void Inventory::showRewardedVideo() {
    setShown(notEnoughCoins, false);
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "Inventory", "rewarded video skipped");
    if (!ads) return;
    // The video can outlast the shop, so the callback holds a handle. If the shop is gone, the
    // coins are still added straight to the store, just without a counter.
    vp::Ref<Inventory> self = this;
    ads->ShowRewardedVideo([self] {
        if (Inventory* shop = self.get()) shop->GiveReward();
        else vp::prefs().setInt(keys::kCash, vp::prefs().getInt(keys::kCash) + kVideoReward);  // the shop closed meanwhile
    });
}

void Inventory::GiveReward() {
    // Reads the balance again at this moment, so coins spent or earned during the video are kept.
    vp::prefs().setInt(keys::kCash, vp::prefs().getInt(keys::kCash) + kVideoReward);
    showCash(true);
    PluginsInitialization::isRewarded = true;
}

void Inventory::close() {
    setShown(notEnoughCoins, false);
    onClose.invoke();
    // Sent after the onClose listeners have been called; with no object tagged "Player" nothing is
    // sent.
    if (vp::SceneObject* prisoner = vp::engine().findWithTag("Player")) vp::engine().sendMessage(prisoner, "apply");
}

void Inventory::getCash() { showCash(false); }

// With `counting` the shown amount stays where it is and update() moves it; without it the amount
// jumps and the rate becomes 0.
void Inventory::showCash(bool counting) {
    targetCash_ = vp::prefs().getInt(keys::kCash);
    if (!counting) shownCash_ = static_cast<float>(targetCash_);
    // The distance is taken without sign, as update() picks the direction. Going from 100 to 150
    // gives 50 / 0.3, about 167 coins per second, and so does going from 150 to 100.
    rate_ = std::fabs(static_cast<float>(targetCash_) - shownCash_) / kCountSeconds;
    if (vp::Text* t = currentCash.get()) t->setText(std::to_string(static_cast<int>(std::lround(shownCash_))));
}

VP_REGISTER(Inventory) {
    type.base<vp::Behaviour>()
        .VP_FIELD(Panels)
        .VP_FIELD(inventorySelectinButtons)
        .VP_FIELD(normalSprites)
        .VP_FIELD(selectedSprites)
        .VP_FIELD(currentCash)
        .VP_FIELD(inventoryCategory)
        .VP_FIELD(notEnoughCoins)
        .VP_FIELD(onClose)
        .VP_METHOD(selectInventoryItemType)
        .VP_METHOD(buyWeapon)
        .VP_METHOD(buyApperal)
        .VP_METHOD(buyAccessories)
        .VP_METHOD(setWeaponEquipped)
        .VP_METHOD(setApperalEquipped)
        .VP_METHOD(setAccessoriesEquipped)
        .VP_METHOD(showSelectedWeapon)
        .VP_METHOD(showSelectedAccessories)
        .VP_METHOD(showSelectedApperal)
        .VP_METHOD(showRewardedVideo)
        .VP_METHOD(GiveReward)
        .VP_METHOD(close)
        .VP_METHOD(getCash);
}

}  // namespace vorthane
