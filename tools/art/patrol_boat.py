# The patrol boat: a small deep-V hull with a rising bow and a dark boot-top, a wheelhouse with a raked
# windscreen and a radar mast, a raised gun platform on the foredeck (the turret the boat carries stands
# on it) and a pintle machine gun on the aft deck. Light grey with a dark deck.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

HULL = (0.78, 0.79, 0.76)
BOOT = (0.2, 0.22, 0.25)
DECK = (0.46, 0.48, 0.49)
TRIM = (0.32, 0.35, 0.38)
GLASS = (0.1, 0.14, 0.19)
BLACK = (0.06, 0.06, 0.06)
DARK = (0.14, 0.14, 0.15)
ORANGE = (0.85, 0.4, 0.12)


def paint(centre, normal):
    """The deck dark, the hull light above a dark band at the waterline."""
    if normal[1] > 0.75 and centre[1] > 0.8:
        return DECK
    return BOOT if centre[1] < 0.28 else HULL


m = Model("patrol_boat", height=2.5)
# Hull sections from the transom to the stem: keel, chine, waterline, gunwale (right half).
m.loft([
    (-5.5, [(0, -0.22), (1.42, 0.02), (1.52, 0.3), (1.6, 1.1)]),
    (-3.0, [(0, -0.34), (1.48, 0.0), (1.56, 0.3), (1.62, 1.1)]),
    (1.0, [(0, -0.38), (1.44, 0.02), (1.54, 0.3), (1.62, 1.16)]),
    (3.4, [(0, -0.28), (1.2, 0.14), (1.32, 0.36), (1.48, 1.28)]),
    (5.0, [(0, 0.02), (0.68, 0.4), (0.8, 0.6), (0.98, 1.38)]),
    (6.1, [(0, 0.55), (0.04, 0.7), (0.05, 0.8), (0.08, 1.48)]),
], paint)
# Rubbing strake and bow rails.
m.add("box", (1.63, 0.98, -1.5), (0.08, 0.12, 8.0), TRIM, mirror=True, bevel=0)
m.add("box", (1.3, 1.72, 3.6), (0.05, 0.05, 2.8), TRIM, rot=(-3, -12, 0), mirror=True, bevel=0)
for z, x, y in ((2.4, 1.56, 1.46), (3.6, 1.4, 1.55), (4.8, 1.04, 1.63)):
    m.add("box", (x, y, z), (0.05, 0.4, 0.05), TRIM, mirror=True, bevel=0)

# Gun platform on the foredeck, its pedestal under the boat's turret.
m.add("box", (0, 1.28, 2.2), (1.9, 0.3, 2.6), DECK, bevel=0.05, bevel_segments=1)
m.add("cylinder", (0, 1.5, 2.6), (1.1, 0.2, 1.1), TRIM, segments=14, bevel=0)

# Wheelhouse: a box with a sloping glazed front, side windows, an overhanging roof.
m.add("box", (0, 1.68, -1.3), (2.2, 1.16, 3.0), HULL, bevel=0.06, bevel_segments=1)
m.add("wedge", (0, 1.68, 0.5), (2.2, 1.16, 0.6), GLASS, bevel=0)
m.add("box", (1.11, 1.85, -0.9), (0.04, 0.45, 1.8), GLASS, mirror=True, bevel=0)
m.add("box", (0, 1.85, -2.81), (1.6, 0.4, 0.04), GLASS, bevel=0)
m.add("box", (0, 2.32, -1.0), (2.4, 0.1, 3.8), TRIM, bevel=0.03, bevel_segments=1)
# Mast with the radar dome, a crossbar of lights and whip aerials.
m.add("box", (0, 2.62, -1.6), (1.2, 0.5, 0.8), HULL, bevel=0.05, bevel_segments=1, taper=(0.8, 0.7))
m.add("cylinder", (0, 3.25, -1.7), (0.12, 1.3, 0.12), TRIM, segments=6, bevel=0)
m.add("box", (0, 3.55, -1.7), (1.1, 0.08, 0.08), TRIM, bevel=0)
m.add("sphere", (0, 4.0, -1.7), (0.7, 0.35, 0.7), HULL, segments=12)
m.add("cylinder", (0.9, 3.0, -2.2), (0.03, 1.5, 0.03), BLACK, rot=(-10, 0, 0), mirror=True, segments=4, bevel=0)
# A searchlight on the wheelhouse roof.
m.add("cylinder", (0.75, 2.5, -0.1), (0.3, 0.25, 0.3), DARK, rot=(80, 0, 0), segments=8, bevel=0)

# Aft deck: the pintle gun with its ammunition box, a life raft canister and the engine hatch.
m.add("cylinder", (0, 1.55, -4.1), (0.12, 0.9, 0.12), DARK, segments=6, bevel=0)
m.add("box", (0, 2.0, -4.0), (0.22, 0.24, 0.7), BLACK, bevel=0)
m.add("cylinder", (0, 2.02, -3.2), (0.07, 1.0, 0.07), BLACK, rot=(84, 0, 0), segments=6, bevel=0)
m.add("box", (0.2, 1.96, -4.05), (0.16, 0.18, 0.3), (0.3, 0.32, 0.2), bevel=0)
m.add("box", (0, 2.08, -4.35), (0.5, 0.3, 0.04), DARK, bevel=0)
m.add("cylinder", (1.05, 1.4, -3.4), (0.5, 0.9, 0.5), ORANGE, rot=(90, 0, 0), segments=10, bevel=0)
m.add("box", (0, 1.2, -4.8), (2.2, 0.2, 1.0), DECK, bevel=0.04, bevel_segments=1)
m.add("box", (0, 1.42, -5.2), (2.8, 0.08, 0.06), TRIM, bevel=0)
m.export()
