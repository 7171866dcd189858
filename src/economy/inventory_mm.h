// InventoryMM: the main menu's weapon carousel: page through the weapons, buy one with coins or
// unlock it with a rewarded video, and select it. One instance, kept across scene loads.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vorthane {

class InventoryMM : public vp::Behaviour {
public:
    // The registered carousel (the first one created).
    static inline vp::Ref<InventoryMM> Instance;

    std::vector<vp::Ref<vp::SceneObject>> Weapons;  // the weapon objects, by index; weapon 0 is always available
    std::vector<vp::Ref<vp::Sprite>> WeaponSprite;  // picture per weapon, shown on this object's image
    std::vector<int> WeaponsPricesArray;            // coin price per weapon
    vp::Ref<vp::Text> WeaponPricesText;             // the price of a locked weapon
    int num = 0;                                    // the weapon on display
    int CurrentCoins = 0;                           // the coin balance read at start
    vp::Ref<vp::SceneObject> BuyBtn, AD_Text, Lock; // buy button, video-offer label and padlock of a locked weapon
    vp::Ref<vp::SceneObject> SelectedBtn;           // select button of an available weapon
    vp::Ref<vp::Image> WeaponImage;                 // where the pictures show; unset: the image on this object
    vp::Ref<vp::SceneObject> ShopPanel;             // the carousel's panel, opened from the main menu
    vp::Ref<vp::Text> CoinsText;                    // the coin balance on the panel

    // Registers the first carousel and keeps it across scene loads; a later copy destroys itself.
    void awake() override;
    void onDestroy() override;
    // Shows the stored selection (weapon 0 when none) and consumes it: "Weapon" is deleted.
    void start() override;

    // Pages forward / back, wrapping at both ends.
    void NextBtnClicked();
    void PrevBtnClicked();
    // Shows weapon n as available or locked ("Weapon" + n + "Status" other than 0 or 1 changes nothing).
    void Weaponstatus(int n);
    // Selects the weapon on display (stores "Weapon") when it is available.
    void SelectedWeapon();
    // Unlocks the weapon on display by a rewarded video, when one is available.
    void BuyBtnClicked();
    // Buys the weapon on display when the stored "Cash" covers its price, and selects it.
    void buyBtnDialouge();
    // The video's reward: the weapon on display is owned and selected.
    void RewardSelectedWeapon();
    // The price text turns yellow.
    void TextColorChange();
    // Opens the panel on the weapon on display, with the balance as stored now.
    void OpenShop();
    // Closes the panel.
    void CloseShop();

private:
    void picture();
    void showSelection();
    void availableLook();
    void showCoins();
    bool duplicate_ = false;
};

}  // namespace vorthane
