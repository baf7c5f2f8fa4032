# The anti-aircraft gun: a sandbagged emplacement, the turning body with its seat and shield, and the
# twin barrels with flash hiders (the parts the game aims: "Body", "Body/Barrel").
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

CONCRETE = (0.5, 0.48, 0.42)
SANDBAG = (0.58, 0.52, 0.38)
OLIVE = (0.36, 0.39, 0.3)
OLIVE_DARK = (0.25, 0.27, 0.21)
STEEL = (0.06, 0.06, 0.06)
AMMO = (0.3, 0.33, 0.2)

m = Model("aa_gun", height=3.5)
m.add("cylinder", (0, 0.25, 0), (4.2, 0.5, 4.2), CONCRETE, segments=24)
m.add("box", (0, 0.65, 0), (2.4, 0.3, 2.4), OLIVE_DARK, bevel=0.06)
# A ring of sandbags round the pit, open at the back.
for i in range(10):
    a = math.radians(-150 + i * 33.3)
    m.add("sphere", (2.0 * math.sin(a), 0.7, 2.0 * math.cos(a)), (1.1, 0.45, 0.6), SANDBAG,
          rot=(0, math.degrees(a) + 90, 0), segments=8)
m.add("box", (-1.3, 0.75, -1.3), (0.5, 0.3, 0.7), AMMO, bevel=0.04)
m.add("box", (-1.3, 1.05, -1.3), (0.5, 0.3, 0.7), AMMO, bevel=0.04)

body = m.part("Body", (0, 0.8, 0))
m.add("cylinder", (0, 0.3, 0), (1.8, 0.6, 1.8), OLIVE, parent=body, segments=20)
m.add("box", (0.9, 1.1, 0), (0.3, 1.4, 1.2), OLIVE, parent=body, mirror=True, bevel=0.08, taper=(1.0, 0.7))
m.add("box", (0, 0.75, -0.9), (0.6, 0.5, 0.6), OLIVE_DARK, parent=body, bevel=0.08)
m.add("box", (0, 1.4, 1.0), (2.2, 0.9, 0.08), OLIVE_DARK, rot=(-15, 0, 0), parent=body, bevel=0.02)
m.add("box", (0.5, 0.9, -0.9), (0.35, 0.08, 0.35), OLIVE_DARK, parent=body, bevel=0.02)

barrel = m.part("Barrel", (0, 1.5, 0), parent=body)
m.add("box", (0, 0, 0.2), (1.2, 0.7, 1.4), OLIVE_DARK, parent=barrel, bevel=0.1)
m.add("cylinder", (0.35, 0.05, 1.9), (0.14, 2.8, 0.14), STEEL, rot=(90, 0, 0), parent=barrel, mirror=True, segments=10)
m.add("cylinder", (0.35, 0.05, 1.2), (0.26, 0.9, 0.26), OLIVE_DARK, rot=(90, 0, 0), parent=barrel, mirror=True, segments=12)
m.add("cylinder", (0.35, 0.05, 3.3), (0.22, 0.3, 0.22), STEEL, rot=(90, 0, 0), parent=barrel, mirror=True, segments=10)
m.add("box", (0.75, 0.1, 0.0), (0.3, 0.4, 0.5), AMMO, parent=barrel, mirror=True, bevel=0.04)
m.export()
