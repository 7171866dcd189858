/*
 * Shows the garage from the saved store and writes purchases and choices back to it. Browsing
 * changes car, then showOnly and CarStatus redraw the vehicle and its buttons. car is merely what
 * is on display: the stored selection changes in SelectBtnClicked, not by browsing or buying.
 * Ownership is read from the store when needed, while cash is a copy that update refreshes and
 * BuyFunction reads again before paying.
 */
#include "shell/main_menu_handler.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "shell/progress_keys.h"
#include "shell/scene_numbers.h"

namespace vorthane {

namespace {

constexpr double kLoadingSeconds = 3.0;

// An unset handle is passed over, so callers need no check of their own.
void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

void setText(const vp::Ref<vp::Text>& t, const std::string& s) {
    if (vp::Text* text = t.get()) text->setText(s);
}

}  // namespace

void MainMenuHandler::start() {
    vp::engine().setTimeScale(1);
    vp::audio().setPaused(false);
    vp::PrefsStore& store = vp::prefs();
    cash = store.getInt(keys::kCash);
    setText(CashText, std::to_string(cash));
    car = store.getInt(keys::kCar);
    // A stored index outside the list falls back to 0 in memory, and the stored value is left as
    // it was. An empty list gives 0 too, without the error.
    if (car < 0 || car >= static_cast<int>(cars.size())) {
        if (!cars.empty()) vp::log::error("MainMenuHandler: stored vehicle " + std::to_string(car) + " does not exist, showing 0");
        car = 0;
    }
    showOnly(car);
    CarStatus(car);
    for (const auto& lock : locks) setShown(lock, true);
    // All locks go up first and then the first few come off, so the result does not depend on how
    // the scene was saved. The clamp keeps the loop inside locks: with four of them, a stored 9
    // opens four, a negative value none, and a missing value the first.
    const int open = std::clamp(store.getInt(keys::kTotalLevels, keys::kTotalLevelsDefault), 0, static_cast<int>(locks.size()));
    for (int i = 0; i < open; ++i) setShown(locks[i], false);
}

void MainMenuHandler::showOnly(int n) {
    for (size_t i = 0; i < cars.size(); ++i) setShown(cars[i], static_cast<int>(i) == n);
    // The browse buttons show only where there is somewhere to go.
    setShown(PrevBtn, n > 0);
    // With seven vehicles, index 0 shows just the next button and index 6 just the previous one;
    // an empty list hides both.
    setShown(NextBtn, n + 1 < static_cast<int>(cars.size()));
}

// Returns -1 for a vehicle without a price, which BuyFunction takes as a refusal and CarStatus
// displays as 0.
int MainMenuHandler::priceOf(int n) const {
    if (n >= 0 && n < static_cast<int>(CarPrices.size())) return CarPrices[n];
    vp::log::error("MainMenuHandler: vehicle " + std::to_string(n) + " has no price");
    return -1;
}

void MainMenuHandler::update() {
    const int stored = vp::prefs().getInt(keys::kCash);
    // Compared on each frame so that the text is rebuilt just when the balance differs from the
    // copy.
    if (stored == cash) return;
    cash = stored;
    setText(CashText, std::to_string(cash));
}

void MainMenuHandler::NextBtnClicked() {
    if (cars.empty()) return;
    car = (car + 1) % static_cast<int>(cars.size());
    showOnly(car);
    CarStatus(car);
}

void MainMenuHandler::PrevBtnClicked() {
    if (cars.empty()) return;
    const int count = static_cast<int>(cars.size());
    // Adding count keeps the left side from going negative, because % in C++ keeps the sign: from
    // 0 with seven vehicles, (0 - 1 + 7) % 7 gives 6.
    car = (car - 1 + count) % count;
    showOnly(car);
    CarStatus(car);
}

void MainMenuHandler::CarStatus(int n) {
    // Vehicle 0 counts as owned without a look at the store, so its key need not exist.
    // SelectBtnClicked and BuyFunction make the same exception.
    const int status = n == 0 ? 1 : vp::prefs().getInt(keys::carStatus(n));
    if (status == 1) {
        setShown(LockImg, false);
        setShown(BuyBtn, false);
        setShown(SelectBtn, true);
        setText(CarPricesText, " ");
    } else if (status == 0) {
        setShown(LockImg, true);
        setShown(BuyBtn, true);
        setShown(SelectBtn, false);
        setText(CarPricesText, " " + std::to_string(std::max(priceOf(n), 0)));
    }
}

void MainMenuHandler::SelectBtnClicked() {
    // Ownership is checked against the store, not against which button is visible, so a stray call
    // cannot select a locked vehicle.
    if (car != 0 && vp::prefs().getInt(keys::carStatus(car)) != 1) {
        vp::log::error("MainMenuHandler: vehicle " + std::to_string(car) + " is not owned, not selected");
        return;
    }
    vp::prefs().setInt(keys::kCar, car);
}

void MainMenuHandler::BuyFunction() {
    const int price = priceOf(car);
    // Comes before any change, so a vehicle with no price can't be had for nothing.
    if (price < 0) return;
    if (car == 0 || vp::prefs().getInt(keys::carStatus(car)) == 1) return;  // owned already: nothing to pay
    cash = vp::prefs().getInt(keys::kCash);  // the balance at the moment of paying
    // An exact match is enough to buy. Falling short opens the dialogue and leaves coins and
    // ownership untouched.
    if (cash < price) {
        setShown(BuyDialogue, true);
        return;
    }
    if (vp::AudioSource* s = CarUnlockS.get()) s->playOneShot(CarUnlockClip);
    else vp::log::error("MainMenuHandler: no unlock sound source");
    cash -= price;
    // The field and the store get the same new balance, so update sees no difference afterwards.
    // With 500 coins and a price of 300, both become 200.
    vp::prefs().setInt(keys::kCash, cash);
    setText(CarPricesText, " ");
    vp::prefs().setInt(keys::carStatus(car), 1);
    setText(CashText, std::to_string(cash));
    setShown(LockImg, false);
    setShown(BuyBtn, false);
    setShown(SelectBtn, true);
}

void MainMenuHandler::LevelSelectionBtn(int i) {
    vp::prefs().setInt(keys::kCurrentLevel, i);
    currentlevel = i;
    startRoutine(LoadingImgFunc(), "LoadingImgFunc");
    vp::scenes().requestLoad(scene_numbers::kLoading);
}

vp::Routine MainMenuHandler::LoadingImgFunc() {
    co_await vp::waitSeconds(kLoadingSeconds);
    setShown(LoadingImg, false);
}

// This and NormalCamPoss set the two bools to opposite values, so after either call exactly one is
// on. Setting one without clearing the other would break that.
void MainMenuHandler::CameraInGarage() {
    if (vp::Animator* a = Camera.get()) {
        a->setBool("Garage0", true);
        a->setBool("Garage1", false);
    } else {
        vp::log::error("MainMenuHandler: no camera animator");
    }
}

void MainMenuHandler::NormalCamPoss() {
    if (vp::Animator* a = Camera.get()) {
        a->setBool("Garage1", true);
        a->setBool("Garage0", false);
    } else {
        vp::log::error("MainMenuHandler: no camera animator");
    }
}

void MainMenuHandler::QuitFunction() { vp::engine().quit(); }

void MainMenuHandler::QuitFun() { vp::engine().quit(); }

VP_REGISTER(MainMenuHandler) {
    type.base<vp::Behaviour>()
        .VP_FIELD(cars)
        .VP_FIELD(CarPrices)
        .VP_FIELD(car)
        .VP_FIELD(cash)
        .VP_FIELD(locks)
        .VP_FIELD(currentlevel)
        .VP_FIELD(CashText)
        .VP_FIELD(CarPricesText)
        .VP_FIELD(NextBtn)
        .VP_FIELD(PrevBtn)
        .VP_FIELD(LockImg)
        .VP_FIELD(BuyBtn)
        .VP_FIELD(SelectBtn)
        .VP_FIELD(BuyDialogue)
        .VP_FIELD(LoadingImg)
        .VP_FIELD(Camera)
        .VP_FIELD(CarUnlockS)
        .VP_FIELD(CarUnlockClip)
        .VP_METHOD(NextBtnClicked)
        .VP_METHOD(PrevBtnClicked)
        .VP_METHOD(CarStatus)
        .VP_METHOD(SelectBtnClicked)
        .VP_METHOD(BuyFunction)
        .VP_METHOD(LevelSelectionBtn)
        .VP_METHOD(CameraInGarage)
        .VP_METHOD(NormalCamPoss)
        .VP_METHOD(QuitFunction)
        .VP_METHOD(QuitFun);
}

}  // namespace vorthane
