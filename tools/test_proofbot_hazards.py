#!/usr/bin/env python3
"""The proof bot flies hazards no collider shows ahead of time: a trap whose spikes snap out of the floor as the craft
passes, and spark streams that kill by their particles (a flight planned from the colliders alone dies in them). A short course of one trap and two jets is written
into a scratch copy of the assets; the bot must make a proof for it, and the game's level checker must replay that
proof (with the level started 0, 1 and 2 frames later).
Usage: test_proofbot_hazards.py KESTREL KESTREL_PROOFBOT WORK_DIR"""
import os
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SRC_ASSETS = HERE.parent / "assets"
NAME = "BotSparks"


def scratch_assets(work):
    """Everything the game reads, linked; scenes linked one by one beside the fixture; no proofs."""
    root = work / "assets"
    shutil.rmtree(root, ignore_errors=True)
    (root / "scenes").mkdir(parents=True)
    (root / "proofs").mkdir()
    for entry in SRC_ASSETS.iterdir():
        if entry.name not in ("scenes", "proofs"):
            os.symlink(entry, root / entry.name)
    for scene in (SRC_ASSETS / "scenes").iterdir():
        os.symlink(scene, root / "scenes" / scene.name)
    return root


def write_fixture(root):
    sys.path.insert(0, str(HERE / "levels"))
    import furniture as fu
    import make_levels
    from levelkit import Course
    from levels import kit_lvE as kit

    written = {}

    def write_scene(name, objects, gravity=(0, 0)):
        import json
        import schema_check
        scene = {"format": 1, "settings": {"gravity": list(gravity)}, "objects": objects}
        out = root / "scenes" / f"{name}.json"
        schema_check.check(scene, str(out))
        out.write_text(json.dumps(scene, indent=1) + "\n")
        written[name] = out

    fu.write_scene = write_scene
    c = Course(NAME, [(-14, 0, 7), (80, 0, 8)], x_end=80)
    c.walls()
    c.cap(-14)
    kit.trap(c, "trap1", 12, 23, side=-1)
    # A stream that never stops, up from the floor past the middle: a flight planned from colliders alone meets it.
    kit.jet(c, "fence", 34, -1, count=0, speed=(2.6, 3.0), life=(1.7, 1.8), angle=10)
    stream = c.objects[-1]["components"][0]
    stream["emissionRate"], stream["bursts"] = 60, []
    kit.jet(c, "jet1", 46, +1, phase=0.9)
    c.end_gate(60)
    make_levels.assemble(c, (9, 24, 5.5), [fu.line("Sparks and a trap.")], {"background": "background_grid"})
    assert NAME in written, "the fixture scene was not written"


def main():
    game, bot, work = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    os.environ["KESTREL_BIN"] = game
    work.mkdir(parents=True, exist_ok=True)
    root = scratch_assets(work)
    write_fixture(root)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    made = subprocess.run([bot, "--assets", str(root), "--attempts", "12", NAME], env=env, capture_output=True,
                          text=True, timeout=600)
    print(made.stdout[-3000:])
    if "proof written" not in made.stdout or not (root / "proofs" / f"{NAME}.json").is_file():
        sys.exit("FAIL: the proof bot found no flight past the trap and the spark jets")
    check = subprocess.run([game, "--assets", str(root), "--check-levels", NAME], env=env, capture_output=True,
                           text=True, timeout=300)
    print(check.stdout[-2000:], check.stderr[-2000:])
    if check.returncode != 0:
        sys.exit("FAIL: the bot's proof does not replay at every start shift")
    print("ok: the bot flew the trap and the spark jets, and its proof replays")


if __name__ == "__main__":
    main()
