#!/usr/bin/env python3
"""Builds the secret mode's content from the compact stage table below: the content pack's root
"BeatEmUpAll" (eight stages side by side, the prisoner, the camera, the canvas "NewUI" with its
menus) and the small templates its stages use (bosses, crates, drops, weapons).

    python3 tools/gen_stages.py        # rewrites the files; the output is deterministic

The generated JSON is committed; edit the table here and run the tool again."""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
TEMPLATES = os.path.join(ROOT, "templates")
PACK = os.path.join(ROOT, "packs", "assets", "templates")

AREA = 14          # length of one area along X
STAGE_GAP = 160    # distance between stage origins (stage k starts at X = -k * STAGE_GAP)

# name, title, floor, wall, light (colour, intensity, ambient), decor templates, areas (enemy
# letters per area: r rusher, b blocker, t thrower), boss (name, title, colour, scale, hp, moves).
STAGES = [
    dict(title="THE YARD AT NIGHT", floor="#3A3F45", wall="#4A5058", stripe="#F28C28",
         light=([0.75, 0.8, 1.0], 0.55, [0.16, 0.18, 0.24]), decor=["PropLampPost", "PropFence", "PropBench"],
         areas=["rr", "rb"], boss=("Sergeant Krell", "#22345A", 1.15, 30, "brawler")),
    dict(title="THE LAUNDRY", floor="#8A939C", wall="#5E6E7A", stripe="#F4F1EA",
         light=([1.0, 1.0, 0.95], 0.9, [0.3, 0.32, 0.34]), decor=["PropMachine", "PropCart", "Prop8Locker"],
         areas=["rt", "rbr", "bt"], boss=("Mama Suds", "#8A5BB8", 1.3, 40, "slammer")),
    dict(title="THE KITCHENS", floor="#6E6258", wall="#7A4B3A", stripe="#E23B3B",
         light=([1.0, 0.85, 0.65], 0.85, [0.3, 0.24, 0.2]), decor=["Prop5Counter", "Prop5Stove", "Prop5Fridge"],
         areas=["rrt", "bt", "rbt"], boss=("Chef Cleaver", "#F4F1EA", 1.2, 46, "slasher")),
    dict(title="THE SEWER", floor="#2F3B34", wall="#3C4A3F", stripe="#7CFF6B",
         light=([0.6, 0.9, 0.7], 0.5, [0.1, 0.16, 0.12]), decor=["PropPipe", "PropDrum", "PropPillar"],
         areas=["rbt", "rrb", "btt"], boss=("The Rat King", "#5B6B3A", 1.1, 52, "rusher")),
    dict(title="THE ROOFTOPS", floor="#4A4F57", wall="#2B2F33", stripe="#F28C28",
         light=([0.9, 0.7, 0.6], 0.7, [0.22, 0.16, 0.2]), wallh=1.1, decor=["PropGenerator", "PropPipe", "PropAlarmLamp"],
         areas=["rrt", "rbt", "bbt"], boss=("Skylark", "#3CC46A", 1.05, 58, "rusher")),
    dict(title="THE RAIL YARD", floor="#5A4A3C", wall="#4A5058", stripe="#8A939C",
         light=([1.0, 0.8, 0.55], 0.75, [0.24, 0.2, 0.16]), decor=["PropCrate", "PropDrum", "PropLampPost"],
         areas=["rrt", "rbbt", "rrtt"], boss=("Iron Mags", "#B87333", 1.35, 66, "slammer")),
    dict(title="THE DOCKS", floor="#4E5A66", wall="#22345A", stripe="#F4F1EA",
         light=([0.7, 0.8, 1.0], 0.6, [0.14, 0.18, 0.26]), wallh=1.1, decor=["PropCrate", "PropDrum", "PropLampPost"],
         areas=["rrt", "rbt", "rbtt", "bbt"], boss=("Captain Hook-Eye", "#1B1D20", 1.25, 74, "slasher")),
    dict(title="THE WARDEN'S TOWER", floor="#5C2E2E", wall="#2B2F33", stripe="#F28C28",
         light=([1.0, 0.75, 0.6], 0.8, [0.26, 0.16, 0.14]), decor=["Prop6Bookshelf", "Prop6Desk", "Prop6Plant"],
         areas=["rrt", "rbt", "rrbt", "bbtt"], boss=("Warden Vorthane", "#E23B3B", 1.4, 90, "warden")),
]

BOT_WITHIN = 240   # seconds the autoplay player may take to clear a stage in its scenario

ENEMY = {"r": "BrawlRusher", "b": "BrawlBlocker", "t": "BrawlThrower"}
ENEMY_HP = {"r": 12, "b": 18, "t": 10}

BOSS_MOVES = {
    "brawler": [("EnemyPunch", 3, 0.6, 1.5, "HitLight", False), ("EnemyKick", 4, 0.75, 1.6, "HitHeavy", True)],
    "slammer": [("EnemySwing", 5, 1.0, 1.9, "HitHeavy", True), ("EnemyPunch", 3, 0.7, 1.5, "HitLight", False)],
    "slasher": [("EnemyPunch", 3, 0.5, 1.5, "HitLight", False), ("EnemyPunch", 3, 0.5, 1.5, "HitLight", False),
                ("EnemySwing", 5, 0.9, 1.8, "HitHeavy", True)],
    "rusher": [("EnemyPunch", 2, 0.45, 1.4, "HitLight", False), ("EnemyKick", 4, 0.6, 1.6, "HitHeavy", False),
               ("EnemyKick", 5, 0.7, 1.6, "HitHeavy", True)],
    "warden": [("EnemySwing", 6, 0.9, 2.0, "HitHeavy", True), ("EnemyPunch", 3, 0.55, 1.5, "HitLight", False),
               ("EnemyKick", 5, 0.7, 1.7, "HitHeavy", True)],
}


def box(name, pos, scale, colour, collider=False, layer=None, rot=None, shadow=False):
    o = {"name": name, "transform": {"position": pos, "scale": scale},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "castShadow": shadow, "material": {"color": colour}}}]}
    if rot:
        o["transform"]["rotation"] = rot
    if collider:
        o["components"].append({"type": "BoxCollider"})
    if layer:
        o["layer"] = layer
    return o


