# The enemy jet: a long tapered fuselage with a bubble canopy, swept wings and tailplanes (the
# silhouette to look for), twin canted fins, side intakes, an afterburner nozzle, wingtip missiles and
# the landing gear.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

GREY = (0.52, 0.55, 0.58)
GREY_DARK = (0.4, 0.43, 0.46)
GLASS = (0.12, 0.17, 0.22)
BLACK = (0.06, 0.06, 0.06)
DARK = (0.12, 0.12, 0.13)
WHITE = (0.85, 0.85, 0.82)

m = Model("jet", height=3.0)
m.add("cylinder", (0, 1.5, 0.5), (1.5, 10, 1.5), GREY, rot=(90, 0, 0), taper=(0.8, 0.75), segments=20)
m.add("cone", (0, 1.5, 7.2), (1.2, 3.4, 1.2), GREY_DARK, rot=(90, 0, 0), segments=20)
m.add("sphere", (0, 2.15, 3.8), (0.9, 0.8, 2.6), GLASS, segments=20)
# Swept wings: root chord long, tip short and far back.
m.prism([(0.6, 2.4), (5.5, -1.6), (5.5, -2.6), (0.6, -3.0)], 1.28, 1.45, GREY, mirror=True)
m.prism([(0.5, -4.3), (2.5, -5.9), (2.5, -6.4), (0.5, -6.2)], 1.43, 1.56, GREY, mirror=True)
# Twin fins leaning out.
m.add("box", (0.8, 3.2, -4.9), (0.15, 2.6, 1.9), GREY_DARK, rot=(-20, 0, -12), mirror=True, taper=(1.0, 0.55), bevel=0.04)
m.add("cylinder", (0, 1.5, -5.8), (1.2, 0.8, 1.2), BLACK, rot=(90, 0, 0), segments=18)
m.add("cylinder", (0, 1.5, -5.3), (1.3, 0.4, 1.3), DARK, rot=(90, 0, 0), segments=18)
m.add("box", (1.2, 1.0, 2.5), (0.7, 0.8, 3), GREY_DARK, mirror=True, bevel=0.12)
m.add("box", (1.2, 1.0, 4.02), (0.5, 0.6, 0.05), BLACK, mirror=True, bevel=0)
m.add("cylinder", (5.5, 1.36, -1.6), (0.2, 2.6, 0.2), WHITE, rot=(90, 0, 0), mirror=True, segments=10)
m.add("cylinder", (3.6, 1.05, -0.8), (0.3, 2.6, 0.3), WHITE, rot=(90, 0, 0), mirror=True, segments=10)
m.add("cone", (3.6, 1.05, 0.7), (0.3, 0.4, 0.3), DARK, rot=(90, 0, 0), mirror=True, segments=10)
m.add("box", (0, 0.6, 2.8), (0.12, 1.0, 0.12), DARK, bevel=0.02)
m.add("cylinder", (0, 0.2, 2.8), (0.35, 0.15, 0.35), BLACK, rot=(0, 0, 90), segments=10)
m.add("box", (1.1, 0.45, -1.2), (0.12, 1.1, 0.12), DARK, mirror=True, bevel=0.02)
m.add("cylinder", (1.1, 0.2, -1.2), (0.4, 0.2, 0.4), BLACK, rot=(0, 0, 90), mirror=True, segments=10)
m.export()
