# A saguaro cactus: a ribbed trunk with a rounded top and two arms bending up.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

GREEN = (0.3, 0.5, 0.25)
m = Model("cactus", height=4.0)
m.add("cylinder", (0, 1.8, 0), (0.7, 3.6, 0.7), GREEN, segments=8, smooth=20, bevel=0)
m.add("sphere", (0, 3.6, 0), (0.7, 0.5, 0.7), GREEN, segments=8, smooth=20, bevel=0)
m.add("cylinder", (0.7, 1.6, 0), (0.45, 0.5, 0.45), GREEN, rot=(0, 0, 90), segments=8, bevel=0)
m.add("cylinder", (0.95, 2.2, 0), (0.45, 1.2, 0.45), GREEN, segments=8, smooth=20, bevel=0)
m.add("sphere", (0.95, 2.8, 0), (0.45, 0.35, 0.45), GREEN, segments=8, bevel=0)
m.add("cylinder", (-0.6, 2.2, 0), (0.4, 0.45, 0.4), GREEN, rot=(0, 0, 90), segments=8, bevel=0)
m.add("cylinder", (-0.85, 2.6, 0), (0.4, 1.0, 0.4), GREEN, segments=8, smooth=20, bevel=0)
m.add("sphere", (-0.85, 3.1, 0), (0.4, 0.3, 0.4), GREEN, segments=8, bevel=0)
m.export()
