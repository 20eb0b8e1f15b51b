"""Checks a scene or template document against the game's component schema before a tool writes it.

The schema comes from the game itself (`kestrel --dump-schema`), so a misspelt field, a component type that does not
exist or a value of the wrong kind stops the tool with the place and the reason instead of reaching the game, which
refuses such files. The game binary is $KESTREL_BIN, else build/kestrel of this tree.
"""
import json
import os
import subprocess
import sys

_ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
_schema = None


def schema():
    global _schema
    if _schema is None:
        exe = os.environ.get("KESTREL_BIN") or os.path.join(_ROOT, "build", "kestrel")
        if not os.access(exe, os.X_OK):
            sys.exit(f"schema check: no game binary at {exe}: build it first (or set KESTREL_BIN)")
        out = subprocess.run([exe, "--dump-schema"], check=True, capture_output=True, text=True).stdout
        _schema = json.loads(out)
    return _schema


class SchemaError(Exception):
    pass


def _num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _numbers(v, lo, hi):
    return isinstance(v, list) and lo <= len(v) <= hi and all(_num(x) for x in v)


def _check_value(kind, v, where):
    def bad(expected):
        raise SchemaError(f"{where}: expected {expected}, got {json.dumps(v)[:60]}")

    if isinstance(kind, dict):
        if "array" in kind:
            if v is None:
                return
            if not isinstance(v, list):
                bad("an array")
            for i, x in enumerate(v):
                _check_value(kind["array"], x, f"{where}/{i}")
        elif "record" in kind:
            if not isinstance(v, dict):
                bad("an object")
            for k, x in v.items():
                if k not in kind["record"]:
                    raise SchemaError(f"{where}/{k}: unknown field \"{k}\"")
                _check_value(kind["record"][k], x, f"{where}/{k}")
        elif "oneOf" in kind:
            if v not in kind["oneOf"]:
                bad("one of " + ", ".join(kind["oneOf"]))
        elif "component" in kind:
            if v is not None and not isinstance(v, str):
                bad("a path or null")
        return
    checks = {
        "int": lambda: _num(v) and float(v).is_integer(),
        "float": lambda: _num(v),
        "bool": lambda: isinstance(v, bool) or v in (0, 1),
        "text": lambda: isinstance(v, str),
        "vec2": lambda: _numbers(v, 2, 2),
        "vec3": lambda: _numbers(v, 2, 3),
        "colour": lambda: _numbers(v, 3, 4) or (isinstance(v, str) and v.startswith("#")),
        "rotation": lambda: _num(v) or _numbers(v, 3, 4),
        "object": lambda: v is None or isinstance(v, str),
        "template": lambda: v is None or isinstance(v, (str, dict)),
        "floatOrRange": lambda: _num(v) or _numbers(v, 2, 2),
        "key": lambda: _numbers(v, 2, 2),
    }
    if kind in checks and not checks[kind]():
        bad(f"a {kind}")


def _check_fields(type_name, fields, where, allow_type_key):
    types = schema()["types"]
    t = types.get(type_name)
    if t is None:
        raise SchemaError(f"{where}: unknown component type \"{type_name}\"")
    for k, v in fields.items():
        if k in schema()["componentKeys"]:
            if k == "enabled" and not isinstance(v, bool):
                raise SchemaError(f"{where}/enabled: expected true or false")
            if k == "type" and not allow_type_key:
                raise SchemaError(f"{where}/type: not allowed here")
            continue
        if k not in t["fields"]:
            raise SchemaError(f"{where}/{k}: unknown field \"{k}\" of {type_name}")
        _check_value(t["fields"][k]["kind"], v, f"{where}/{k}")


def _check_object(o, where):
    if not isinstance(o, dict):
        raise SchemaError(f"{where}: expected an object")
    for k in o:
        if k not in schema()["objectKeys"]:
            raise SchemaError(f"{where}/{k}: unknown object key \"{k}\"")
    for i, c in enumerate(o.get("components", [])):
        cw = f"{where}/components/{i}"
        if not isinstance(c, dict) or not isinstance(c.get("type"), str):
            raise SchemaError(f"{cw}: a component needs a \"type\" text")
        if schema()["types"].get(c["type"], {}).get("abstract"):
            raise SchemaError(f"{cw}: component type \"{c['type']}\" is abstract")
        _check_fields(c["type"], c, cw, True)
    for i, child in enumerate(o.get("children", [])):
        _check_object(child, f"{where}/children/{i}")
    for path, by_type in o.get("overrides", {}).items():
        for type_name, fields in by_type.items():
            if type_name in ("active", "position"):
                continue
            _check_fields(type_name, fields, f"{where}/overrides/{path}/{type_name}", False)


def check(doc, label):
    """Exits with the file, place and reason when `doc` (a scene or a template) does not fit the schema."""
    try:
        if "object" in doc:
            _check_object(doc["object"], "/object")
        else:
            for k in doc:
                if k not in ("format", "settings", "objects", "comment"):
                    raise SchemaError(f"/{k}: unknown scene key \"{k}\"")
            for i, o in enumerate(doc.get("objects", [])):
                _check_object(o, f"/objects/{i}")
    except SchemaError as e:
        sys.exit(f"{label}: {e} (not written)")
