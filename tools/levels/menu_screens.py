"""The sub-screens the title and the level selector share, in the neon look: options, the leaderboard and the quit
question, opened and closed by one animator on the object "Screens" (a child of the scene's canvas, drawn last).

Triggers on Screens: "options", "leaderboard", "quit" open a screen; "back" (the back key) closes the open screen,
or asks whether to quit when none is open; "close" closes whatever is open. The object also carries the options'
logic (SetOptions, so the saved options are applied as the scene starts), the leaderboard screen, the back key and
the sign-in."""
from ui import fill, image, obj, rect, text

CYAN = (0.3, 0.95, 1, 1)
CORE = (0.88, 1, 1, 1)
MAGENTA = (1, 0.25, 0.8, 1)
GOLD = (1, 0.82, 0.25, 1)
DIM = (0.55, 0.6, 0.78, 1)
PANEL = (0.04, 0.06, 0.14, 0.97)
SHADE = (0.01, 0.0, 0.04, 0.8)

SCREENS = "Canvas/Screens"


def tr(fr):
    """The translation of a text: entry 1 is French (see core/translate.hpp)."""
    return {"type": "languageTxt", "texts": ["", fr]}


def label(name, t, fr, size, color, r, bold=True, align="center|middle"):
    comps = [r, text(t, size, color, align, bold)]
    if fr:
        comps.append(tr(fr))
    return obj(name, comps)


def trigger_call(trigger):
    return {"target": SCREENS, "method": "setTrigger", "args": [trigger]}


CLICK = {"target": SCREENS, "method": "PlaySound01"}  # every button of these screens clicks


def pill(name, t, fr, calls, pos, size=(300, 84), color=CYAN, amin=(0.5, 0.5), font=34):
    return obj(name, [rect(amin, amin, pos, size), image((0.03, 0.09, 0.18, 0.95), size[1] / 2, color, 3, glow=0.25),
                      {"type": "Button", "interactable": True, "onClick": [CLICK] + calls}],
               [label("Label", t, fr, font, color, fill())])


def frame(name, title, fr, size, color, children):
    panel = obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), size), image(PANEL, 28, color, 3, glow=0.15)],
                [obj("Inner", [rect((0, 0), (1, 1), (0, 0), (-20, -20)), image((0, 0, 0, 0), 20, (*color[:3], 0.25), 2)]),
                 label("Title", title, fr, 46, color, rect((0, 1), (1, 1), (0, -52), (0, 70)))] + children)
    return obj(name, [fill(), image(SHADE)], [panel], active=False)


def options_screen():
    def toggle(name, t, fr, method, y):
        return pill(name, t, fr, [{"target": SCREENS, "method": method}], (0, y), (520, 86), CYAN, font=36)
    kids = [toggle("Quality", "HIGH QUALITY", "HAUTE QUALIT\u00c9", "changeQuality", 128),
            toggle("Sfx", "SOUND EFFECTS", "EFFETS SONORES", "changesfx", 33),
            toggle("Music", "MUSIC", "MUSIQUE", "changeMusic", -62),
            label("Hint", "Tap to switch. A dimmed option is off.", "Touchez pour changer. Une option p\u00e2le est coup\u00e9e.",
                  22, DIM, rect((0, 0), (1, 0), (0, 118), (0, 36)), bold=False),
            pill("Close", "BACK", "RETOUR", [trigger_call("close")], (0, 62), (240, 70), MAGENTA, (0.5, 0), 30)]
    return frame("Options", "OPTIONS", "OPTIONS", (700, 520), CYAN, kids)