def rect(pos, size, amin=(0.5, 0.5), amax=None):
    amax = amax or amin
    return {"type": "UIRect", "fields": {"anchorMin": list(amin), "anchorMax": list(amax), "pivot": [0.5, 0.5],
                                         "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def text(name, pos, size, s, font=32, colour="#F4F1EA", bold=False, amin=(0.5, 0.5)):
    return {"name": name, "layer": "UI", "components": [rect(pos, size, amin), {"type": "Text", "fields": {
        "text": s, "fontSize": font, "alignment": "MiddleCenter", "color": colour, "bold": bold, "raycastTarget": False}}]}


def button(name, pos, size, label, calls, primary=True, amin=(0.5, 0.5)):
    """A panel button; `calls` are (target path, component, method, arg or None)."""
    on_click = []
    for target, comp, method, arg in calls:
        c = {"target": target, "component": comp, "method": method}
        if arg is not None:
            c["arg"] = arg
        on_click.append(c)
    o = {"name": name, "layer": "UI", "components": [
        rect(pos, size, amin), {"type": "Image", "fields": {"color": "#F28C28"}},
        {"type": "Button", "fields": {"onClick": on_click}},
        {"type": "UIButtonEventsNC", "fields": {"selectOnStart": primary, "SFXOnButtonPress": "Click"}}], "children": []}
    if not primary:  # outlined
        o["children"].append({"name": "Inside", "layer": "UI", "components": [
            {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [-8, -8]}},
            {"type": "Image", "fields": {"color": "#2B2F33", "raycastTarget": False}}]})
    o["children"].append(text("Label", [0, 0], size, label, 40, "#1B1D20" if primary else "#F28C28", True))
    return o


def panel(name, title, body, buttons, active=False, size=(1000, 620)):
    """A centred panel over a dark backdrop: title, body lines, buttons (depth of a button below
    NewUI: NewUI/Menus/NAME/Box/Button, so its calls aim at "../../../..")."""
    kids = [text("Title", [0, size[1] / 2 - 90], [size[0] - 80, 110], title, 72, bold=True)]
    for i, line in enumerate(body):
        kids.append(text("Body%d" % i, [0, size[1] / 2 - 190 - 56 * i], [size[0] - 80, 56], line, 32))
    kids += buttons
    return {"name": name, "layer": "UI", "active": active, "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": "#00000099"}}],
        "children": [{"name": "Box", "layer": "UI", "components": [rect([0, 0], size), {"type": "Image", "fields": {"color": "#2B2F33"}}],
                      "children": kids}]}


UI = "../../../.."  # from a panel button to NewUI
UIM = "UIManagerBeatEmUp"


def menus():
    pause = panel("PausePanel", "PAUSED", ["Move: stick or arrow keys.  Punch J, kick K, jump Space, block L."], [
        button("ResumeButton", [0, -30], [420, 120], "RESUME", [(UI, UIM, "CloseMenu", "Pause"), (UI, UIM, "GamePlay", None),
                                                               (UI, UIM, "ShowMenuOver", "Gameplay")]),
        button("RetryButton", [-220, -200], [380, 120], "RETRY", [(UI, UIM, "GamePlay", None), (UI, UIM, "Retry", None)], False),
        button("LeaveButton", [220, -200], [380, 120], "LEAVE", [(UI, UIM, "MenuBtnClicked", None)], False)])
    tutorial = panel("TutorialPanel", "HOW TO FIGHT", ["Walk right with the stick and clear each area.",
                                                     "PUNCH and KICK chain combos; BLOCK holds the guard.",
                                                     "Beat the boss at the end to escape."], [
        button("GotItButton", [0, -220], [420, 120], "GOT IT", [(UI, UIM, "CloseMenu", "Tutorial"), (UI, UIM, "CloseMenu", "TutorialButton"),
                                                               (UI, UIM, "ShowMenuOver", "TouchScreenControls"), (UI, UIM, "GamePlay", None)])])
    gameover = panel("GameOverPanel", "GAME OVER", ["The guards dragged you back. Try the stage again."], [
        button("RetryButton", [0, -60], [420, 120], "RETRY", [(UI, UIM, "Retry", None)]),
        button("LeaveButton", [0, -220], [420, 120], "LEAVE", [(UI, UIM, "MenuBtnClicked", None)], False)])
    gameover["components"].append({"type": "StageFailedEventNC"})
    complete = panel("StageCompletePanel", "STAGE CLEAR", ["+200 CASH", "The way on is open."], [
        button("NextButton", [0, -110], [460, 120], "NEXT STAGE", [("../../../../", UIM, "NextLevel", None)]),
        button("LeaveButton", [0, -250], [420, 120], "LEAVE", [(UI, UIM, "HomeBtn", None)], False)], size=(1000, 680))
    UO = "../../../../.."  # from an offer's button: NewUI/Menus/Offers/NAME/Box/Button
    extra = panel("ExtraHealthPopup", "LOW HEALTH", ["Watch a video for +50 health?"], [
        button("WatchButton", [0, -60], [460, 120], "WATCH VIDEO", [(UO + "/Menus/Offers/ExtraHealthPopup", "GetHealth", "WatchAddForHealth", None),
                                                                  (UO, UIM, "CloseMenu", "ExtraHealth")]),
        button("CloseButton", [0, -220], [420, 120], "NO THANKS", [(UO, UIM, "CloseMenu", "ExtraHealth")], False)])
    extra["components"].append({"type": "GetHealth", "fields": {"Player": "../../../../Prisoner", "AddHealth": 50}})
    ask = panel("AskSpecialPower", "SPECIAL POWER", ["Out of power. Watch a video to refill it?"], [
        button("WatchButton", [0, -60], [460, 120], "WATCH VIDEO", [(UO, UIM, "CloseMenu", "AskSpecialPower"),
                                                                  (UO, UIM, "WatchVideoForSpecialPowerBtn", None)]),
        button("CloseButton", [0, -220], [420, 120], "NO THANKS", [(UO, UIM, "CloseMenu", "AskSpecialPower")], False)])
    warning = {"name": "LowHealthWarning", "layer": "UI", "active": False, "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"sprite": {"asset": "HudEdgeGlow"}, "color": "#E23B3B99", "raycastTarget": False}},
        {"type": "healthhighlighter"}]}
    internet = panel("ConnectInternet", "NO CONNECTION", ["Connect to the internet for videos and offers."], [
        button("OkButton", [0, -160], [420, 120], "OK", [(UO, UIM, "CloseMenu", "ConnectInternet")])])
    hand = text("HandPointer", [0, -200], [300, 120], "\u261B", 96, "#F28C28", True)
    hand["active"] = False
    gift = panel("GiftOffer", "A GIFT!", ["Watch a video to take the knife?"], [
        button("YesButton", [0, -60], [460, 120], "WATCH VIDEO", [("../../../../../../Prisoner", "PlayerCombatNC", "RewardForWeaponEquipped", None),
                                                                (UO, UIM, "YesForReward", None)]),
        button("NoButton", [0, -220], [420, 120], "NO THANKS", [(UO, UIM, "NoForReward", None)], False)])
    offers = {"name": "Offers", "layer": "UI", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
        "children": [extra, ask, warning, internet, hand, gift]}
    # Child 0 of the canvas, yet drawn over the HUD and the controls: a canvas of its own, sorted higher.
    return {"name": "Menus", "layer": "UI", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Canvas", "fields": {"overrideSorting": True, "sortOrder": 10}}],
        "children": [pause, tutorial, gameover, offers, complete,
                     {"name": "RateUsPanel", "template": "RateUsPanel", "layer": "UI", "active": False}]}


