"""cmake --install into a scratch prefix, then the installed game runs from elsewhere on its installed assets.
usage: installed.py BUILD_DIR SCRATCH_DIR"""
import configparser, os, shutil, subprocess, sys

build, scratch = sys.argv[1], sys.argv[2]
prefix = os.path.join(scratch, "prefix")
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)

exe = os.path.join(prefix, "bin", "kestrel")
desktop = os.path.join(prefix, "share", "applications", "kestrel.desktop")
icon = os.path.join(prefix, "share", "icons", "hicolor", "256x256", "apps", "kestrel.png")
for f in (exe, desktop, icon, os.path.join(prefix, "share", "kestrel", "assets", "scenes", "build.json")):
    assert os.path.isfile(f), f"not installed: {f}"
with open(icon, "rb") as f:
    assert f.read(8) == b"\x89PNG\r\n\x1a\n", "the icon is not a PNG"
entry = configparser.ConfigParser(interpolation=None)
entry.optionxform = str
entry.read(desktop)
d = entry["Desktop Entry"]
assert d["Type"] == "Application" and d["Icon"] == "kestrel", dict(d)
# The prefix given to --install may differ from the configured one; the entry names the configured binary.
assert d["Exec"].endswith("/bin/kestrel"), d["Exec"]
if shutil.which("desktop-file-validate"):
    subprocess.run(["desktop-file-validate", desktop], check=True)

# From another directory, with no hint where the assets are: the installed copy is found beside the executable.
# A scene only the installed copy has proves which one was read.
assets = os.path.join(prefix, "share", "kestrel", "assets")
shutil.copy(os.path.join(assets, "scenes", "TitleScreen.json"), os.path.join(assets, "scenes", "OnlyInstalled.json"))
env = {k: v for k, v in os.environ.items() if k != "KESTREL_ASSETS"}
env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
run = subprocess.run([exe, "--headless", "--quiet", "--data-dir", os.path.join(scratch, "data"), "--scene", "OnlyInstalled",
                      "--script", "-"], input='{"cmd":"scene"}\n', capture_output=True, text=True, cwd=scratch, env=env,
                     timeout=120)
assert '"scene":"OnlyInstalled"' in run.stdout, run.stdout + run.stderr
print("installed and ran from", prefix)
