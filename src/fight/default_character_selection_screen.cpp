/*
 * Drives a fighter selection grid on top of the engine's own selection screen, by keys and by
 * touch. OnShow fills the grid and places the opening cursors; the button list it builds is what
 * later key moves search. DoFixedUpdate turns a pressed direction into a neighbouring cell and
 * passes it to SetHoverIndex, which refreshes names, portraits or models, and markers. Touch goes
 * through the preference store instead: NewClickFunc saves an index and DoubleClickFunction
 * confirms it. OnHide destroys the models and background created while the screen was open.
 */
#include "fight/default_character_selection_screen.h"

#include <algorithm>
#include <string>

#include "fight/character_sprite.h"
#include "platform/controller/outfit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/fighting/battle_screen.h"
#include "platform/fighting/fight_manager.h"
#include "platform/fighting/fighter_look.h"
#include "platform/fighting/menu_navigation.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/scene/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

using vp::fighting::FightManager;
using vp::fighting::InputBits;

namespace {

// Can be null, so each use in this code tests the result first.
FightManager* fightManager() { return FightManager::Instance.get(); }

// The model's pose when shown on the selection (the fighter's own, else its idle one).
std::string selectionPose(const vp::fighting::FighterData& f) { return f.selectPose.empty() ? "Idle" : f.selectPose; }

}  // namespace

int DefaultCharacterSelectionScreen::GetMaxCharacterIndex() const {
    // The last usable cell is limited by both the fighters on offer and the images: 12 fighters on
    // 10 images give 9. If either is empty the result is -1, which callers have to handle.
    return std::min(selectableCount(), static_cast<int>(characters.size())) - 1;
}

void DefaultCharacterSelectionScreen::OnShow() {
    FightManager* m = manager("selection screen not set up");
    // 1. The camera's opening place.
    if (vp::Camera* camera = vp::Camera::main(); camera && m) {
        vp::Transform& rig = vp::fighting::BattleScreen::rigOf(*camera);
        rig.setPosition(m->cameraPosition);
        rig.setEulerAngles(m->cameraRotation);
        camera->fieldOfView = m->cameraFieldOfView;
    }
    // 2. Model mode: the background.
    if (displayMode == DisplayMode::CharacterGameObject) {
        if (vp::SceneObject* prefab = background3dPrefab.get()) {
            // The copy is kept in a field because OnHide has to destroy it.
            background = vp::engine().instantiate(*prefab);
            if (background) background->setActive(true);
        }
    }
    // 3. The engine's opening.
    CharacterSelectionScreen::OnShow();
    // 4. The grid.
    characterButtonsWhiteList.clear();
    // Images beyond this count are not touched and stay as the scene set them up.
    const int count = std::min(selectableCount(), static_cast<int>(characters.size()));
    for (int i = 0; i < count; ++i) {
        vp::Image* image = characters[i].get();
        if (!image) continue;
        image->object()->setActive(true);
        const int fighter = fighterAt(i);
        // A cell with no fighter behind it keeps the picture it already has.
        if (m && fighter >= 0) image->setSprite(m->fighters()[fighter].portrait);
        // An existing button is reused, so showing the screen again does not stack a second one on
        // the cell.
        vp::Button* button = image->object()->getComponent<vp::Button>();
        if (!button) button = image->object()->addComponent<vp::Button>();
        if (button) {
            button->targetGraphic = image;
            // Only cells listed here can be reached by the directional search in MoveCursor.
            characterButtonsWhiteList.push_back(button);
        }
        IndexForCharacterSelected = i;
    }
    // 5. Music and sounds.
    if (m) {
        // Stopping comes before the new music is queued, so it only concerns what was playing
        // earlier.
        if (stopPreviousSoundEffectsOnLoad) m->stopSounds();
        m->playAfter(delayBeforePlayingMusic, music.get(), onLoadSound.get());
    }
    // 6. and 7. The opening cursors.
    const int last = std::max(selectableCount() - 1, 0);
    // The upper bound is kept at 0 or more because std::clamp is undefined when its upper bound
    // lies below the lower one. With four selectable fighters, a default of 7 opens on 3.
    SetHoverIndex(1, std::clamp(defaultCharacterPlayer1, 0, last));
    if (m && m->storyMode) {
        // Story mode shows the second portrait but places no opening cursor for player 2.
        if (vp::Image* portrait = portraitPlayer2.get()) portrait->object()->setActive(true);
        UpdateHud();
    } else {
        SetHoverIndex(2, std::clamp(defaultCharacterPlayer2, 0, last));
        if (vp::Image* portrait = portraitPlayer2.get()) portrait->object()->setActive(true);
    }
}

