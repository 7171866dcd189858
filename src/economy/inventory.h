// Inventory: the story inventory shop panel. Coins buy weapons, outfits and accessories for the
// prisoner; one owned item per category is equipped, and the choice is kept in the store.
#pragma once

#include <string>
#include <vector>

#include "economy/inventory_category.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_event.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vorthane {

class Inventory : public vp::Behaviour {
public:
    // The category panels: 0 weapons, 1 apparel, 2 accessories; child i of a panel is item i's
    // card (child 2 the equipped mark, 3 the buy element, 4 the equip button).
    std::vector<vp::Ref<vp::SceneObject>> Panels;
    // The three category tab images.
    std::vector<vp::Ref<vp::Image>> inventorySelectinButtons;
    // Tab sprite per category, unselected and selected.
    std::vector<vp::Ref<vp::Sprite>> normalSprites;
    std::vector<vp::Ref<vp::Sprite>> selectedSprites;
    // Shows the stored "Cash" (counting towards it after a change).
    vp::Ref<vp::Text> currentCash;
    // The three item lists.
    vp::Ref<InventoryCategory> inventoryCategory;
    // Shown when a purchase finds too few coins, with the video offer (optional).
    vp::Ref<vp::SceneObject> notEnoughCoins;
    // What closing the shop does (hide it, go back to the menu home), set per scene.
    vp::SceneEvent onClose;

    // Opens on the weapons and shows the coins.
    void onEnable() override;
    // Shows the coins.
    void start() override;
    // Moves the coin counter towards the balance.
    void update() override;

    // Shows category panel `c` with its tab selected, makes sure the free items are owned and
    // equipped, refreshes all three categories and plays the button sound.
    void selectInventoryItemType(int c);
    // Buys item i of a category when the stored "Cash" covers its price: pays, owns, equips.
    void buyWeapon(int i);
    void buyApperal(int i);
    void buyAccessories(int i);
    // Equips owned item i of a category (every other item of it is unequipped).
    void setWeaponEquipped(int i);
    void setApperalEquipped(int i);
    void setAccessoriesEquipped(int i);
    // Preview: shows item i's model and hides the others'.
    void showSelectedWeapon(int i);
    void showSelectedAccessories(int i);
    // Preview: dresses item i's preview prisoner in its material.
    void showSelectedApperal(int i);
    // Asks the ads manager for a rewarded video that pays GiveReward.
    void showRewardedVideo();
    // The video's reward: "Cash" + 50, the coin text, the rewarded flag.
    void GiveReward();
    // Runs onClose, then asks the prisoner (the object tagged "Player") to dress again.
    void close();
    // Shows the stored "Cash" in currentCash at once.
    void getCash();

private:
    InventoryCategory* items() const;
    void freeItems();
    void refreshWeapons();
    void refreshApperals();
    void refreshAccessories();
    void refreshCards(int panel, const std::vector<bool>& owned, const std::vector<bool>& equipped);
    bool pay(int price);
    void shortOfCoins();
    void showCash(bool counting);

    float shownCash_ = 0;
    float rate_ = 0;  // coins a second the counter moves
    int targetCash_ = 0;
};

}  // namespace vorthane
