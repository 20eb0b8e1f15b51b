#!/usr/bin/env python3
# Writes assets/templates/levelUI.json, the interface every level uses: run from the repository root.
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import ui  # noqa: E402
from ui import obj, rect  # noqa: E402
# Palette: neon on dark, high contrast.
INK=[0.96,0.98,1,1]; CYAN=[0.2,0.95,1,1]; GOLD=[1,0.82,0.2,1]; PINK=[1,0.25,0.45,1]
PANEL=[0.04,0.06,0.14,0.92]; DIM=[0,0,0,0.6]; SLOT=[0.1,0.14,0.26,1]

# The level interface's look: shadowed ink texts, outlines three wide.
def text(t, size, color=INK, align="middle center", bold=False): return ui.text(t, size, color, align, bold, shadow=2)
def fit_text(t, size, color=INK, align="middle center", bold=False): return ui.text(t, size, color, align, bold, shadow=2, fit=True)
# French texts of the level interface, by English text: each text that has one gets a languageTxt beside it.
FRENCH={"OBJECTIVES":"OBJECTIFS","Tap to start":"Touchez pour commencer","CRASHED":"\u00c9CRAS\u00c9",
        "Tap to try again":"Touchez pour r\u00e9essayer","RETRY":"REJOUER","LEVELS":"NIVEAUX","NEXT":"SUIVANT",
        "PAUSED":"PAUSE","RESUME":"REPRENDRE","RESTART":"RELANCER"}
def texts(t, size, color=INK, align="middle center", bold=False):
    """The text component, and its translation when it has one."""
    c=[text(t, size, color, align, bold)]
    if t in FRENCH: c.append({"type":"languageTxt","texts":["",FRENCH[t]]})
    return c
def image(color, radius=0, outline=None, sprite=None, glow=0, raycast=True):
    return ui.image(color, radius, outline, 3 if outline else 0, glow, sprite, raycast)
full = ui.fill
def call(t, m, *args):
    c={"target":t,"method":m}
    if args: c["args"]=list(args)
    return c
def button(name, label, calls, pos, size=(300,96), color=CYAN, amin=(0.5,0.5), amax=None):
    return obj(name,[rect(amin, amax or amin, pos, size), image(SLOT, 18, color),
                     {"type":"Button","onClick":[call(*c) for c in calls]}],
               [obj("Label",[full()]+texts(label, 40, color, bold=True))])
def slot(name, y, active=True):
    # child 0 background, child 1 the achieved mark, last child the objective text
    return obj(name,[rect((0.5,0.5),(0.5,0.5),(0,y),(760,88)), image(SLOT,16)],[
        obj("Back",[full(), image([0,0,0,0],16,[0.3,0.4,0.7,1],raycast=False)]),
        obj("Mark",[rect((0,0.5),(0,0.5),(52,0),(56,56)), image(GOLD,0,sprite="star",glow=0.3,raycast=False)],active=False),
        obj("Text",[rect((0,0),(1,1),(40,0),(-120,0)), text("", 40, INK, "middle left")])], active)
def objPanel(name, title, extra_children=(), comps=()):
    slots=[slot("Slot0",80,False),slot("Slot1",-20,False),slot("Slot2",-120,False)]
    return obj(name,[rect((0.5,0.5),(0.5,0.5),(0,20),(860,440)), image(PANEL,28,CYAN)]+list(comps),
               [obj("Title",[rect((0.5,1),(0.5,1),(0,-52),(800,80))]+texts(title,52,CYAN,bold=True))]+slots+list(extra_children))

# "tap to continue" and the death panel's hint: each names the finger to lift while it is still held.
LIFT=("lift your finger, then tap","levez le doigt, puis touchez")
TAPS={"tap to continue":"touchez pour continuer \u25b6","Tap to try again":FRENCH["Tap to try again"],
      "Tap to start":FRENCH["Tap to start"]}
def cap(t, like): return t[0].upper()+t[1:] if like[0].isupper() else t
def tap_sign(sign, master, tap, color):
    c={"type":"tapSign","sign":sign,"tapText":tap+(" \u25b6" if master else ""),"tapTexts":["",TAPS[tap]],
       "liftText":cap(LIFT[0],tap),"liftTexts":["",cap(LIFT[1],tap)],"color":list(color)}
    if master: c["master"]=master
    return c
def slotpaths(base): return [base+"/Slot0", base+"/Slot1", base+"/Slot2"]