void DefaultCharacterSelectionScreen::OnHide() {
    // Clearing each handle after its object is destroyed lets the next opening start with no model
    // or background left over.
    for (vp::Ref<vp::SceneObject>* made : {&gameObjectPlayer1, &gameObjectPlayer2, &background}) {
        if (vp::SceneObject* o = made->get()) vp::engine().destroy(o);
        *made = nullptr;
    }
    CharacterSelectionScreen::OnHide();
}

void DefaultCharacterSelectionScreen::DoFixedUpdate(InputBits previous1, InputBits current1, InputBits previous2,
                                                    InputBits current2) {
    CharacterSelectionScreen::DoFixedUpdate(previous1, current1, previous2, current2);
    FightManager* m = fightManager();
    // Tested after the base step, so a screen that is already closing takes no further input.
    if (!m || closing()) return;
    const vp::fighting::MenuMove one = vp::fighting::readMenuMove(previous1, current1);
    if (m->storyMode || m->player2IsCpu) {
        // One player on the keys picks both fighters in turn.
        if (one.horizontalPressed || one.verticalPressed)
            MoveCursor(currentPlayer(), one.horizontal, one.vertical, one.horizontalPressed, one.verticalPressed,
                       one.confirm, one.cancel, moveCursorSound.get());
        // The move above is applied before the confirm or cancel of the same step, and confirm
        // wins if both are pressed.
        if (one.confirm) TrySelectCharacter(nullptr);
        else if (one.cancel) TryDeselectCharacter(nullptr);
        return;
    }
    const vp::fighting::MenuMove two = vp::fighting::readMenuMove(previous2, current2);
    const vp::fighting::MenuMove* moves[2] = {&one, &two};
    for (int player = 1; player <= 2; ++player) {
        const vp::fighting::MenuMove& mv = *moves[player - 1];
        if (mv.horizontalPressed || mv.verticalPressed)
            MoveCursor(player, mv.horizontal, mv.vertical, mv.horizontalPressed, mv.verticalPressed, mv.confirm,
                       mv.cancel, moveCursorSound.get());
        if (mv.confirm) selectCharacter(player);
        else if (mv.cancel) deselectCharacter(player);
        // Tested again for each player: once the screen is closing, player 2's input from this
        // step is dropped.
        if (closing()) return;
    }
}

void DefaultCharacterSelectionScreen::OnCharacterSelectionAllowed(int characterIndex, int player) {
    CharacterSelectionScreen::OnCharacterSelectionAllowed(characterIndex, player);
    // Comes after the base call because UpdateHud reads the chosen fighters back from the manager.
    UpdateHud();
}

