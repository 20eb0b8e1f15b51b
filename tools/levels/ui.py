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