ui_children=[
  # Timer: child 1 carries the time text.
  # The digits start at a fixed place right of the icon and keep their places as they change (the font's digits
  # share one width); a very long time shrinks rather than leaving the box.
  obj("Timer",[rect((0.5,1),(0.5,1),(0,-56),(320,88)), image(PANEL,22,CYAN)],[
     obj("Icon",[rect((0,0.5),(0,0.5),(44,0),(44,44)), image(CYAN,0,sprite="ring",raycast=False)]),
     obj("Time",[rect((0,0),(1,1),(31,0),(-98,0)), fit_text("",50,INK,"middle left",True)])], active=False),
  # Pause button, top right (the top banner sits top left while paused; the brake corner is bottom right).
  button("PauseButton","II",[("UI","setTrigger","pause")],(-80,-70),(110,110),CYAN,(1,1)),
  # The opening objectives panel: shown by the "obj" trigger until a tap.
  obj("Objectives",[full(), image(DIM, raycast=False), tap_sign("UI/Objectives/Panel/Hint", None, "Tap to start", GOLD)],[
     objPanel("Panel","OBJECTIVES",[obj("Hint",[rect((0.5,0),(0.5,0),(0,40),(800,60))]+texts("Tap to start",36,GOLD))],
              [{"type":"endanimobjectives","objs":slotpaths("UI/Objectives/Panel")}])], active=False),
  # Death panel: a tap continues.
  # A death flashes the screen red for a moment (not in reduced quality).
  obj("Flash",[full(), image([1,0.12,0.3,0], raycast=False), {"type":"deathFlash","master":"."}]),
  # Its hint says to lift the steering finger first when it is still held (a tap counts only after that).
  obj("Death",[full(), image([0.12,0,0.04,0.7], raycast=False),
               tap_sign("UI/Death/Hint", None, "Tap to try again", INK)],[
     obj("Title",[rect((0.5,0.5),(0.5,0.5),(0,60),(1000,120))]+texts("CRASHED",96,PINK,bold=True)),
     obj("Hint",[rect((0.5,0.5),(0.5,0.5),(0,-60),(1000,70))]+texts("Tap to try again",44,INK))], active=False),
  # End screen: title, objective panel that stores and pays, and the ways on.
  obj("End",[full(), image(DIM)],[
     obj("Panel",[rect((0.5,0.5),(0.5,0.5),(0,40),(980,600)), image(PANEL,32,GOLD)],[
        obj("Title",[rect((0.5,1),(0.5,1),(0,-64),(940,96)), text("",60,GOLD,bold=True), {"type":"endText"}]),
        obj("Times",[rect((0.5,0),(0.5,0),(0,178),(900,48)), text("",38,GOLD), {"type":"endTimes"}]),
        obj("Objectives",[rect((0.5,0.5),(0.5,0.5),(0,10),(860,340)),
            {"type":"endanimobjectives","fonds":["UI/End/Panel/Objectives/Back"],
             "fondsize":[[1,1,1],[1,0.72,1],[1,0.44,1]],"fondpos":[[0,0,0],[0,48,0],[0,96,0]],
             "objs":slotpaths("UI/End/Panel/Objectives")}],[
           obj("Back",[full(), image([0.06,0.09,0.2,1],20,raycast=False)]),
           slot("Slot0",100,False), slot("Slot1",0,False), slot("Slot2",-100,False)]),
        button("Retry","RETRY",[(".","reload")],(-300,70),(260,96),INK,(0.5,0)),
        button("Levels","LEVELS",[(".","loadMain")],(0,70),(260,96),CYAN,(0.5,0)),
        button("Next","NEXT",[(".","loadNext")],(300,70),(260,96),GOLD,(0.5,0))])], active=False),
  # Dialogue panel, bottom left and centre: the brake corner stays clear.
  # The tap sign sits top right, beside the talker's name, clear of the line's text.
  obj("Dialogue",[rect((0.03,0.03),(0.72,0.3),(0,0),(0,0)), image(PANEL,24,CYAN),
                  tap_sign("UI/Dialogue/Tap", ".", "tap to continue", GOLD)],[
     obj("Talker",[rect((0,1),(0,1),(24,-34),(500,56),(0,0.5)), text("",40,CYAN,"middle left",True)]),
     obj("Line",[rect((0,0),(1,1),(0,-28),(-48,-80)), text("",38,INK,"top left")]),
     obj("Tap",[rect((1,1),(1,1),(-24,-34),(420,44),(1,0.5)), fit_text("",24,GOLD,"middle right",True)],
         active=False)], active=False),
  # The pause menu: its objective panel only shows (its parent's name holds "pause").
  obj("pauseMenu",[full(), image(DIM)],[
     objPanel("Objectives","PAUSED",[],[{"type":"endanimobjectives","objs":slotpaths("UI/pauseMenu/Objectives")}]),
     button("Resume","RESUME",[("UI","setTrigger","resume")],(-330,110),(280,100),CYAN,(0.5,0)),
     button("Restart","RESTART",[("UI","closeMenu"),(".","hideTopBanner"),("UI","setTrigger","closed"),(".","restart")],
            (0,110),(280,100),INK,(0.5,0)),
     button("Levels","LEVELS",[(".","loadMain")],(330,110),(280,100),GOLD,(0.5,0))], active=False),
  # Countdown after a resume.
  obj("Countdown",[full()],[obj("Number",[rect((0.5,0.5),(0.5,0.5),(0,0),(400,300)), text("3",200,GOLD,bold=True)])],
      active=False),
  # Screen mask: the pause switches the mask on and its parent's image off; both are invisible.
  obj("Blocker",[full(), image([0,0,0,0], raycast=False)],[obj("Mask",[full()],active=False)]),
]