// Moves one player's cursor and redraws what depends on it. An index above the grid or without a
// fighter changes no name, picture or marker position, but the marker states are still refreshed.
void DefaultCharacterSelectionScreen::SetHoverIndex(int player, int characterIndex) {
    if (closing()) return;
    const int max = GetMaxCharacterIndex();
    const int top = std::max(max, 0);
    // Both stored cursors are pulled into the grid before the base call, whichever player moves.
    // With a top of 5, a stored -1 becomes 0 and a stored 9 becomes 5; an empty grid gives 0.
    p1HoverIndex = std::clamp(p1HoverIndex, 0, top);
    p2HoverIndex = std::clamp(p2HoverIndex, 0, top);
    CharacterSelectionScreen::SetHoverIndex(player, characterIndex);
    FightManager* m = fightManager();
    const int fighter = fighterAt(characterIndex);
    if (m && fighter >= 0 && characterIndex <= max) {
        const vp::fighting::FighterData& f = m->fighters()[fighter];
        const bool models = displayMode == DisplayMode::CharacterGameObject;
        if (player == 2) {
            if (vp::Text* t = namePlayer2.get()) t->setText(f.name);
            if (models) {
                if (vp::SceneObject* old = gameObjectPlayer2.get()) vp::engine().destroy(old);
                // Cleared separately because story mode creates no replacement model for player 2,
                // and the handle must not keep the destroyed one.
                gameObjectPlayer2 = nullptr;
                if (!m->storyMode) gameObjectPlayer2 = createModel(2, fighter);
            } else if (vp::Image* p = portraitPlayer2.get()) {
                p->setSprite(f.portrait);
            }
            if (!gameObjectPlayer2) vp::log::error("this working");
        } else {
            if (vp::Text* t = namePlayer1.get()) t->setText(f.name);
            if (models) {
                if (vp::SceneObject* old = gameObjectPlayer1.get()) vp::engine().destroy(old);
                gameObjectPlayer1 = createModel(1, fighter);
            } else if (vp::Image* p = portraitPlayer1.get()) {
                p->setSprite(f.portrait);
            }
        }
        followImage(hudPlayer1.get(), p1HoverIndex);
        followImage(hudPlayer2.get(), p2HoverIndex);
        // The shared marker can follow either cursor, since UpdateHud shows it only when both are
        // on the same cell.
        followImage(hudBothPlayers.get(), p2HoverIndex);
    }
    UpdateHud();
}

// Builds a dressed, posed model and returns it for the caller to keep and later destroy; null if
// the manager, the template or the new object is missing. The fighter number indexes the manager's
// list unchecked, so pass only a valid one, as SetHoverIndex does.
vp::SceneObject* DefaultCharacterSelectionScreen::createModel(int player, int fighter) {
    const FightManager* m = fightManager();
    if (!m) return nullptr;
    const vp::fighting::FighterData& f = m->fighters()[fighter];
    const vp::SceneObject* prefab = vp::resources().loadTemplate(f.model);
    if (!prefab) return nullptr;
    vp::SceneObject* model =
        vp::engine().instantiate(*prefab, player == 2 ? positionPlayer2 : positionPlayer1, prefab->transform().rotation());
    if (!model) return nullptr;
    model->transform().setParent(&object()->transform(), true);
    // Set after the parent, because a local angle is relative to it.
    if (player == 2) model->transform().setLocalEulerAngles({0, -90, 0});
    model->setActive(true);
    // Makes sure the outfit component exists before dressFighter runs, without doubling one that
    // came with the template.
    if (!model->getComponent<vp::Outfit>()) model->addComponent<vp::Outfit>();
    vp::fighting::dressFighter(model, f);
    if (vp::Animator* animator = model->getComponentInChildren<vp::Animator>()) animator->play(selectionPose(f));
    return model;
}

void DefaultCharacterSelectionScreen::followImage(vp::Animator* marker, int imageIndex) {
    // With no marker or an index outside the grid, the marker stays where it was.
    if (!marker || imageIndex < 0 || imageIndex >= static_cast<int>(characters.size())) return;
    const vp::Image* image = characters[imageIndex].get();
    if (!image) return;
    vp::UIRect* markerRect = marker->object()->getComponent<vp::UIRect>();
    const vp::UIRect* imageRect = image->object()->getComponent<vp::UIRect>();
    // Interface rectangles are matched in both of their layouts; if either object lacks one, the
    // plain transform position is copied instead.
    if (markerRect && imageRect) {
        markerRect->anchoredPosition = imageRect->anchoredPosition;
        markerRect->upright.anchoredPosition = imageRect->upright.anchoredPosition;  // the cell's place upright
    } else marker->object()->transform().setPosition(image->object()->transform().position());
}

