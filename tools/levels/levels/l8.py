"""Level 8: flow. A fast, winding tunnel that never needs the brake ("Brake less than 0.1 s"), and green bumpers that
stop the craft and throw it on along the lane. The first bumper sits in an open straight, aimed down the middle;
later ones sit before bends among the saws of levels 4 and 5."""
import furniture as fu
from levelkit import Course, GREEN

from levels.parts_a import saw_circle, saw_track


def bumper(c, name, x, y, tx, ty, force=10):
    """A green ring: entering it stops the craft and throws it toward (tx, ty), harder the farther that is."""
    c.objects.append({
        "name": name, "position": [round(x, 3), round(y, 3)],
        "components": [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.8},
                       {"type": "bump", "target": f"{name}/Target", "force": force},
                       {"type": "SpriteRenderer", "sprite": "ring", "size": [1.8, 1.8], "color": list(GREEN),
                        "glow": 0.9, "sortingOrder": 4}],
        "children": [
            {"name": "Core", "components": [
                {"type": "SpriteRenderer", "sprite": "circle", "size": [0.9, 0.9], "color": [0.35, 1, 0.55, 0.35],
                 "sortingOrder": 4}]},
            {"name": "Target", "position": [round(tx - x, 3), round(ty - y, 3)]},
            {"name": "Arrow", "position": [1.3, 0], "components": [
                {"type": "SpriteRenderer", "points": [[-0.25, 0.35], [0.15, 0], [-0.25, -0.35], [-0.05, 0]],
                 "color": [0.35, 1, 0.55, 0.8], "sortingOrder": 4}]}]})


def build():
    from make_levels import assemble
    c = Course("8", [(-14, 0, 7), (18, 0, 7), (30, 1.5, 7), (42, -1.5, 7), (54, 1.5, 7), (66, -1, 7.5),
                     (80, 1.5, 7), (92, -1, 7), (104, 0.5, 7), (114, -0.5, 7), (144, -0.5, 7)],
               x_end=144, fill=(0.09, 0.02, 0.09, 1), band=(0.24, 0.05, 0.26, 1), light=(1, 0.45, 0.95, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(8, "TalkFlow")
    bumper(c, "Bumper1", 16, 0, 24, 0.6)
    c.spike(34, +1, 1.5)
    c.spike(46, -1, 1.5)
    saw_circle(c, "Circle1", 56, 2.6, 1.0, 0.8)
    c.talk_zone(58, "TalkBump")
    bumper(c, "Bumper2", 64, -1.0, 72, 0.2)
    saw_track(c, "Saw1", 80, 1.6, 2.6, 1.8)
    c.spike(92, -1, 1.5)
    saw_circle(c, "Circle2", 100, -1.4, 1.2, 1.0)
    c.spike(110, +1, 1.4)
    c.end_gate(124)
    lines = [
        fu.line("Sector 8. Keep the flow: today you never need the brake."),
        fu.line("Green rings are bumpers: they throw you down the lane.", t=True),
        fu.line("Ride the bends. Steer early, keep your speed.", t=True),
    ]
    assemble(c, (9.5, 24, 5.5), lines, dict(background="background_grid",
                                            tint={"Mid": (0.8, 0.2, 0.8, 0.14), "Near": (1, 0.4, 0.9, 0.14)},
                                            nebula=((0.9, 0.2, 0.8, 0.14), (0.5, 0.2, 1, 0.1))))
