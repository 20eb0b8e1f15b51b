"""Level 6: bars that step round a quarter turn at a time and bars that slide up and down, and two items. A short
stepping bar keeps to the ceiling first; then a full bar across the lane must be passed while it lies flat; sliding
bars follow, alone and then two out of step. One item sits high after the first bars, the other low near the end."""
import furniture as fu
from levelkit import Course

from levels.parts_a import item, place


def stepping(c, name, x, y, scale=1.0, angle=90, wait=0.7, speed=0.12):
    return place(c, "rotatingBar", name, x, y, scale=scale,
                 overrides={".": {"RotatingPlat": {"angle": angle, "waitTime": wait, "speed": speed}}})


def sliding(c, name, x, y, reach, speed=0.07, wait=0.3, width=0.5):
    return place(c, "rotatingBar", name, x, y, scale=[width, 1],
                 overrides={".": {"RotatingPlat": {"translate": True, "hight": [0, reach, 0], "speed": speed,
                                                   "waitTime": wait}}})


def build():
    from make_levels import assemble
    c = Course("6", [(-14, 0, 7.5), (20, 0, 7.5), (36, 0, 8), (48, 0.5, 8), (60, 0, 8), (74, -0.5, 8),
                     (88, 0, 8), (100, 0, 8), (136, 0, 7.5)],
               x_end=136, fill=(0.1, 0.07, 0.02, 1), band=(0.25, 0.17, 0.04, 1), light=(1, 0.85, 0.3, 1))
    c.walls()
    c.cap(-14)
    c.talk_zone(12, "TalkBars")
    # First meeting: a short stepping bar near the ceiling; the lower half stays open.
    stepping(c, "BarHigh", 26, 3.0, scale=0.4)
    # A longer bar higher in the lane: below it the way narrows while it stands upright.
    stepping(c, "BarMid", 40, 2.1, scale=0.5, wait=0.9)
    item(c, 50, 2.4, name="item1")
    c.talk_zone(54, "TalkSlide")
    # Sliding bars: one that keeps to the lower half first, then two, high and low, to weave between.
    sliding(c, "Slide1", 62, -2.6, 1.6, wait=0.6)
    sliding(c, "Slide2", 74, 1.0, 2.0, speed=0.07, wait=0.5)
    sliding(c, "Slide3", 84, -1.0, -2.0, speed=0.07, wait=0.5)
    item(c, 92, -2.3, name="item2")
    # Harder: a bar low in the lane stepping an eighth of a turn at a time.
    stepping(c, "BarLast", 100, -1.4, scale=0.55, angle=45, wait=0.6, speed=0.15)
    c.end_gate(117)
    lines = [
        fu.line("Sector 6. The bars here move, and there are two items."),
        fu.line("A stepping bar waits between turns: read where it leaves room.", t=True),
        fu.line("Sliding bars rise and fall. Pass behind them.", t=True),
    ]
    assemble(c, (8.5, 22, 5), lines, dict(background="background_city", nebula=((1, 0.7, 0.2, 0.14),
                                                                                  (0.9, 0.4, 0.1, 0.1))))