// Chooses which markers are visible and which look selected. With cursors on cells 3 and 4 each
// player has a separate marker; with both on 3 those two hide and the shared one appears. Story
// mode shows only player 1's marker, wherever the cursors are.
void DefaultCharacterSelectionScreen::UpdateHud() {
    const FightManager* m = fightManager();
    if (!m) return;
    const bool chose1 = m->chosenFighter(1) >= 0, chose2 = m->chosenFighter(2) >= 0;
    auto set = [](vp::Animator* a, bool hidden, bool selected) {
        if (!a) return;
        a->setBool("IsHidden", hidden);
        a->setBool("IsSelected", selected);
    };
    if (m->storyMode) {
        set(hudPlayer1.get(), false, chose1);
        set(hudPlayer2.get(), true, chose2);
        set(hudBothPlayers.get(), true, chose1 && chose2);
        return;
    }
    const bool same = p1HoverIndex == p2HoverIndex;
    set(hudPlayer1.get(), same, chose1);
    set(hudPlayer2.get(), same, chose2);
    set(hudBothPlayers.get(), !same, chose1 && chose2);
}

void DefaultCharacterSelectionScreen::MoveCursor(int player, int characterIndex) {
    const int old = player == 2 ? p2HoverIndex : p1HoverIndex;
    SetHoverIndex(player, characterIndex);
    // Read back rather than taken from the argument, because SetHoverIndex can leave the cursor
    // unchanged, for example while closing. The sound then plays only for a real move.
    const int now = player == 2 ? p2HoverIndex : p1HoverIndex;
    if (now != old && moveCursorSound)
        if (FightManager* m = fightManager()) m->playSoundFX(moveCursorSound.get());
}

// Turns a pressed direction into a grid index and hands it to the other overload, which moves the
// cursor and plays the sound. The confirm, cancel and clip arguments are ignored.
void DefaultCharacterSelectionScreen::MoveCursor(int player, float horizontalAxis, float verticalAxis,
                                                 bool horizontalAxisDown, bool verticalAxisDown, bool, bool,
                                                 vp::AudioClip*) {
    const FightManager* m = fightManager();
    const int hover = player == 2 ? p2HoverIndex : p1HoverIndex;
    // A player who has already chosen cannot move until the choice is taken back.
    if (m && m->chosenFighter(player) >= 0 && hover >= 0) return;
    vp::Vec3 direction{0, 0, 0};
    if (horizontalAxisDown && horizontalAxis > 0) direction = {1, 0, 0};
    else if (horizontalAxisDown && horizontalAxis < 0) direction = {-1, 0, 0};
    // Tested after the horizontal axis and overwrites it, so right and up pressed together move
    // up.
    if (verticalAxisDown && verticalAxis > 0) direction = {0, 1, 0};
    else if (verticalAxisDown && verticalAxis < 0) direction = {0, -1, 0};
    if (direction.x == 0 && direction.y == 0) return;
    if (hover < 0 || hover >= static_cast<int>(characters.size()) || !characters[hover]) return;
    vp::SceneObject* from = characters[hover]->object();
    // Without a manager the search wraps around the grid's edges.
    vp::Selectable* next =
        vp::fighting::findNeighbour(from, direction, characterButtonsWhiteList, m ? m->wrapInput : true);
    // No neighbour, or the same cell again, leaves the cursor in place and silent.
    if (!next || next->object() == from) return;
    // The search returns a button, while cursors are indices, so the cell is looked up by its
    // scene object.
    for (size_t i = 0; i < characters.size(); ++i)
        if (characters[i] && characters[i]->object() == next->object()) {
            MoveCursor(player, static_cast<int>(i));
            return;
        }
    MoveCursor(player, -1);
}

void DefaultCharacterSelectionScreen::TryDeselectCharacter(vp::AudioClip*) { deselectCharacter(currentPlayer()); }

void DefaultCharacterSelectionScreen::TrySelectCharacter(vp::AudioClip*) { selectCharacter(currentPlayer()); }

