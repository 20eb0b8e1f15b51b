"""A conversation with `kestrel --headless --script -`: one JSON line out, one answer line back."""
import json
import os
import subprocess


class Session:
    def __init__(self, exe, data_dir, extra=()):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("KESTREL_LANGUAGE", None)
        self.p = subprocess.Popen([exe, "--headless", "--quiet", "--data-dir", data_dir, "--script", "-", *extra],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def __call__(self, cmd, **args):
        self.p.stdin.write(json.dumps(dict(cmd=cmd, **args)) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit(f"{cmd} {args}: {answer}")
        return answer

    def text(self, path):
        return self("get", object=path, component="Text", field="text")["value"]

    def shown(self, path):
        return self("object", object=path)["activeInHierarchy"]

    def press(self, path):
        return self("call", object=path, component="Button", method="press")

    def close(self):
        self("quit")
        self.p.stdin.close()
        return self.p.wait(timeout=60)


def expect(what, got, want):
    if got != want:
        raise SystemExit(f"{what}: got {got!r}, want {want!r}")
    print(f"ok: {what} = {got!r}")