def hud_button(name, pos, size, colour, label, action, font=34):
    return {"name": name, "layer": "UI", "components": [
        rect(pos, size, (1, 0)), {"type": "Image", "fields": {"sprite": {"asset": "HudCircle"}, "color": colour}},
        {"type": "UIButtonNC", "fields": {"actionDown": action, "actionUp": "Defend" if action == "Defend" else ""}}],
        "children": [text("Label", [0, 0], [size[0] - 10, size[1] - 20], label, font, bold=True)]}


def controls():
    special = hud_button("SpecialButton", [-350, 350], [150, 150], "#E23B3B", "5", "SpecialPower", 48)
    special["components"].append({"type": "Button", "fields": {"onClick": [{"target": "../SpecialButton", "component": "SpecialPowerScript",
                                                  "method": "ClickCount"}]}})
    special["components"].append({"type": "SpecialPowerScript", "fields": {
        "AskSpecialPower": "../../Menus/Offers/AskSpecialPower", "FillAmountImage": "./Gauge",
        "Player": "../../../Prisoner", "PowerLeftString": "./Label"}})
    special["children"].insert(0, {"name": "Gauge", "layer": "UI", "components": [
        rect([0, 0], [150, 150]), {"type": "Image", "fields": {"sprite": {"asset": "HudRing"}, "color": "#F4F1EA",
                                                               "type": "Filled", "fillMethod": "Radial360", "raycastTarget": False}}]})
    return {"name": "Controls", "layer": "UI", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
        {"name": "Joystick", "template": "MovementJoystick", "layer": "UI"},
        hud_button("PunchButton", [-330, 150], [170, 170], "#F28C28", "PUNCH", "Punch"),
        hud_button("KickButton", [-150, 330], [170, 170], "#F28C28", "KICK", "Kick"),
        hud_button("JumpButton", [-130, 130], [150, 150], "#8A939C", "JUMP", "Jump", 30),
        hud_button("DefendButton", [-510, 110], [150, 150], "#22345A", "BLOCK", "Defend", 30),
        hud_button("RunButton", [-530, 300], [130, 130], "#4A5058", "RUN", "Run", 26),
        special]}


def new_ui():
    hud = {"name": "HUD", "layer": "UI", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}], "children": [
        {"name": "HealthBack", "layer": "UI", "components": [rect([330, -80], [480, 36], (0, 1)), {"type": "Image", "fields": {"color": "#2B2F33CC"}}],
         "children": [{"name": "Fill", "layer": "UI", "components": [rect([0, 0], [472, 28]), {"type": "Image", "fields": {
             "color": "#3CC46A", "type": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}}]}]},
        text("Name", [330, -130], [480, 50], "PRISONER", 24, bold=True, amin=(0, 1)),
        text("Combo", [-420, -230], [420, 120], "", 72, "#F28C28", True, amin=(1, 1)),
        {"name": "PauseButton", "layer": "UI", "components": [rect([-110, -110], [130, 130], (1, 1)),
                                                             {"type": "Image", "fields": {"sprite": {"asset": "HudCircle"}, "color": "#4A5058"}},
                                                             {"type": "Button", "fields": {"onClick": [
                                                                 {"target": "../..", "component": UIM, "method": "ShowMenuOver", "arg": "Pause"},
                                                                 {"target": "../..", "component": UIM, "method": "GamePause"}]}}],
         "children": [text("Label", [0, 0], [120, 120], "II", 48, bold=True)]},
        {"name": "TutorialButton", "layer": "UI", "active": False, "components": [rect([0, 200], [420, 120], (0.5, 0)),
                                                                                   {"type": "Image", "fields": {"color": "#F28C28"}},
                                                                                   {"type": "Button", "fields": {"onClick": [
                                                                                       {"target": "../..", "component": UIM, "method": "ShowMenuOver", "arg": "Tutorial"}]}}],
         "children": [text("Label", [0, 0], [420, 120], "HOW TO PLAY", 40, "#1B1D20", True)]}]}
    M = "./Menus/"
    ui_menus = [
        {"UI_Name": "Pause", "UI_Gameobject": M + "PausePanel"},
        {"UI_Name": "Tutorial", "UI_Gameobject": M + "TutorialPanel"},
        {"UI_Name": "GameOver", "UI_Gameobject": M + "GameOverPanel"},
        {"UI_Name": "StageComplete", "UI_Gameobject": M + "StageCompletePanel"},
        {"UI_Name": "ExtraHealth", "UI_Gameobject": M + "Offers/ExtraHealthPopup", "showTouchControls": True},
        {"UI_Name": "AskSpecialPower", "UI_Gameobject": M + "Offers/AskSpecialPower"},
        {"UI_Name": "ConnectInternet", "UI_Gameobject": M + "Offers/ConnectInternet", "showTouchControls": True},
        {"UI_Name": "Gameplay", "UI_Gameobject": "./HUD", "showTouchControls": True},
        {"UI_Name": "TutorialButton", "UI_Gameobject": "./HUD/TutorialButton"},
        {"UI_Name": "TouchScreenControls", "UI_Gameobject": "./Controls"},
    ]
    return {"name": "NewUI", "layer": "UI", "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}},
        {"type": "FightHudNC", "fields": {"healthFill": "./HUD/HealthBack/Fill", "comboText": "./HUD/Combo"}},
        {"type": UIM, "fields": {"UIMenus": ui_menus, "Player": "../Prisoner", "SpecialPowerBtn": "./Controls/SpecialButton",
                                 "AskSpecialPowerBtn": M + "Offers/AskSpecialPower", "TutorialBtn": "./HUD/TutorialButton",
                                 "TouchScreenControls": "./Controls", "RateusPrefab": M + "RateUsPanel"}}],
        "children": [menus(), controls(), hud]}


