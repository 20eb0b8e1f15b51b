#!/usr/bin/env python3
"""A real window under a virtual X display: it opens, draws frames for a few seconds and closes cleanly when asked to
quit (SIGTERM arrives as the window's quit event;
SIGINT would not do: a shell's background job ignores it). Skipped (77) without xvfb-run.

    real_window.py KESTREL DATA_DIR
"""
import json
import os
import shutil
import subprocess
import sys

exe, data = sys.argv[1], sys.argv[2]
if not shutil.which("xvfb-run"):
    print("xvfb-run missing: skipped")
    sys.exit(77)
os.makedirs(data, exist_ok=True)
env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", KESTREL_OFFLINE="1")
env.pop("WAYLAND_DISPLAY", None)
# At the game's own shape, then square (the picture keeps 16:9 between bars): each runs cleanly and its window's own
# size is kept.
for w, h in ((1280, 720), (960, 960)):
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data, exist_ok=True)
    inner = (f'"{exe}" --data-dir "{data}" --size {w}x{h} & p=$!; sleep 4; kill -0 $p || exit 90; kill -TERM $p; '
             'for i in 1 2 3 4 5 6 7 8 9 10; do kill -0 $p 2>/dev/null || break; sleep 1; done; '
             'if kill -0 $p 2>/dev/null; then kill -9 $p; exit 91; fi; wait $p')
    r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", inner], env=env,
                       capture_output=True, text=True, timeout=120)
    out = r.stdout + r.stderr
    bad = [x for x in ("running headless", "cannot draw into the window", "not loaded") if x in out]
    if r.returncode != 0 or bad:
        print(f"{w}x{h}: exit {r.returncode}; found {bad}\n{out}")
        sys.exit(1)
    # The window's size and fullscreen choice are kept for the next start.
    got = subprocess.run([exe, "--headless", "--quiet", "--data-dir", data, "--script", "-"], input='{"cmd":"prefs"}\n',
                         capture_output=True, text=True, timeout=60, env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    ints = json.loads(got.stdout.splitlines()[0]).get("int", {})
    if ints.get("windowWidth") != w or ints.get("windowHeight") != h or ints.get("windowFullscreen") != 0:
        print(f"{w}x{h}: window not kept: {ints}")
        sys.exit(1)
print("window opened, drew, closed cleanly and was kept for the next start")
