#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of writing its saved progress and checks nothing is lost.

Two kinds of rounds, on the game's own headless driver:
  writes   a run sets a counter over and over ("prefs.set"); it is killed after a random delay. The next run must
           read at least the last value that was acknowledged, and no store may have been moved aside.
  payment  a run flies level 3 from its proof and is killed around the moment the end screen pays for the
           objectives (one transaction: the marks, the money, the count). The next run must see all of the payment
           or none of it.

  tools/stress/store_crash_loop.py --kills 24 --payment-every 0   # what ctest runs (payments: a gtest)
  tools/stress/store_crash_loop.py --minutes 60               # the long run
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


class Game:
    def __init__(self, exe, data, assets):
        self.p = subprocess.Popen([exe, "--headless", "--quiet", "--data-dir", data, "--assets", assets, "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1, env=ENV)

    def send(self, cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()

    def ask(self, cmd):
        self.send(cmd)
        line = self.p.stdout.readline()
        if not line:
            raise BrokenPipeError("the game ended")
        return json.loads(line)

    def kill(self):
        try:
            self.p.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.p.wait()

    def quit(self):
        try:
            self.ask({"cmd": "quit"})
        except (BrokenPipeError, OSError):
            pass
        self.p.wait()


def check_no_store_moved(data):
    moved = [f for f in os.listdir(data) if ".corrupt-" in f]
    if moved:
        raise AssertionError(f"a store was moved aside in {data}: {moved}")


def read_prefs(exe, data, assets):
    g = Game(exe, data, assets)
    a = g.ask({"cmd": "prefs"})
    g.quit()
    if not a.get("ok"):
        raise AssertionError(f"prefs failed: {a}")
    return a["int"]


def writes_round(exe, data, assets, rng, state):
    g = Game(exe, data, assets)
    killer = threading.Timer(rng.uniform(0.05, 0.6), g.kill)
    killer.start()
    try:
        while True:
            n = state["acked"] + 1
            a = g.ask({"cmd": "prefs.set", "key": "crash.counter", "int": n})
            if a.get("ok"):
                state["acked"] = n
            else:
                raise AssertionError(f"a write was refused: {a}")
    except (BrokenPipeError, OSError, ValueError):
        pass
    killer.join()
    g.kill()
    check_no_store_moved(data)
    got = read_prefs(exe, data, assets).get("crash.counter", 0)
    if got < state["acked"]:
        raise AssertionError(f"acknowledged {state['acked']} but the store holds {got}")
    state["acked"] = max(state["acked"], got)


def fly(g, proof, stop_frame):
    """Level 3 as --check-levels flies it, through the driver, up to frame `stop_frame` of the level."""
    for k, v in proof["prefs"].items():
        g.ask({"cmd": "prefs.set", "key": k, "int": v})
    g.ask({"cmd": "load", "scene": "TitleScreen"})
    g.ask({"cmd": "frames", "n": 3})
    g.ask({"cmd": "load", "scene": proof["level"]})
    frame = 0
    for at, fingers in proof["touches"] + [[stop_frame, None]]:
        at = min(at, stop_frame)
        if at > frame:
            g.ask({"cmd": "frames", "n": at - frame})
            frame = at
        if frame >= stop_frame:
            return
        g.ask({"cmd": "touch", "touches": [{"id": f[0], "x": f[1], "y": f[2]} for f in fingers]})


def payment_frame(exe, assets, proof):
    """The level frame on which the end screen pays (found once, in a run that is not killed)."""
    data = tempfile.mkdtemp(prefix="kestrel-crash-pay-")
    try:
        g = Game(exe, data, assets)
        fly(g, proof, proof["frames"])
        for extra in range(600):
            if g.ask({"cmd": "prefs"})["int"].get("money", 0) > 0:
                g.quit()
                return proof["frames"] + extra
            g.ask({"cmd": "frames", "n": 1})
        g.quit()
        raise AssertionError("level 3's end screen never paid: is its proof still good?")
    finally:
        shutil.rmtree(data, ignore_errors=True)


def payment_round(exe, assets, proof, pay_at, rng):
    data = tempfile.mkdtemp(prefix="kestrel-crash-pay-")
    try:
        g = Game(exe, data, assets)
        fly(g, proof, pay_at - 1)
        # The frame that pays, and a kill at a random moment while it runs (or just after).
        g.send({"cmd": "frames", "n": 1})
        time.sleep(rng.uniform(0, 0.004))
        g.kill()
        check_no_store_moved(data)
        ints = read_prefs(exe, data, assets)
        marks = sum(v for k, v in ints.items() if k.startswith("level3obj"))
        money, count = ints.get("money", 0), ints.get("objachievednum", 0)
        if not (marks == money == count):
            raise AssertionError(f"half a payment survived: marks {marks}, money {money}, count {count}")
        return marks > 0
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kestrel", default=os.path.join(ROOT, "build", "kestrel"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--kills", type=int, default=30, help="kills in all")
    ap.add_argument("--payment-every", type=int, default=5,
                    help="every Nth kill lands on the end screen's payment (0: none; a level flight takes a while)")
    ap.add_argument("--minutes", type=float, default=0, help="run for this long instead of a number of kills")
    ap.add_argument("--seed", type=int, default=None)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    proof = json.load(open(os.path.join(args.assets, "proofs", "3.json")))
    pay_at = payment_frame(args.kestrel, args.assets, proof) if args.payment_every else 0
    data = tempfile.mkdtemp(prefix="kestrel-crash-")
    state = {"acked": 0}
    end = time.time() + args.minutes * 60
    kills = paid = 0
    try:
        while (kills < args.kills) if not args.minutes else (time.time() < end):
            if args.payment_every and kills % args.payment_every == args.payment_every - 1:
                paid += payment_round(args.kestrel, args.assets, proof, pay_at, rng)
            else:
                writes_round(args.kestrel, data, args.assets, rng, state)
            kills += 1
    except AssertionError as e:
        print(f"store crash loop (seed {seed}): FAILED after {kills} kills: {e}")
        return 1
    finally:
        shutil.rmtree(data, ignore_errors=True)
    print(f"store crash loop (seed {seed}): {kills} kills, {state['acked']} acknowledged writes, none lost; "
          f"{paid} payment(s) survived whole, none in half; no store moved aside")
    return 0


if __name__ == "__main__":
    sys.exit(main())