def enemy(letter, k, pos, name):
    hp = int(round(ENEMY_HP[letter] * (1 + 0.05 * k)))
    return {"name": name, "template": ENEMY[letter], "transform": {"position": pos, "rotation": [0, 90, 0]},
            "fields": {"NCHealthSystem": {"MaxHp": hp, "CurrentHp": hp},
                       "EnemyAINC": {"attackInterval": round(max(0.5, {"r": 0.9, "b": 1.6, "t": 1.4}[letter] * (1 - 0.02 * k)), 2)}}}


def boss_template(k, boss):
    name, colour, scale, hp, moves = boss
    with open(os.path.join(TEMPLATES, "BrawlBlocker.json")) as f:
        t = json.load(f)
    t["name"] = "Boss"
    for c in t["components"]:
        f = c.setdefault("fields", {})
        if c["type"] == "NCHealthSystem":
            f.update({"MaxHp": hp, "CurrentHp": hp, "ThisName": "Boss", "PlayerName": name.upper()})
        if c["type"] == "EnemyAINC":
            f["AttackList"] = [{"animTrigger": a, "damage": d, "duration": du, "CollSize": cs, "hitSFX": s, "knockDown": kd}
                               for a, d, du, cs, s, kd in BOSS_MOVES[moves]]
            f.update({"pickARandomName": False, "enemyName": name, "walkSpeed": round(1.6 + 0.1 * k, 2),
                      "attackInterval": round(1.3 - 0.06 * k, 2), "defendChance": 20 + 4 * k})
        if c["type"] == "CapsuleCollider":
            f["radius"] = round(0.375 * scale, 3)
            f["height"] = round(1.944 * scale / 1.08, 3)
            f["center"] = [0, round(0.972 * scale / 1.08, 3), 0]
    # The boss's sting plays when its wave comes in.
    t["components"].append({"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.6}})
    t["components"].append({"type": "BossMusicShort", "fields": {"BossClip": {"asset": "boss_loop"}}})
    model = t["children"][0]
    model["transform"]["scale"] = [round(1.25 * scale, 3), round(1.08 * scale, 3), round(1.25 * scale, 3)]
    for c in model["components"]:
        if c["type"] == "Outfit":
            c["fields"]["color"] = colour
    # A crown of the boss's colour and a red sash read at a glance.
    model["children"].append(box("Crown", [0, 1.95, 0], [0.36, 0.1, 0.36], "#F28C28"))
    model["children"].append(box("Sash", [0, 1.2, 0], [0.62, 0.12, 0.44], "#E23B3B", rot=[0, 0, 30]))
    # The blob shadow under the hips widens with the boss.
    for c in t["children"]:
        if c["name"] == "BlobShadow":
            c["components"][1]["fields"]["BlobShadowSize"] = round(0.7 * scale, 2)
    if moves != "slammer" and moves != "warden":
        model["children"] = [c for c in model["children"] if c["name"] != "Stick"]
    return t


def small_templates():
    out = {}
    medkit_parts = [box("Box", [0, 0, 0], [0.5, 0.35, 0.35], "#F4F1EA"), box("CrossH", [0, 0, -0.18], [0.3, 0.08, 0.02], "#E23B3B"),
                    box("CrossV", [0, 0, -0.18], [0.08, 0.26, 0.02], "#E23B3B")]
    out["StageMedkit"] = {"name": "Medkit", "components": [
        {"type": "Rigidbody", "fields": {"mass": 2, "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True}},
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.35, 0.35]}},
        {"type": "HealthPickupNC", "fields": {"RestoreHP": 20, "pickupSFX": "Heal", "pickupEffect": "BrawlDust", "pickUpRange": 1.0}}],
        "children": medkit_parts}
    out["StageCrateBroken"] = {"name": "CrateBroken", "components": [{"type": "TimeToLiveNC", "fields": {"LifeTime": 2.5}}], "children": [
        box("Plank0", [-0.3, 0.05, 0.1], [0.8, 0.08, 0.18], "#8B5A2B", rot=[0, 20, 8]),
        box("Plank1", [0.25, 0.05, -0.2], [0.7, 0.08, 0.18], "#A0522D", rot=[0, -35, 0]),
        box("Plank2", [0.05, 0.12, 0.3], [0.6, 0.08, 0.18], "#8B5A2B", rot=[10, 70, 0])]}
    out["StageCrate"] = {"name": "Crate", "layer": "DestroyableObject", "components": [
        {"type": "BoxCollider", "fields": {"size": [0.9, 0.9, 0.9], "center": [0, 0.45, 0]}},
        {"type": "BreakableObjectNC", "fields": {"hitSFX": "HitHeavy", "destroyedGO": "StageCrateBroken", "orientToImpactDir": True,
                                                 "spawnItem": "StageMedkit", "spawnChance": 50, "destroyOnHit": True}}],
        "children": [box("Body", [0, 0.45, 0], [0.9, 0.9, 0.9], "#A0522D", shadow=True),
                     box("BandH", [0, 0.45, -0.46], [0.92, 0.12, 0.02], "#6B4A2B"),
                     box("BandV", [0, 0.45, -0.46], [0.12, 0.92, 0.02], "#6B4A2B")]}
    out["HandPipe"] = {"name": "HandPipe", "children": [
        {"name": "Pipe", "transform": {"position": [0, -0.3, 0], "scale": [0.07, 0.4, 0.07]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": {"color": "#8A939C"}}}]}]}
    out["HandBottle"] = {"name": "HandBottle", "children": [
        {"name": "Bottle", "transform": {"position": [0, -0.2, 0], "scale": [0.09, 0.22, 0.09]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": {"color": "#3CC46A"}}}]}]}
    out["KnifeHandWeapon_1"] = {"name": "Knife", "children": [
        box("Handle", [0, -0.05, 0], [0.05, 0.12, 0.05], "#1B1D20"),
        box("Blade", [0, -0.25, 0], [0.03, 0.28, 0.08], "#F4F1EA")]}

    def pickup(name, hand, colour, mesh_scale, weapon):
        return {"name": name, "components": [{"type": "WeaponPickupNC", "fields": {
            "weapon": weapon, "SFX": "Heal", "pickupEffect": "BrawlDust", "pickUpRange": 1.1}}], "children": [
            {"name": "Model", "transform": {"position": [0, 0.08, 0], "rotation": [0, 0, 90], "scale": mesh_scale},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": {"color": colour}}}]},
            {"name": "Glow", "transform": {"position": [0, 0.01, 0], "scale": [0.9, 0.02, 0.9]},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "castShadow": False, "material": {"color": "#F28C2866"}}}]}]}
    out["StagePipe"] = pickup("Pipe", "HandPipe", "#8A939C", [0.08, 0.45, 0.08], {
        "weaponName": "PIPE", "playerHandPrefab": "HandPipe", "timesToUse": 1, "degenerateType": "DEGENERATEONUSE",
        "damageObject": {"animTrigger": "WeaponAttack", "damage": 4, "duration": 0.5, "CollSize": 1.7, "hitSFX": "HitHeavy"},
        "useSound": "Throw"})
    out["StageBottle"] = pickup("Bottle", "HandBottle", "#3CC46A", [0.1, 0.2, 0.1], {
        "weaponName": "BOTTLE", "playerHandPrefab": "HandBottle", "WeaponEndState": "BrawlDust", "timesToUse": 1,
        "degenerateType": "DEGENERATEONHIT",
        "damageObject": {"animTrigger": "WeaponAttack", "damage": 8, "duration": 0.5, "CollSize": 1.6, "hitSFX": "HitHeavy", "knockDown": True},
        "useSound": "Throw", "breakSound": "HitHeavy"})
    out["StageGiftBox"] = {"name": "GiftBox", "tag": "GiftBox", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2.0, 2.0, 3.0], "center": [0, 1, 0]}},
        {"type": "GiftBoxTrigger"}], "children": [
        box("Box", [0, 0.3, 0], [0.6, 0.6, 0.6], "#F28C28", shadow=True),
        box("RibbonA", [0, 0.3, 0], [0.62, 0.62, 0.12], "#E23B3B"),
        box("RibbonB", [0, 0.3, 0], [0.12, 0.62, 0.62], "#E23B3B"),
        box("Bow", [0, 0.66, 0], [0.3, 0.1, 0.1], "#E23B3B")]}
    return out


def theme(k, length, mid):
    """The piece of each place that tells it apart at a glance."""
    out = []
    xs = list(range(-2, -length, -6))
    if k == 0:  # the yard: watchtowers over the wall, a searchlight beam
        for i, x in enumerate(xs[::2]):
            out.append(box("Tower%d" % i, [x, 4.2, -5.2], [1.2, 8.4, 1.2], "#22345A"))
            out.append(box("TowerLamp%d" % i, [x, 8.0, -4.5], [0.6, 0.3, 0.3], "#F4F1EA"))
    elif k == 1:  # the laundry: sheets hanging on lines
        for i, x in enumerate(xs):
            out.append(box("Sheet%d" % i, [x - 1, 2.3, -2.8], [1.6, 1.2, 0.04], ["#F4F1EA", "#8A939C", "#F28C28"][i % 3]))
            out.append(box("Line%d" % i, [x - 1, 2.95, -2.8], [2.2, 0.03, 0.03], "#1B1D20"))
    elif k == 2:  # the kitchens: a checker floor of tiles along the lane
        for i in range(0, length + 6, 2):
            out.append(box("Tile%d" % i, [4 - i, 0.004, 0.2], [1.0, 0.01, 5.0], "#F4F1EA" if (i // 2) % 2 else "#B0A89E"))
    elif k == 3:  # the sewer: the channel of water in front, dripping pipes above
        out.append(box("Channel", [mid, 0.02, 4.6], [length + 12, 0.04, 2.2], "#2E6B5A"))
        for i, x in enumerate(xs):
            out.append(box("WallPipe%d" % i, [x, 2.8, -3.9], [5.5, 0.3, 0.3], "#5B6B3A"))
    elif k == 4:  # the rooftops: the skyline beyond the parapet, lit windows
        for i, x in enumerate(xs):
            h = 6 + (i * 7) % 5
            out.append(box("Block%d" % i, [x, h / 2, -9], [4.5, h, 2], "#1B1D20"))
            out.append(box("Window%d" % i, [x - 0.8, h - 1.5, -7.95], [0.6, 0.5, 0.05], "#F28C28"))
    elif k == 5:  # the rail yard: two rails and their sleepers along the lane
        out.append(box("RailA", [mid, 0.06, -0.6], [length + 12, 0.12, 0.1], "#8A939C"))
        out.append(box("RailB", [mid, 0.06, 0.8], [length + 12, 0.12, 0.1], "#8A939C"))
        for i in range(0, length + 6, 2):
            out.append(box("Sleeper%d" % i, [4 - i, 0.02, 0.1], [0.35, 0.04, 2.2], "#4A3A2C"))
    elif k == 6:  # the docks: containers stacked above the quay wall
        for i, x in enumerate(xs):
            colours = ["#E23B3B", "#22345A", "#3CC46A", "#F28C28"]
            out.append(box("Container%d" % i, [x, 1.3, -6.5], [5.6, 2.6, 2.4], colours[i % 4]))
            if i % 2 == 0:
                out.append(box("ContainerTop%d" % i, [x + 0.5, 3.9, -6.5], [5.6, 2.6, 2.4], colours[(i + 2) % 4]))
    elif k == 7:  # the warden's tower: the red carpet and gold-framed portraits
        out.append(box("Carpet", [mid, 0.006, 0.3], [length + 12, 0.01, 2.4], "#8E1F1F"))
        for i, x in enumerate(xs):
            out.append(box("Frame%d" % i, [x, 2.2, -4.0], [1.2, 1.5, 0.06], "#C9A227"))
            out.append(box("Portrait%d" % i, [x, 2.2, -3.96], [0.95, 1.25, 0.04], "#22345A"))
    return out


def stage(k, s):
    ox = -k * STAGE_GAP
    n = len(s["areas"])
    length = AREA * n + 6
    mid = -length / 2 + 3
    kids = []
    col, inten, amb = s["light"]
    wallh = s.get("wallh", 3.5)
    kids.append({"name": "Light", "transform": {"rotation": [50, 160 + 10 * k, 0]},
                 "components": [{"type": "Light", "fields": {"intensity": round(inten + 0.25, 2), "color": col + [1], "ambientColor": amb + [1]}}]})
    arena = [box("Floor", [mid, -0.1, 1.5], [length + 12, 0.2, 11.5], s["floor"], True, "Environment"),
             box("BackWall", [mid, wallh / 2, -4.2], [length + 12, wallh, 0.3], s["wall"], True, "Environment"),
             {"name": "FrontRail", "layer": "Environment", "transform": {"position": [mid, 0.5, 3.2], "scale": [length + 12, 1, 0.3]},
              "components": [{"type": "BoxCollider"}]},
             # The lane's back edge runs along the decor's front: no pocket behind a shelf or a
             # drum for a body to wedge into.
             {"name": "BackRail", "layer": "Environment", "transform": {"position": [mid, 1.75, -3.55], "scale": [length + 12, 3.5, 1.0]},
              "components": [{"type": "BoxCollider"}]},
             {"name": "LeftEnd", "layer": "Environment", "transform": {"position": [6, 1.75, 0], "scale": [0.5, 3.5, 8]},
              "components": [{"type": "BoxCollider"}]},
             {"name": "RightEnd", "layer": "Environment", "transform": {"position": [-length + 1, 1.75, 0], "scale": [0.5, 3.5, 8]},
              "components": [{"type": "BoxCollider"}]},
             box("LeftPost", [6, wallh / 2, -3.6], [0.6, wallh, 0.9], s["stripe"]),
             box("RightPost", [-length + 1, wallh / 2, -3.6], [0.6, wallh, 0.9], s["stripe"]),
             box("Stripe", [mid, 0.005, 2.6], [length + 12, 0.01, 0.15], s["stripe"]),
             box("Skirting", [mid, 0.15, -4.0], [length + 12, 0.3, 0.1], s["stripe"])]
    # Decor along the back wall, the theme's own pieces in turn, with the stage's banner.
    for i, x in enumerate(range(0, -length, -5)):
        arena.append({"name": "Decor%d" % i, "template": s["decor"][i % len(s["decor"])],
                      "transform": {"position": [x - 1.5, 0, -3.4], "rotation": [0, 180, 0]}})
    if wallh > 3:
        arena.append(box("Banner", [-3, 2.6, -4.0], [3.2, 0.7, 0.05], s["stripe"]))
    arena += theme(k, length, mid)
    kids.append({"name": "Arena", "children": arena})
    kids.append({"name": "StartPoint", "transform": {"position": [2, 0, 0]}})
    kids.append({"name": "StartMarker", "transform": {"position": [-1, 0, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 3, 8], "center": [0, 1.5, 0]}},
        {"type": "PositionSet"}], "children": [box("Glow", [0, 0.01, 0], [0.3, 0.02, 6], "#F28C28")]})
    gates, waves, wave_recs = [], [], []
    for a, letters in enumerate(s["areas"]):
        x0 = -AREA * a
        members = []
        last = a == n - 1
        for j, letter in enumerate(letters):
            ename = "E%d" % j
            members.append(enemy(letter, k, [x0 - 7 - 1.6 * j, 0, [0.8, -1.2, 1.4, -0.4][j % 4]], ename))
        if last:
            members.append({"name": "Boss", "template": "StageBoss%d" % k, "transform": {"position": [x0 - 11, 0, 0], "rotation": [0, 90, 0]}})
        waves.append({"name": "Area%d" % a, "children": members})
        rec = {"WaveName": "Area%d" % a, "EnemyList": ["./Waves/Area%d/%s" % (a, m["name"]) for m in members]}
        if not last:
            gates.append({"name": "Gate%d" % a, "layer": "Environment", "active": False,
                          "transform": {"position": [x0 - AREA + 0.5, 1.5, 0]},
                          "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 3, 8]}}],
                          "children": [box("Bar%d" % b, [0, 0, -3 + 1.5 * b], [0.12, 3, 0.12], "#E23B3B") for b in range(5)]})
            rec["AreaCollider"] = "./Gates/Gate%d" % a
        wave_recs.append(rec)
    kids.append({"name": "Gates", "children": gates})
    kids.append({"name": "Waves", "children": waves})
    props = []
    for a in range(n):
        props.append({"name": "Crate%d" % a, "template": "StageCrate", "transform": {"position": [-AREA * a - 4, 0, -2.2]}})
    props.append({"name": "Pipe", "template": "StagePipe", "transform": {"position": [-5, 0, 1.0]}})
    if n > 2:
        props.append({"name": "Bottle", "template": "StageBottle", "transform": {"position": [-AREA - 3, 0, 1.2]}})
    if k in (2, 5):
        props.append({"name": "GiftBox", "template": "StageGiftBox", "transform": {"position": [-AREA - 9, 0, -2.6]}})
    kids.append({"name": "Props", "children": props})
    kids.append({"name": "KillBox", "transform": {"position": [mid, -6, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [length + 40, 2, 40]}},
        {"type": "KillBoxNC", "fields": {"RestartOnPlayerKill": True}}]})
    # The boss area's music zone, just inside its gate: walking in swaps the stage's music (the
    # stage root's own source) for the boss music, once.
    kids.append({"name": "BossZone", "transform": {"position": [-AREA * (n - 1) - 2, 0, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 3, 8], "center": [0, 1.5, 0]}},
        {"type": "SoundChange", "fields": {"AllLevels": ["../../Stage%d" % j for j in range(len(STAGES))]}}]})
    return {"name": "Stage%d" % k, "active": False, "transform": {"position": [ox, 0, 0]}, "components": [
        {"type": "AudioSource", "fields": {"clip": {"asset": "gameplay_loop"}, "loop": True, "playOnAwake": True, "volume": 0.5}},
        {"type": "StageBoundsNC", "fields": {"MinLeft": ox - 2.5, "MaxRight": ox - length + 9}},
        {"type": "EnemyWaveSystemNC", "fields": {"MaxAttackers": 2 + k // 5, "EnemyWaves": wave_recs,
                                                 "activateSlowMotionOnLastHit": True, "effectDuration": 1.5, "keepPlayer": True}}],
            "children": kids}


def root():
    with open(os.path.join(TEMPLATES, "BrawlTestStage.json")) as f:
        test = {c["name"]: c for c in json.load(f)["children"]}
    rig = copy.deepcopy(test["CameraRig"])
    rig["components"] = [{"type": "CameraFollow", "fields": {"distanceToTarget": 9.5, "heightOffset": -2.8, "viewAngle": -18,
                                                             "DampX": 4, "DampY": 2}}]
    rig["transform"] = {"position": [0, 2.8, 9.5]}
    rig["children"].insert(0, {"name": "Stage1Haze", "active": False, "transform": {"position": [0, -1, -6]}, "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "castShadow": False, "material": {"color": "#F4F1EA14"}}}]})
    prisoner = {"name": "Prisoner", "template": "BrawlPrisoner", "transform": {"position": [2, 0, 0], "rotation": [0, 270, 0]},
                "fields": {"PlayerMovementNC": {"PlayerCamera": "../CameraRig", "FixedJoystick": "../NewUI/Controls/Joystick"},
                           "NCHealthSystem": {"ThisName": "Prisoner", "isPlayer": False, "MaxHp": 150, "CurrentHp": 150, "HealthPopup": "../NewUI/Menus/Offers/ExtraHealthPopup",
                                              "Highlighter": "../NewUI/Menus/Offers/LowHealthWarning"},
                           "PlayerCombatNC": {"NewUI": "../NewUI", "SpecialPower": [{"animTrigger": "SpecialPower", "damage": 8, "duration": 0.9,
                                                                                    "CollSize": 2.2, "hitSFX": "HitHeavy", "knockDown": True,
                                                                                    "DefenceOverride": True, "slowMotionEffect": True}],
                                              "weapon1": {"weaponName": "KNIFE", "playerHandPrefab": "KnifeHandWeapon_1", "timesToUse": 5,
                                                          "degenerateType": "DEGENERATEONHIT",
                                                          "damageObject": {"animTrigger": "WeaponAttack", "damage": 6, "duration": 0.45,
                                                                           "CollSize": 1.5, "hitSFX": "HitHeavy"}, "useSound": "Throw"}}}}
    audio = copy.deepcopy(test["Audio"])
    audio["components"][1]["fields"]["AudioList"].append({"name": "Click", "clip": [{"asset": "tick"}], "volume": 0.6})
    audio["components"][1]["fields"]["AudioList"].append({"name": "RoarSound", "clip": [{"asset": "blast"}], "volume": 0.8})
    audio["components"][1]["fields"]["AudioList"].append({"name": "BossMusic", "clip": [{"asset": "boss_loop"}], "volume": 0.7})
    audio["name"] = "AudioPlayer"  # the music zones ask the object of this name for the boss music
    managers = {"name": "Managers", "components": [
        {"type": "LevelHandlerBeatEmUp", "fields": {
            "StartPos": ["../Stages/Stage%d/StartPoint" % k for k in range(8)], "Player": "../Prisoner",
            "AllLevels": ["../Stages/Stage%d" % k for k in range(8)], "GameCamera": "../CameraRig",
            "ConnectInternetPopUp": "../NewUI/Menus/Offers/ConnectInternet"}}],
        "children": [{"name": "StageCompletion", "components": [
            {"type": "GameCompleteOnDead", "fields": {"HandPointerr": "../../NewUI/Menus/Offers/HandPointer"}}]}]}
    return {"name": "BeatEmUpAll", "children": [
        rig, audio, copy.deepcopy(test["InputManager"]), managers,
        {"name": "Stages", "children": [stage(k, s) for k, s in enumerate(STAGES)]},
        prisoner, new_ui()]}


def walkthrough(root_tree):
    """A driver scenario through all eight stages in turn: the prisoner walks right through every
    gate to every wave; the fights are skipped by emptying each enemy's health with a call."""
    r = "SecretModeRoot/ModeStage/BeatEmUpAll"
    out = ["# Generated by tools/gen_stages.py: every stage, in turn, from its start to its completion panel.",
           "# The walking, the gates, the waves, the boss rule, the reward and the next stage are played",
           "# for real; the fights are skipped by field edits (each enemy's health emptied with a call).",
           "until get ConstantValues.AssetBundleLoaded == true within 10",
           "store set Mode int 1", "store set PosNum1 int 1", "store set Cash int 0"]
    stages = [c for c in root_tree["children"] if c["name"] == "Stages"][0]["children"]
    for k, st in enumerate(stages):
        base = "%s/Stages/Stage%d" % (r, k)
        out += ["# Stage %d: %s" % (k, STAGES[k]["title"].lower()), "store set PosNum int %d" % k, "load 7", "frames 5",
                "expect active %s == true" % base]
        waves = [c for c in st["components"] if c["type"] == "EnemyWaveSystemNC"][0]["fields"]["EnemyWaves"]
        for w, wave in enumerate(waves):
            if w > 0:
                out += ["stick 1 0", "until active %s/%s == true within 12" % (base, wave["EnemyList"][0][2:]), "stick 0 0"]
            out += ["call %s/%s:NCHealthSystem SubstractHealth 999" % (base, e[2:]) for e in wave["EnemyList"] if not e.endswith("Boss")]
            if w < len(waves) - 1:
                out.append("until get %s:EnemyWaveSystemNC.currentWave == %d within 6" % (base, w + 1))
        out += ["call %s/Waves/Area%d/Boss:NCHealthSystem SubstractHealth 999" % (base, len(waves) - 1),
                "until active %s/NewUI/Menus/StageCompletePanel == true within 8" % r,
                "expect store get Cash == %d" % (200 * (k + 1)),
                "expect store get PosNum == %d" % ((k + 1) % 8)]
    return "\n".join(out) + "\n"


def bot_clear(k):
    """A driver scenario in which the autoplay player clears stage k by input alone, from its start
    to its completion panel: the reward is paid and the next stage opened."""
    r = "SecretModeRoot/ModeStage/BeatEmUpAll"
    p = "%s/Prisoner" % r
    return "\n".join([
        "# Generated by tools/gen_stages.py: the autoplay player clears stage %d (%s) by input alone." % (k, STAGES[k]["title"].lower()),
        "until get ConstantValues.AssetBundleLoaded == true within 10",
        "store set Mode int 1", "store set PosNum1 int %d" % (k + 1), "store set Cash int 0",
        "store set PosNum int %d" % k, "load 7", "frames 5",
        "expect active %s/Stages/Stage%d == true" % (r, k),
        "autoplay on",
        "until active %s/NewUI/Menus/StageCompletePanel == true within %d" % (r, BOT_WITHIN),
        "expect call %s:PlayerCombatNC dead == false" % p,
        "expect store get Cash == 200",
        "expect store get PosNum == %d" % ((k + 1) % 8),
        "autoplay off"]) + "\n"


def bot_still():
    """The game-over path: the autoplay player switched off, the prisoner stands in the last stage's
    first area and is beaten until the game-over menu shows."""
    r = "SecretModeRoot/ModeStage/BeatEmUpAll"
    return "\n".join([
        "# Generated by tools/gen_stages.py: the bot switched off, the prisoner is beaten in stage 7 and the game is over.",
        "until get ConstantValues.AssetBundleLoaded == true within 10",
        "store set Mode int 1", "store set PosNum1 int 8", "store set Cash int 0", "store set PosNum int 7",
        "load 7", "frames 5", "autoplay on", "frames 2", "autoplay off", "frames 2",
        "expect get %s/Prisoner:PlayerMovementNC.inputDirection == (0, 0)" % r,
        "until call %s/Prisoner:PlayerCombatNC dead == true within %d" % (r, BOT_WITHIN),
        "until active %s/NewUI/Menus/GameOverPanel == true within 5" % r,
        "expect store get Cash == 0",
        "expect store get PosNum == 7"]) + "\n"


def boss_music(stages=(0, 7)):
    """The boss areas' music zones: the stage's own music plays from its start; the bot walks into
    the boss area and half a second later the boss music loops in its place, once."""
    r = "SecretModeRoot/ModeStage/BeatEmUpAll"
    out = ["# Generated by tools/gen_stages.py: the music turns to the boss music in the boss area.",
           "until get ConstantValues.AssetBundleLoaded == true within 10",
           "store set Mode int 1", "store set PosNum1 int 8"]
    for k in stages:
        base = "%s/Stages/Stage%d" % (r, k)
        zone = "%s/BossZone" % base
        out += ["# Stage %d: %s" % (k, STAGES[k]["title"].lower()), "store set PosNum int %d" % k, "load 7", "frames 5",
                "expect playing %s == true" % base,
                "expect active Music == none",
                "expect enabled %s:BoxCollider == true" % zone,
                "autoplay on",
                "until enabled %s:BoxCollider == false within %d" % (zone, BOT_WITHIN),
                "expect playing %s == true" % base,
                "run 0.6",
                "expect playing %s == false" % base,
                "expect playing Music == true",
                "expect get Music:AudioSource.loop == true",
                "until active %s/NewUI/Menus/StageCompletePanel == true within %d" % (r, BOT_WITHIN),
                "autoplay off"]
    return "\n".join(out) + "\n"


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    for name, t in small_templates().items():
        write(os.path.join(TEMPLATES, name + ".json"), t)
    for k, s in enumerate(STAGES):
        write(os.path.join(TEMPLATES, "StageBoss%d.json" % k), boss_template(k, s["boss"]))
    tree = root()
    write(os.path.join(PACK, "BeatEmUpAll.json"), tree)
    with open(os.path.join(ROOT, "..", "tests", "scenarios", "secret_all_stages.vps"), "w") as f:
        f.write(walkthrough(tree))
    with open(os.path.join(ROOT, "..", "tests", "scenarios", "secret_boss_music.vps"), "w") as f:
        f.write(boss_music())
    with open(os.path.join(ROOT, "..", "tests", "scenarios", "secret_bot_still.vps"), "w") as f:
        f.write(bot_still())
    for k in range(len(STAGES)):
        with open(os.path.join(ROOT, "..", "tests", "scenarios", "secret_bot_stage%d.vps" % k), "w") as f:
            f.write(bot_clear(k))


if __name__ == "__main__":
    main()
