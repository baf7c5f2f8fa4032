# The gun turret on trucks and boats: a low ring, a sloped armoured house and twin barrels ("Barrel").
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

GREY = (0.36, 0.38, 0.4)
LIGHT = (0.5, 0.52, 0.55)
DARK = (0.12, 0.12, 0.13)

m = Model("turret", height=1.6)
m.add("cylinder", (0, 0.3, 0), (2.4, 0.6, 2.4), GREY, segments=20)
m.add("box", (0, 0.95, 0.1), (1.8, 0.8, 2.2), LIGHT, bevel=0.12, taper=(0.9, 0.85))
m.add("wedge", (0, 0.95, 1.6), (1.8, 0.8, 0.8), LIGHT, bevel=0.06)
m.add("box", (0.5, 1.42, -0.4), (0.5, 0.15, 0.6), GREY, bevel=0.04)

barrel = m.part("Barrel", (0, 1.0, 1.2))
m.add("cylinder", (0.3, 0, 1.5), (0.18, 3, 0.18), GREY, rot=(90, 0, 0), parent=barrel, mirror=True, segments=10)
m.add("cylinder", (0.3, 0, 0.5), (0.3, 0.8, 0.3), LIGHT, rot=(90, 0, 0), parent=barrel, mirror=True, segments=12)
m.add("cylinder", (0.3, 0, 2.95), (0.24, 0.15, 0.24), DARK, rot=(90, 0, 0), parent=barrel, mirror=True, segments=10)
m.export()