def leaderboard_screen():
    rows = []
    top = 150
    for i in range(11):
        y = top - 34 * i - (14 if i == 10 else 0)  # the player's own row, when outside the top ten, sits apart
        rows.append(obj(f"Row{i}", [rect((0.5, 0.5), (0.5, 0.5), (0, y), (600, 32))], [
            obj("Highlight", [fill(), image((0.3, 0.95, 1, 0.22), 10, CYAN, 2, glow=0.4)], active=False),
            obj("Rank", [rect((0, 0), (0, 1), (60, 0), (100, 0)), text("", 22, GOLD, "center|middle", True)]),
            obj("Name", [rect((0, 0), (1, 1), (40, 0), (-260, 0)), text("", 22, CORE, "left|middle")]),
            obj("Time", [rect((1, 0), (1, 1), (-80, 0), (140, 0)), text("", 22, CYAN, "right|middle", True)])],
            active=False))
    head = obj("Head", [rect((0.5, 0.5), (0.5, 0.5), (0, 186), (600, 30))], [
        label("Rank", "RANK", "RANG", 18, DIM, rect((0, 0), (0, 1), (60, 0), (100, 0))),
        label("Name", "PILOT", "PILOTE", 18, DIM, rect((0, 0), (1, 1), (40, 0), (-260, 0)), align="left|middle"),
        label("Time", "TIME", "TEMPS", 18, DIM, rect((1, 0), (1, 1), (-80, 0), (140, 0)), align="right|middle")])
    kids = [obj("Level", [rect((0, 1), (1, 1), (0, -96), (0, 36)), text("", 28, CORE, bold=True)]),
            head] + rows + [
            obj("Status", [rect((0, 0), (1, 0), (0, 112), (0, 34)), text("", 22, MAGENTA)]),
            pill("Close", "BACK", "RETOUR", [trigger_call("close")], (0, 50), (240, 66), MAGENTA, (0.5, 0), 30)]
    return frame("Leaderboard", "BEST TIMES", "MEILLEURS TEMPS", (720, 660), GOLD, kids)


def quit_screen():
    kids = [label("Question", "Leave the game?", "Quitter le jeu ?", 36, CORE, rect((0, 0.4), (1, 0.7), (0, 0), (0, 0)),
                  bold=False),
            pill("Yes", "QUIT", "QUITTER", [{"target": SCREENS, "method": "quit"}], (-140, 60), (230, 76), MAGENTA,
                 (0.5, 0), 32),
            pill("No", "STAY", "RESTER", [trigger_call("close")], (140, 60), (230, 76), CYAN, (0.5, 0), 32)]
    return frame("Quit", "QUIT", "QUITTER", (620, 340), MAGENTA, kids)


def show(path):
    return {"path": path, "property": "active", "step": True, "keys": [[0, 1]]}


def screens(sign_in=True):
    """The Screens object; make it the last child of the scene's canvas ("Canvas")."""
    names = ("Options", "Leaderboard", "Quit")
    clips = [{"name": f"show{n}", "length": 0.1, "curves": [show(n)]} for n in names]
    states = [{"name": "closed"}] + [{"name": n.lower(), "clip": f"show{n}"} for n in names]
    transitions = [{"from": "*", "to": n.lower(), "trigger": n.lower(), "toSelf": True} for n in names]
    transitions += [{"from": "closed", "to": "quit", "trigger": "back"}]
    transitions += [{"from": n.lower(), "to": "closed", "trigger": t} for n in names for t in ("back", "close")]
    base = f"{SCREENS}/Leaderboard/Panel"
    comps = [fill(),
             {"type": "Animator", "defaultState": "closed", "updateMode": "unscaled", "clips": clips, "states": states,
              "transitions": transitions},
             {"type": "backKey", "a": SCREENS, "t": ["back"]},
             {"type": "SetOptions", "quality": f"{SCREENS}/Options/Panel/Quality/Label",
              "sfx": f"{SCREENS}/Options/Panel/Sfx/Label", "music": f"{SCREENS}/Options/Panel/Music/Label",
              "mixer": "sfx", "musicmixer": "music"},
             {"type": "LeaderboardScreen", "panel": f"{SCREENS}/Leaderboard", "title": f"{base}/Level",
              "status": f"{base}/Status", "rows": [f"{base}/Row{i}" for i in range(11)]},
             {"type": "quitGame"},
             {"type": "playsounds", "Sfx": [f"{SCREENS}/Sounds/Click"]}]
    if sign_in:
        comps.append({"type": "PlayGamesManagerScript"})
    # The menus' music (its own mixer, so the music option is heard) and the buttons' click.
    sounds = obj("Sounds", [], [
        obj("Click", [{"type": "AudioSource", "clip": "click", "volume": 0.6, "playOnAwake": False, "mixer": "sfx"}]),
        obj("Music", [{"type": "AudioSource", "clip": "music", "volume": 0.5, "loop": True, "playOnAwake": True,
                       "mixer": "music"}])])
    return obj("Screens", comps, [options_screen(), leaderboard_screen(), quit_screen(), sounds])


def options_button(pos=(-70, -56), amin=(1, 1)):
    """A gear in a ring that opens the options."""
    return obj("OptionsButton", [rect(amin, amin, pos, (84, 84)),
                                 image((0.03, 0.09, 0.18, 0.94), 42, CYAN, 3, glow=0.3),
                                 {"type": "Button", "interactable": True,
                                  "onClick": [CLICK, trigger_call("options")]}],
               [obj("Label", [fill(), text("\u2699", 48, CORE)])])
