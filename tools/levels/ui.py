"""The helpers every scene-writing script uses for interface pieces: rectangles, texts, images, objects.
Keys left at the engine's default are not written."""


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amax or amin
    return {"type": "UIRect", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def text(t, size=32, color=(1, 1, 1, 1), align="center|middle", bold=False, shadow=0, fit=False):
    """fit: one line, made smaller when the text would not fit (texts the game writes that can grow long)."""
    c = {"type": "Text", "text": t, "fontSize": size, "color": list(color), "alignment": align, "bold": bold}
    if shadow:
        c["shadow"] = shadow
    if fit:
        c["wrap"] = False
        c["shrinkToFit"] = True
    return c


def image(color, radius=0, outline=None, width=0, glow=0, sprite=None, raycast=True):
    c = {"type": "Image", "color": list(color), "cornerRadius": radius}
    if outline:
        c["outline"] = list(outline)
        c["outlineWidth"] = width
    if glow:
        c["glow"] = glow
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def obj(name, comps, children=None, active=True, pos=None, tag=None):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = list(pos)
    if tag:
        o["tag"] = tag
    return o


def with_click(node, target, method="PlaySound01"):
    """Every button under `node` (a scene, an object or a list of objects) clicks first:
    a call of `method` on `target`, the scene's playsounds whose first sound is the click. Buttons that already
    click are left as they are."""
    if isinstance(node, list):
        for n in node:
            with_click(n, target, method)
        return node
    if not isinstance(node, dict):
        return node
    for c in node.get("components", []):
        if c.get("type") == "Button":
            calls = c.setdefault("onClick", [])
            if not any(str(b.get("method", "")).startswith("PlaySound") for b in calls):
                calls.insert(0, {"target": target, "method": method})
    for ch in node.get("children", []) + node.get("objects", []):
        with_click(ch, target, method)
    return node


def click_sounds(sfx_path):
    """The playsounds component and the object holding the click, for a scene or template with no menu screens."""
    return ({"type": "playsounds", "Sfx": [sfx_path]},
            obj("Click", [{"type": "AudioSource", "clip": "click", "volume": 0.6, "playOnAwake": False, "mixer": "sfx"}]))
