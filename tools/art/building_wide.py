# A wide low building (32 x 20, roof at 14.6): arcaded front, window rows, two domes at the ends of the
# roof.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402
from city import block, dome, SAND_DARK, WINDOW  # noqa: E402

m = Model("building_wide", height=14.0)
block(m, 32, 14, 20, colour=(0.78, 0.66, 0.5), floors=3)
# Arches along the ground floor.
for i in range(7):
    x = -13.5 + i * 4.5
    m.add("box", (x, 1.6, 10.1), (2.6, 3.2, 0.2), WINDOW, bevel=0)
    m.add("cylinder", (x, 3.2, 10.1), (2.6, 0.2, 2.6), SAND_DARK, rot=(90, 0, 0), segments=16, bevel=0)
dome(m, -12.5, 14.6, 0, 2.8)
dome(m, 12.5, 14.6, 0, 2.8)
m.export()
