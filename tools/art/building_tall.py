# The tall city tower (16 x 16, roof at 60.6): tiers of stone with balconies, narrow windows, and a
# minaret rising from one corner with its balcony and pointed cap.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402
from city import block, SAND_LIGHT, SAND_DARK, DOME  # noqa: E402

m = Model("building_tall", height=60.0)
block(m, 16, 60, 16, colour=(0.76, 0.68, 0.54), floors=9)
for y in (20.0, 40.0):
    m.add("box", (0, y, 0), (17.2, 0.5, 17.2), SAND_DARK, bevel=0)
# The minaret stands at a corner, clear of the middle of the roof.
x, z = 6.0, 6.0
m.add("cylinder", (x, 66.0, z), (2.2, 12.0, 2.2), SAND_LIGHT, segments=12, bevel=0)
m.add("cylinder", (x, 72.3, z), (3.2, 0.6, 3.2), SAND_DARK, segments=12, bevel=0)
m.add("cylinder", (x, 74.5, z), (1.6, 4.0, 1.6), SAND_LIGHT, segments=12, bevel=0)
m.add("sphere", (x, 77.0, z), (1.9, 1.9, 1.9), DOME, segments=12, bevel=0)
m.add("cone", (x, 79.0, z), (0.5, 2.5, 0.5), SAND_DARK, segments=10)
m.export()
