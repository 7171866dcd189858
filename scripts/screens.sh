#!/usr/bin/env bash
# Remakes docs/screens/: every screen of the game in the window at 1280x720, 1920x1080 and
# 800x1280 upright, as small PNGs (a quarter or a third of the size each way). Needs a build
# (build/vorthane) and xvfb-run; runs under software GL. Usage: scripts/screens.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="$PWD/docs/screens"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 1280x720 1920x1080 800x1280; do
    # Shrink so every picture is about 400 px across.
    case "$size" in 1280x720) shrink=3 ;; 1920x1080) shrink=4 ;; *) shrink=2 ;; esac
    shot() { echo "screenshot $out/$1_$size.png $shrink"; }
    {
        echo "frames 2"
        shot consent
        echo "click Consent/ConsentPanel/Box/OkButton"
        echo "until ad showing == appOpen within 12"
        echo "ads close"
        echo "until scene == 2 within 10"
        # The timed reward opens over the menu on a fresh install; the menu is shot behind it.
        echo "until active RewardCanvas/Slots/RewardPanel == true within 1"
        echo "click RewardCanvas/Slots/RewardPanel/Box/CloseButton"
        echo "frames 3"
        shot main_menu
        echo "click Canvas/Home/InventoryButton"
        echo "frames 3"
        shot inventory_shop
        echo "click InventoryShop/Window/Close"
        echo "frames 2"
        echo "click Canvas/Home/PlayButton"
        echo "until scene == 3 within 3"
        echo "frames 2"
        shot mode_selection
        echo "click Canvas/StoryModeButton"
        echo "until scene == 4 within 3"
        echo "frames 3"
        shot level_selection
        # The opening cut-scene has its own pictures (story_opening); the level comes straight up.
        echo "store set FirstTimeCutScenePlayed int 1"
        echo "store set Levels int 5"
        echo "load 4"
        echo "until get LevelSelection.levelNumber == 5 within 3"
        echo "click Canvas/LevelListPanel/PlayButton"
        echo "until ad showing == interstitial within 5"
        echo "ads close"
        echo "until scene == 5 within 10"
        echo "frames 3"
        shot story_objective
        echo "click Canvas/ObjectivePanel/Box/ObjectiveOk"
        echo "until active Canvas/HudPanel/FadeBlocker == false within 5"
        echo "run 0.5"
        shot story_play
        echo "click Canvas/HudPanel/Pause"
        echo "frames 3"
        shot story_pause
        echo "load 7"
        echo "run 1.5"
        shot secret_mode
        # Once the tutorial is done the stage shows its touch controls; then the pause box.
        echo "store set PosNum1 int 2"
        echo "load 7"
        echo "run 1.5"
        shot secret_controls
        echo "click SecretModeRoot/ModeStage/BeatEmUpAll/NewUI/HUD/PauseButton"
        echo "frames 3"
        shot secret_pause
        echo "click SecretModeRoot/ModeStage/BeatEmUpAll/NewUI/Menus/PausePanel/Box/ResumeButton"
        echo "frames 2"
        echo "load 8"
        # The intro video once its pictures come, then skipped to the menu and the selection.
        echo "until call VideoIntroScreen videoLoaded == true within 5"
        echo "run 3"
        shot arcade_intro
        echo "key down Space"
        echo "frames 2"
        echo "key up Space"
        echo "until active ArcadeModeRoot/MainMenu == true within 3"
        echo "frames 3"
        shot arcade
        echo "click ArcadeModeRoot/MainMenu/ArcadeButton"
        echo "until active ArcadeModeRoot/CharacterSelect == true within 3"
        echo "run 1"
        shot arcade_selection
        echo "click ArcadeModeRoot/CharacterSelect/SelectCanvas/ConfirmButton"
        echo "frames 2"
        echo "click ArcadeModeRoot/StageSelect/Ladder/Slots/Stage0"
        echo "until active ArcadeModeRoot/BattleHud == true within 6"
        echo "until text ArcadeModeRoot/BattleHud/RoundBanner == \"FIGHT\" within 4"
        shot arcade_battle
        echo "load ArcadeTraining"
        echo "run 2"
        shot arcade_training
    } > "$work/walk.vps"
    w="${size%x*}" h="${size#*x}"
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1280x24" \
        "$build/vorthane" --data-dir "$work/data" --fresh-data --seed 7 --window-size "$size" \
        --script "$work/walk.vps" > "$work/walk_$size.log" 2>&1 || {
        echo "screens.sh: the walk at $size failed:" >&2
        grep -v '^ok\|^pass' "$work/walk_$size.log" >&2 || true
        exit 1
    }
    echo "screens at $size (${w} x ${h}) written"
done
ls -1 "$out"