// PlayerNum is the index of the tapped fighter, not player 1 or 2. Saving it is what lets
// DoubleClickFunction confirm it later; no fighter is chosen yet.
void DefaultCharacterSelectionScreen::NewClickFunc(int PlayerNum) {
    IndexForCharacterSelected = PlayerNum;
    vp::prefs().setInt(keys::kSelectedCharacter, PlayerNum);
    if (FightManager* m = fightManager()) m->playSoundFX(moveCursorSound.get());
    vp::log::error("seleted character is " + std::to_string(vp::prefs().getInt(keys::kSelectedCharacter)));
}

void DefaultCharacterSelectionScreen::DoubleClickFunction() {
    FightManager* m = manager("touch choice skipped");
    if (!m || closing()) return;
    const int saved = vp::prefs().getInt(keys::kSelectedCharacter);
    // Read once before choosing, so the check below asks about the same player even if the turn
    // passes on.
    const int player = currentPlayer();
    OnCharacterSelectionAllowed(saved, player);
    // Still negative means the choice was not accepted, for instance when the saved index has no
    // cell.
    if (m->chosenFighter(player) < 0) {
        vp::log::error("DefaultCharacterSelectionScreen: the remembered fighter " + std::to_string(saved) +
                       " is not on the grid, the stage selection stays closed");
        return;
    }
    // Skipped if making the choice has already started closing this screen.
    if (!closing()) m->openStageSelection();
    BackSound();
}

void DefaultCharacterSelectionScreen::BackSound() {
    // The clip belongs to the characterSprite on this same object; without that component nothing
    // plays.
    const characterSprite* preview = object()->getComponent<characterSprite>();
    if (FightManager* m = fightManager(); m && preview) m->playSoundFX(preview->SelectBtn.get());
}

VP_REGISTER(DisplayMode) { type.VP_ENUM(CharacterPortrait).VP_ENUM(CharacterGameObject); }

// MoveCursor is overloaded, so the cast picks the two-integer form to register under that name.
VP_REGISTER(DefaultCharacterSelectionScreen) {
    type.base<vp::fighting::CharacterSelectionScreen>()
        .VP_FIELD(moveCursorSound)
        .VP_FIELD(onLoadSound)
        .VP_FIELD(music)
        .VP_FIELD(stopPreviousSoundEffectsOnLoad)
        .VP_FIELD(delayBeforePlayingMusic)
        .VP_FIELD(namePlayer1)
        .VP_FIELD(namePlayer2)
        .VP_FIELD(displayMode)
        .VP_FIELD(portraitPlayer1)
        .VP_FIELD(portraitPlayer2)
        .VP_FIELD(background3dPrefab)
        .VP_FIELD(positionPlayer1)
        .VP_FIELD(positionPlayer2)
        .VP_FIELD(characters)
        .VP_FIELD(hudPlayer1)
        .VP_FIELD(hudPlayer2)
        .VP_FIELD(hudBothPlayers)
        .VP_FIELD(noCharacterSprite)
        .VP_FIELD(defaultCharacterPlayer1)
        .VP_FIELD(defaultCharacterPlayer2)
        .VP_FIELD(background)
        .VP_FIELD(gameObjectPlayer1)
        .VP_FIELD(gameObjectPlayer2)
        .VP_FIELD(isClickedOnce)
        .VP_FIELD(doubleClickTimeThreshold)
        .VP_FIELD(IndexForCharacterSelected)
        .VP_METHOD(GetMaxCharacterIndex)
        .VP_METHOD(UpdateHud)
        .method<static_cast<void (DefaultCharacterSelectionScreen::*)(int, int)>(
            &DefaultCharacterSelectionScreen::MoveCursor)>("MoveCursor")
        .VP_METHOD(SetHoverIndex)
        .VP_METHOD(NewClickFunc)
        .VP_METHOD(DoubleClickFunction)
        .VP_METHOD(BackSound);
}

}  // namespace vorthane
