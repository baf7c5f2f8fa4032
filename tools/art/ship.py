# The destroyer: a hull with a pointed bow and a red waterline, a stepped superstructure with the
# bridge and its windows, a funnel, the mast with the turning radar ("Radar"), and gun turrets fore and
# aft (the silhouette to look for).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

HULL = (0.5, 0.52, 0.55)
DECK = (0.36, 0.38, 0.4)
RED = (0.45, 0.18, 0.15)
GLASS = (0.12, 0.17, 0.22)
BLACK = (0.06, 0.06, 0.06)

m = Model("ship", height=4.0)
m.add("box", (0, 0.5, -1.0), (9, 3, 48), HULL, bevel=0.3)
m.add("box", (0, 0.5, 25.0), (9, 3, 6), HULL, taper=(0.05, 1.0), bevel=0.2)
m.add("box", (0, -0.6, 0), (8.6, 0.8, 49), RED, bevel=0.1)
m.add("box", (0, 2.05, 0), (9.2, 0.1, 52), DECK, bevel=0.02)
m.add("box", (4.55, 2.4, 0), (0.06, 0.5, 44), DECK, mirror=True, bevel=0)
# Superstructure and bridge.
m.add("box", (0, 4, -2), (6, 4, 12), HULL, bevel=0.2)
m.add("box", (0, 6.8, 0), (4.5, 1.8, 6), HULL, bevel=0.15)
m.add("box", (0, 6.9, 3.02), (4.2, 0.6, 0.05), GLASS, bevel=0)
m.add("box", (2.27, 6.9, 1.0), (0.05, 0.6, 3.0), GLASS, mirror=True, bevel=0)
m.add("box", (0, 7.8, 0.5), (5.4, 0.15, 4.0), DECK, bevel=0.03)
m.add("box", (3.05, 4.6, 2.0), (0.1, 0.6, 3.0), DECK, mirror=True, bevel=0)
# Mast and yard.
m.add("cylinder", (0, 9.5, -1), (0.4, 6, 0.4), DECK, taper=(0.5, 0.5), segments=10)
m.add("box", (0, 11, -1), (3, 0.2, 0.2), DECK, bevel=0.03)
# Funnel, raked back with a black cap.
m.add("box", (0, 6.5, -7), (2.4, 3.5, 3), DECK, rot=(-8, 0, 0), bevel=0.4, taper=(0.9, 0.85))
m.add("box", (0, 8.3, -7.2), (2.5, 0.2, 3.1), BLACK, bevel=0.05)
# Turrets: fore with a long gun, aft with a shorter one.
m.add("cylinder", (0, 2.6, 15), (3, 1, 3), DECK, segments=20)
m.add("box", (0, 3.1, 15), (1.8, 0.9, 2.4), HULL, bevel=0.15, taper=(0.8, 0.8))
m.add("cylinder", (0, 3.2, 17), (0.3, 3.5, 0.3), DECK, rot=(90, 0, 0), segments=10)
m.add("cylinder", (0, 2.6, -15), (2.6, 1, 2.6), DECK, segments=20)
m.add("box", (0, 3.05, -15), (1.6, 0.8, 2.2), HULL, bevel=0.15, taper=(0.8, 0.8))
m.add("cylinder", (0, 3.2, -17), (0.25, 3, 0.25), DECK, rot=(-90, 0, 0), segments=10)
# Lifeboats either side.
m.add("sphere", (3.6, 2.6, -5), (1.0, 0.7, 3.0), (0.85, 0.85, 0.82), mirror=True, segments=12)

radar = m.part("Radar", (0, 12.2, -1), spin=((0, 1, 0), 90))
m.add("box", (0, 0, 0), (3.2, 0.8, 0.15), DECK, parent=radar, bevel=0.03, taper=(1.0, 1.0))
m.add("cylinder", (0, -0.5, 0), (0.2, 0.8, 0.2), DECK, parent=radar, segments=8)
m.export()
