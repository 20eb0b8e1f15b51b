"""Level 16: the long mixed level (Finish in 47 seconds, one item). New here: gravity zones, which give the craft a
pull it keeps until another zone changes it, and effector currents, which push across the tunnel with a strength
that wanders every two seconds. Met first alone in wide halls, then mixed with everything since level 11: lasers,
a carriage, mines, missile silos and blobs. Three checkpoints split the run.
Proof: ./build/kestrel_proofbot --dynamic 16"""
import furniture as fu
from levelkit import Course
from levels import stagekit as sk


def current(c, x0, x1, up, base, wander, name):
    """An effector current across the tunnel (up: pushes up, else down), its strength base +- wander."""
    w = x1 - x0
    y0 = min(c.bottom(x0 + w * i / 20) for i in range(21))
    y1 = max(c.top(x0 + w * i / 20) for i in range(21))
    cy, h = (y0 + y1) / 2, y1 - y0
    arrows = []
    for i in range(int(w // 2)):
        for j in range(int(h // 2)):
            px, py = -w / 2 + 2 * (i + 0.5), -h / 2 + 2 * (j + 0.5)
            if cy + py > c.top(x0 + w / 2 + px) - 0.6 or cy + py < c.bottom(x0 + w / 2 + px) + 0.6:
                continue
            arrows.append({"name": f"Arrow{len(arrows)}", "position": [round(px, 3), round(py, 3)],
                           "rotation": 90 if up else -90, "components": [
                {"type": "SpriteRenderer", "points": [[-0.25, 0.35], [0.15, 0], [-0.25, -0.35], [-0.05, 0]],
                 "color": [0.85, 0.5, 1, 0.55], "sortingOrder": 1}]})
    c.objects.append({"name": name, "position": [round(x0 + w / 2, 3), round(cy, 3)], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [round(w, 3), round(h, 3)]},
        {"type": "AreaEffector2D", "forceMagnitude": base, "forceAngle": 90 if up else -90, "useGlobalAngle": True},
        {"type": "modifyEffector", "bas": base, "ampleur": wander}],
        "children": [{"name": "Stream", "components": [
            {"type": "TiledSprite", "texture": "stripes", "size": [round(w, 3), round(h, 3)], "tile": [3, 3],
             "seed": 7, "color": [0.7, 0.35, 1, 0.2], "sortingOrder": 0}]}] + arrows})


def build():
    from make_levels import assemble  # imported here: make_levels imports this file
    c = Course("16", [(-14, 0, 7), (14, 0, 7), (24, 0, 9), (50, 0, 9), (62, 2, 8.5), (76, 2, 8.5), (90, -1, 9),
                      (110, -1, 9), (122, 1, 8.5), (140, 1, 8.5), (154, -1, 8.5), (172, -1, 8.5), (186, 1.5, 8.5),
                      (204, 1.5, 8.5), (218, 0, 8.5), (236, 0, 8.5), (250, 2, 8.5), (268, 2, 8.5), (282, 0, 8.5),
                      (300, 0, 8.5), (312, 1, 8), (350, 1, 8)],
               x_end=350, fill=(0.08, 0.03, 0.1, 1), band=(0.25, 0.1, 0.32, 1), light=(0.85, 0.55, 1, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(16, "TalkGravity")
    # Gravity: a gentle pull down in a wide hall, then released.
    c.gravity(26, 30, (0, -5), name="GravityDown")
    c.spike(40, +1, 1.6)
    c.gravity(48, 50, (0, 0), name="GravityOff")
    c.talk_zone(54, "TalkCurrent")
    # A current pushing up, alone.
    current(c, 62, 72, True, 12, 4, "CurrentUp")
    sk.laser(c, "laser1", 80, +1, 6)
    c.checkpoint(86)
    # Pull up, with a current pushing down against it.
    c.gravity(94, 96, (0, 5), name="GravityUp")
    current(c, 100, 110, False, 14, 5, "CurrentDown")
    sk.mine(c, "mine1", 116, c.bottom(116) + 1.3)
    c.gravity(120, 122, (0, 0), name="GravityOff2")
    sk.carriage(c, "carriage1", 134, -1, length=10, lead=6)
    # The item, high in the bay after the carriage's run.
    sk.item(c, 150, c.top(150) - 1.3)
    sk.missile_launcher(c, "silo1", 160, -1, lead=6)
    c.checkpoint(176)
    c.gravity(180, 182, (0, -5), name="GravityDown2")
    sk.blob(c, "blob1", 192, c.top(192) - 1.6, size=1.3)
    current(c, 198, 208, True, 12, 4, "CurrentUp2")
    c.gravity(212, 214, (0, 0), name="GravityOff3")
    sk.laser(c, "laser2", 222, -1, 6)
    sk.mine(c, "mine2", 230, c.top(230) - 1.3)
    c.checkpoint(242)
    c.spike(252, -1, 1.8)
    sk.missile_launcher(c, "silo2", 262, +1, lead=6)
    sk.blob(c, "blob2", 276, c.bottom(276) + 1.6, size=1.3)
    c.saw_wall(288, +1, 0.75, spin=90)
    c.end_gate(304)
    lines = [
        fu.line("The long run, pilot. Everything you have learned."),
        fu.line("Gravity zones pull you until another zone lets go.", t=True),
        fu.line("Violet currents push across the lane, never the same.", t=True),
    ]
    assemble(c, (8.5, 22, 5.5), lines, sk.look("background_grid", tint={"Mid": (0.6, 0.3, 0.9, 0.14),
                                                                       "Near": (0.8, 0.45, 1, 0.14)},
                                              nebula=((0.6, 0.2, 0.9, 0.16), (0.9, 0.4, 0.7, 0.1))))
