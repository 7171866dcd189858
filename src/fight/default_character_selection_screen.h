// DefaultCharacterSelectionScreen: the fighter selection of the arcade mode — the portrait grid
// with one cursor per player, the hovered fighters' names and big portraits (or live models),
// cursor markers shown and hidden by animation, music and sounds, and the routing of one or two
// players' controls. On touch screens a fighter button remembers the fighter and the confirm
// button chooses it.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/animation/animator.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/fighting/character_selection_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vorthane {

// How the fighter selection shows a hovered fighter: a big picture, or a posed 3D model in front
// of a 3D background.
enum class DisplayMode : int { CharacterPortrait = 0, CharacterGameObject = 1 };

class DefaultCharacterSelectionScreen : public vp::fighting::CharacterSelectionScreen {
public:
    // How the hovered fighter is shown.
    using DisplayMode = vorthane::DisplayMode;

    // Played when a cursor moves and when a fighter button is tapped.
    vp::Ref<vp::AudioClip> moveCursorSound;
    // Played when the screen opens.
    vp::Ref<vp::AudioClip> onLoadSound;
    // Music started when the screen opens.
    vp::Ref<vp::AudioClip> music;
    // Stop the running sound effects when the screen opens.
    bool stopPreviousSoundEffectsOnLoad = false;
    // Delay of the music and the opening sound, in seconds.
    float delayBeforePlayingMusic = 0.1f;
    // Each player's hovered fighter's name.
    vp::Ref<vp::Text> namePlayer1, namePlayer2;
    DisplayMode displayMode = DisplayMode::CharacterPortrait;
    // Big portraits (portrait mode).
    vp::Ref<vp::Image> portraitPlayer1, portraitPlayer2;
    // Background copied in model mode.
    vp::Ref<vp::SceneObject> background3dPrefab;
    // Where each player's model stands (model mode).
    vp::Vec3 positionPlayer1{-4, 0, 0};
    vp::Vec3 positionPlayer2{4, 0, 0};
    // The grid: one image (and button) per selectable fighter, in the catalogue's order.
    std::vector<vp::Ref<vp::Image>> characters;
    // Cursor markers of player 1, player 2 and both players on one fighter.
    vp::Ref<vp::Animator> hudPlayer1, hudPlayer2, hudBothPlayers;
    // Carried; nothing reads it.
    vp::Ref<vp::Sprite> noCharacterSprite;
    // The fighter each player hovers when the screen opens (clamped to the list).
    int defaultCharacterPlayer1 = 0;
    int defaultCharacterPlayer2 = 999;
    // The created background and fighter models.
    vp::Ref<vp::SceneObject> background;
    vp::Ref<vp::SceneObject> gameObjectPlayer1, gameObjectPlayer2;
    // Carried; nothing reads them.
    bool isClickedOnce = false;
    float doubleClickTimeThreshold = 2;
    // The last fighter index set up or tapped.
    int IndexForCharacterSelected = 0;

    // A physics step: the players' controls move the cursors, choose and take back.
    void DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                       vp::fighting::InputBits previous2, vp::fighting::InputBits current2) override;
    // Destroys the models and the background, then closes.
    void OnHide() override;
    // Opens: camera, background, grid, music, default cursors.
    void OnShow() override;
    // Records the choice, then refreshes the markers.
    void OnCharacterSelectionAllowed(int characterIndex, int player) override;
    // Moves `player`'s cursor onto `characterIndex`: name, portrait or model, markers.
    void SetHoverIndex(int player, int characterIndex) override;
    // The highest usable grid index: min(selectable fighters, grid images) - 1.
    int GetMaxCharacterIndex() const;
    // Shows and hides the markers by who hovers and who chose.
    void UpdateHud();
    // Puts `player`'s cursor on `characterIndex`, with the move sound when it moved.
    void MoveCursor(int player, int characterIndex);
    // One cursor step of `player` by direction (up or down wins over left or right).
    void MoveCursor(int player, float horizontalAxis, float verticalAxis, bool horizontalAxisDown,
                    bool verticalAxisDown, bool confirmDown, bool cancelDown, vp::AudioClip* sound);
    // Takes back the current player's choice.
    void TryDeselectCharacter(vp::AudioClip* sound);
    // Chooses the hovered fighter for the current player.
    void TrySelectCharacter(vp::AudioClip* sound);

    // Touch: remembers fighter `PlayerNum` in "SelectedCharacter", with the move sound.
    void NewClickFunc(int PlayerNum);
    // Touch: chooses the remembered fighter for the current player and opens the stage selection.
    void DoubleClickFunction();
    // The confirm and back sound.
    void BackSound();
    // The fighter buttons cursors move among.
    const std::vector<vp::Ref<vp::Selectable>>& whiteList() const { return characterButtonsWhiteList; }

protected:
    // The fighter buttons, the only targets of cursor navigation.
    std::vector<vp::Ref<vp::Selectable>> characterButtonsWhiteList;

private:
    vp::SceneObject* createModel(int player, int fighter);
    void followImage(vp::Animator* marker, int imageIndex);
    float clickTime_ = 0;
};

}  // namespace vorthane
