#!/usr/bin/env python3
"""The whole game from a fresh store, by taps alone, as a player goes through it: the title, level 1 flown by its
proof, its end screen, "Next", level 2 ... to the last level, with the selector wherever the flow leads there. At the
end every level played is finished, every objective of theirs achieved and paid once, and every gate on the way
opened. Then saves holding one objective short of a gate, and exactly enough, show the gated level locked and open
on the selector and on the end screen's "Next" button.

Levels still without a scene or a proof end the run early: the longest run of consecutive levels from 1 that have
both is played, the rest are reported as skipped, and the figures asserted are those of the levels played (the full
figures once every level of the catalogue is there).

A proof is the touches that finish its level from the level's load, checked with the level started 0, 1 and 2 frames
later than the level checker starts it. So a level is entered the way a player's tap lands it on one of those
frame phases: the run picks the frame of its tap. A level's random draws start from the seed at its load, so what
came before does not matter. When a dialogue earlier in the run stood the game still for a number of frames the
phase cannot be met with (scaled and real frames out of step), the game is closed and opened again on the same store,
and the level is reached through the selector: a player's restart.

Usage: full_run.py KESTREL ASSETS DATA_DIR"""
import json
import os
import shutil
import sys

from driver_session import Session, expect

exe, assets, data = sys.argv[1:4]
FPS = 60
FRAME_NS = [((k + 1) * 10**9) // FPS - (k * 10**9) // FPS for k in range(3)]
STEP_NS = 20_000_000
# The level checker loads a level after 3 + shift title frames (shift 0, 1, 2): the frames since the start and the
# physics step's phase the game stood at then.
CHECKED = {(((3 + s) * 10**9 // FPS) % STEP_NS, (3 + s) % 3) for s in (0, 1, 2)}

with open(os.path.join(assets, "levels.json")) as f:
    catalogue = json.load(f)["levels"]
with open(os.path.join(assets, "scenes", "build.json")) as f:
    build = json.load(f)["scenes"]
levels = [e["scene"] for e in catalogue]
objectives = {e["scene"]: len(e.get("objectives", [])) for e in catalogue}
gates = {e["scene"]: e["gate"] for e in catalogue if e.get("gate")}
last_level = next((e["scene"] for e in catalogue if e.get("last")), levels[-1])


def scene_exists(level):
    return level in build and os.path.isfile(os.path.join(assets, "scenes", level + ".json"))


def have(level):
    return scene_exists(level) and os.path.isfile(os.path.join(assets, "proofs", level + ".json"))


played = []
for lv in levels:
    if not have(lv):
        break
    played.append(lv)
skipped = levels[len(played):]
proofs = {}
# Every proof there is, not only those of the levels played in order: a gated level's predecessor is flown for its
# end screen even when a level before it has no proof yet.
for lv in [lv for lv in levels if have(lv)]:
    with open(os.path.join(assets, "proofs", lv + ".json")) as f:
        proofs[lv] = json.load(f)
    expect(f"level {lv}'s proof is made at {FPS} frames a second with seed 1",
           (proofs[lv]["fps"], proofs[lv]["seed"]), (FPS, 1))


class Game:
    """One start of the game on the run's store."""

    def __init__(self, prefs=()):
        self.s = Session(exe, data)
        for key, value in prefs:  # a save made before the game's first frame
            self.s("prefs.set", key=key, int=value)
        self.s("frames", n=1)
        self.fade = None  # frames from a tap's release to the scene it asks for (measured)

    def close(self):
        expect("the game ends cleanly", self.s.close(), 0)

    def clock(self):
        t = self.s("time")
        scaled_ns = round(t["time"] * 10**9)
        return t["frame"], scaled_ns

    def phase(self):
        frame, scaled_ns = self.clock()
        return scaled_ns % STEP_NS, frame % 3

    def in_step(self):
        """Scaled and real frames in step (mod 3): only then can a level load on a checked phase."""
        frame, scaled_ns = self.clock()
        scaled_frames = round(scaled_ns * FPS / 10**9)
        return (frame - scaled_frames) % 3 == 0

    def scene(self):
        return self.s("scene")["scene"]

    def frames(self, n):
        if n > 0:
            self.s("frames", n=n)

    def shown(self, path):
        try:
            return self.s.shown(path)
        except SystemExit:
            return False

    def wait_shown(self, path, limit=60 * 30):
        for _ in range(limit // 5):
            if self.shown(path):
                return
            self.frames(5)
        raise SystemExit(f"{path} never came up (scene {self.scene()})")

    def tap(self, path):
        """A finger down on the element's middle for one frame, then lifted: the release presses a button."""
        o = self.s("object", object=path)
        if not o["activeInHierarchy"] or "rect" not in o:
            raise SystemExit(f"cannot tap {path}: not shown on the screen")
        x, y, w, h = o["rect"]
        self.s("touch", touches=[{"id": 0, "x": x + w / 2, "y": y + h / 2}])
        self.frames(1)
        self.s("touch", touches=[])
        self.frames(1)

    def bring_into_view(self, path):
        """Drags the selector's panel with a finger until the element stands well inside the screen."""
        for _ in range(20):
            x, y, w, h = self.s("object", object=path)["rect"]
            mid = x + w / 2
            if 160 <= mid <= 1120:
                return
            dx = max(-500, min(500, 640 - mid))
            finger = [640 - dx / 2, 400]
            self.s("touch", touches=[{"id": 0, "x": finger[0], "y": finger[1]}])
            self.frames(1)
            for k in range(1, 11):
                self.s("touch", touches=[{"id": 0, "x": finger[0] + dx * k / 10, "y": finger[1]}])
                self.frames(1)
            self.frames(5)  # held still: no fling left when it lifts
            self.s("touch", touches=[])
            self.frames(60)
        raise SystemExit(f"{path} cannot be brought into view")

    def tap_anywhere(self):
        self.s("touch", touches=[{"id": 0, "x": 640, "y": 400}])
        self.frames(1)
        self.s("touch", touches=[])
        self.frames(1)

    def wait_scene(self, leaving, limit=600):
        n = 0
        while self.scene() == leaving:
            self.frames(1)
            n += 1
            if n > limit:
                raise SystemExit(f"still on {leaving} {limit} frames after the tap")
        return n

    def tap_into(self, path, want=None):
        """Taps the button that changes scene, on the frame that lands the load on a checked phase when the fade's
        length is known; returns whether it did land on one."""
        leaving = self.scene()
        if self.fade is not None:
            frame, scaled_ns = self.clock()
            for wait in range(6):
                # The tap takes two frames; the scene changes `fade` frames after its release.
                ahead = wait + 2 + self.fade
                ns = scaled_ns + sum(FRAME_NS[(frame + i) % 3] for i in range(ahead))
                if (ns % STEP_NS, (frame + ahead) % 3) in CHECKED:
                    self.frames(wait)
                    break
        self.tap(path)
        self.fade = self.wait_scene(leaving)
        if want is not None:
            expect(f"the tap on {path} leads to", self.scene(), want)
        return self.phase() in CHECKED


def fly(game, level):
    """The level's proof, touch by touch from its load; then its end screen."""
    p = proofs[level]
    at = 0
    for frame, fingers in p["touches"]:
        if frame > at:
            game.frames(frame - at)
            at = frame
        game.s("touch", touches=[{"id": i, "x": x, "y": y} for i, x, y in fingers])
    game.frames(max(1, p["frames"] - at))
    game.s("touch", touches=[])
    prefs = game.s("prefs")["int"]
    if prefs.get("level" + level) != 1:
        raise SystemExit(f"level {level}: its proof did not finish it inside the whole run")


def objectives_achieved(prefs, level):
    return sum(1 for i in range(objectives[level]) if prefs.get(f"level{level}obj{i}") == 1)


def reach_by_selector(level):
    """A fresh start of the game on the run's store: the title, the selector, the level's button."""
    for attempt in range(3):
        game = Game()
        if game.shown("NativeDialog/Panel/OK"):
            game.tap("NativeDialog/Panel/OK")
        game.wait_shown("Canvas/Play")
        game.tap_into("Canvas/Play")
        if game.scene() == "LevelSelector":
            # The selector's introduction, the first time: a tap for each line.
            for _ in range(200):
                if game.s("time")["timeScale"] != 0:
                    game.frames(20)
                    if game.s("time")["timeScale"] != 0:
                        break
                    continue
                game.frames(30)
                game.tap_anywhere()
            if not game.in_step():
                game.close()  # the introduction stood the game still out of step: start again, it is seen now
                continue
            button = f"Canvas/Panel/Level{level}"
            expect(f"level {level} open on the selector", game.shown(button + "/Unlocked"), True)
            game.bring_into_view(button)
            if game.tap_into(button, level):
                return game
        elif game.scene() == level and game.phase() in CHECKED:
            return game  # before level 1 is finished every load leads to it
        game.close()
    raise SystemExit(f"level {level}: could not be entered on a checked frame phase")


def run():
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    entered = {}
    game = Game()
    expect("the first scene", game.scene(), "TitleScreen")
    game.wait_shown("NativeDialog/Panel/OK")
    game.tap("NativeDialog/Panel/OK")
    game.wait_shown("Canvas/Play")
    if game.tap_into("Canvas/Play", "1"):
        entered["1"] = "title"
    else:
        game.close()
        game = reach_by_selector("1")
        entered["1"] = "title after a restart"
    achieved = 0
    for k, level in enumerate(played):
        if k > 0:
            if game.scene() != level:
                game.close()
                game = reach_by_selector(level)
                entered[level] = "selector"
        fly(game, level)
        if level != last_level:  # the last level has no end screen: its ending leads back to the selector
            game.wait_shown("master/UI/End/Panel/Next")
        game.frames(60)  # the objective panel pays on its first frame; its marks play
        prefs = game.s("prefs")["int"]
        got = objectives_achieved(prefs, level)
        expect(f"level {level}: objectives achieved", got, objectives[level])
        achieved += got
        expect(f"after level {level}: achieved objectives", prefs.get("objachievednum", 0), achieved)
        expect(f"after level {level}: money", prefs.get("money", 0), achieved)
        if level == last_level:
            game.wait_scene(level, limit=60 * 20)
            expect("the last level ends on the selector", game.scene(), "LevelSelector")
            break
        nxt = levels[k + 1]
        if nxt not in played:
            break
        if nxt in gates:
            expect(f"gate {nxt}: enough objectives achieved on the way", achieved >= gates[nxt], True)
        if game.in_step():
            if game.tap_into("master/UI/End/Panel/Next", nxt):
                entered[nxt] = "next"
                continue
            entered[nxt] = "next, then the selector after a restart"
        else:
            # Still show that "Next" leads there, then restart: the phase cannot be met in this start.
            game.tap_into("master/UI/End/Panel/Next", nxt)
            entered[nxt] = "next, then the selector after a restart (out of step: the game stood still for a dialogue)"
        game.close()
        game = reach_by_selector(nxt)
    prefs = game.s("prefs")["int"]
    game.close()
    for level in played:
        expect(f"level {level} finished", prefs.get("level" + level), 1)
    total = sum(objectives[lv] for lv in played)
    expect("achieved objectives at the end", prefs.get("objachievednum", 0), total)
    expect("money at the end", prefs.get("money", 0), total)
    if not skipped:
        expect("the catalogue's objectives, every one achieved", total, sum(objectives.values()))
    opened = [g for g in gates if g in played]
    for level in played:
        print(f"level {level}: entered by {entered.get(level, '?')}")
    print(f"played levels {played[0]}-{played[-1]}: {len(played)} finished, {total} objectives achieved, "
          f"money {total}, gates opened: {', '.join(opened) or 'none'}")
    if skipped:
        print(f"SKIPPED levels {skipped[0]}-{skipped[-1]} ({len(skipped)}): no scene or no proof yet; "
              f"gates not reached: {', '.join(g for g in gates if g not in played) or 'none'}")


def gate_saves():
    """Saves one short of a gate and exactly at it: the end screen's "Next" before the gated level and the
    selector's button of it."""
    for gated, need in gates.items():
        before = levels[levels.index(gated) - 1]
        for count, is_open in ((need - 1, False), (need, True)):
            shutil.rmtree(data, ignore_errors=True)
            os.makedirs(data)
            # Every level before the gated one finished and its objectives achieved, but for the one just before
            # it, when it has a proof: that one is flown for its end screen. A finished level plays without its
            # dialogue, so a proof holds for a level's first finish only; its objectives are stored already, so
            # none of them is new and the count stands.
            fly_before = have(before)
            save = [("ff", 1), ("1st", 1), ("objachievednum", count)]
            for lv in levels[: levels.index(gated)]:
                if not (fly_before and lv == before):
                    save.append(("level" + lv, 1))
                save += [(f"level{lv}obj{i}", 1) for i in range(objectives[lv])]
            game = Game(save)
            game.frames(2)
            game.tap_into("Canvas/Play", "LevelSelector")
            game.frames(5)
            button = f"Canvas/Panel/Level{gated}"
            if fly_before:
                game.bring_into_view(f"Canvas/Panel/Level{before}")
                if not game.tap_into(f"Canvas/Panel/Level{before}", before):
                    raise SystemExit(f"level {before}: not entered on a checked frame phase from the selector")
                fly(game, before)
                game.wait_shown("master/UI/End/Panel/Next")
                game.frames(30)
                expect("achieved objectives unchanged", game.s("prefs")["int"].get("objachievednum"), count)
                if is_open and not scene_exists(gated):
                    print(f"SKIPPED where Next leads from level {before} with {count} achieved: no scene {gated} yet")
                    game.tap_into("master/UI/End/Panel/Levels", "LevelSelector")
                    is_there = False
                else:
                    game.tap_into("master/UI/End/Panel/Next")
                    expect(f"end screen of {before}, {count} achieved: Next leads to", game.scene(),
                           gated if is_open else "LevelSelector")
                    is_there = is_open
                if is_there:
                    # Back to the selector from the gated level's pause menu.
                    game.frames(60)
                    game.tap("master/UI/PauseButton")
                    game.wait_shown("master/UI/pauseMenu/Levels")
                    game.tap_into("master/UI/pauseMenu/Levels", "LevelSelector")
                game.frames(5)
            else:
                print(f"SKIPPED the end screen of level {before} before gate {gated}: no scene or no proof yet")
            state = (game.shown(button + "/Locked"), game.shown(button + "/Unlocked"))
            expect(f"selector, {count} achieved: level {gated} locked, open", state, (not is_open, is_open))
            game.close()


run()
gate_saves()
print("full run: ok")