def show(path): return {"path":path,"property":"active","step":True,"keys":[[0,1]]}
def fade(path): return {"path":path,"property":"alpha","keys":[[0,0],[0.25,1]]}
animator={"type":"Animator","defaultState":"playing","updateMode":"unscaled",
  "clips":[{"name":"showObjectives","length":0.25,"curves":[show("UI/Objectives")]},
           {"name":"showDeath","length":0.25,"curves":[show("UI/Death")]},
           {"name":"showEnd","length":0.25,"curves":[show("UI/End")]}],
  "states":[{"name":"playing"},{"name":"objPanel","clip":"showObjectives"},
            {"name":"deathPanel","clip":"showDeath"},{"name":"endScreen","clip":"showEnd"}],
  "transitions":[{"from":"*","to":"objPanel","trigger":"obj"},
                 {"from":"objPanel","to":"playing","trigger":"objectives"},
                 {"from":"*","to":"deathPanel","trigger":"death"},
                 {"from":"deathPanel","to":"playing","trigger":"default"},
                 {"from":"*","to":"endScreen","trigger":"end"}]}
master={"type":"lvMaster","Timer":"UI/Timer","objs":slotpaths("UI/Objectives/Panel"),
        "dialogueParent":"UI/Dialogue","textZone":"UI/Dialogue/Line","talkerTextZone":"UI/Dialogue/Talker",
        "player":"player","psSpawn":"spawnEffect"}
# The pause, as the pause button and the back key ask for it: "pause" or "back" while running opens the pause menu
# with the top banner; "resume" or "back" while paused starts the countdown; "closed" (restart) forgets the pause.
def event(target, method): return {"time":0,"target":target,"method":method}
pauser={"type":"Animator","defaultState":"running","updateMode":"unscaled","writeDefaults":False,
  "clips":[{"name":"pausing","length":0.05,"events":[event("UI","Pause"),event(".","pause")]},
           {"name":"resuming","length":0.05,"events":[event("UI","unp"),event(".","hideTopBanner")]}],
  "states":[{"name":"running"},{"name":"paused","clip":"pausing"},{"name":"resuming","clip":"resuming"}],
  "transitions":[{"from":"running","to":"paused","trigger":"pause"},{"from":"running","to":"paused","trigger":"back"},
                 {"from":"paused","to":"resuming","trigger":"resume"},{"from":"paused","to":"resuming","trigger":"back"},
                 {"from":"resuming","to":"running","exitTime":1},
                 {"from":"*","to":"running","trigger":"closed"}]}
# Every button clicks through the UI's playsounds (its first sound); the level's music loops under its own mixer, so
# the music option mutes it, and holds still while the game is paused. The resume countdown beeps on each number.
sounds=obj("Sounds",[],[ui.click_sounds("UI/Sounds/Click")[1],
  obj("Music",[{"type":"AudioSource","clip":"music","volume":0.45,"loop":True,"playOnAwake":True,"mixer":"music"}]),
  obj("Tick",[{"type":"AudioSource","clip":"count","volume":0.7,"playOnAwake":False,"mixer":"sfx"}])])
ui_children.append(sounds)
root={"name":"master","components":[master, animator],
      "children":[obj("UI",[{"type":"UICanvas","referenceResolution":[1280,720],"matchWidthOrHeight":0.5,"sortingOrder":10},
                            {"type":"pauseGame","pauseMenu":"UI/pauseMenu","tim321":"UI/Countdown/Number","mask":"UI/Blocker/Mask",
                             "sound1":"UI/Sounds/Music","tick":"UI/Sounds/Tick"},
                            pauser, {"type":"backKey","a":"UI","t":["back"]}, {"type":"pauseKey","a":"UI"},
                            ui.click_sounds("UI/Sounds/Click")[0]],
                      ui_children)]}
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "levels"))
import schema_check  # noqa: E402
ui.with_click(root, "UI")
schema_check.check({"object": root}, "assets/templates/levelUI.json")
with open("assets/templates/levelUI.json", "w") as f:
    f.write(json.dumps({"object": root}, indent=1) + "\n")
