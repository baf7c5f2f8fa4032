# A palm: a curving ringed trunk and a crown of drooping fronds, each frond bent in two sections, with a
# cluster of dates under the crown.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

BARK = (0.5, 0.38, 0.24)
BARK_DARK = (0.42, 0.31, 0.19)
FROND = (0.22, 0.48, 0.17)
FROND_DARK = (0.16, 0.38, 0.13)
DATES = (0.45, 0.28, 0.12)
m = Model("palm_tree", height=8.5)
x = 0.0
for i in range(5):
    lean = -3.0 * i
    x = 0.012 * i * i * 4
    m.add("cylinder", (x, 0.9 + 1.6 * i, 0), (0.55 - 0.04 * i, 1.7, 0.55 - 0.04 * i),
          BARK if i % 2 == 0 else BARK_DARK, rot=(0, 0, lean), segments=8, taper=(0.92, 0.92), bevel=0)
top = (0.4, 8.3, 0.0)
for k in range(8):
    yaw = k * 45 + (10 if k % 2 else 0)
    a = math.radians(yaw)
    dx, dz = math.sin(a), math.cos(a)
    # Inner half rising a little, outer half drooping.
    m.add("box", (top[0] + dx * 1.2, top[1] + 0.2, top[2] + dz * 1.2), (1.0, 0.1, 2.6), FROND,
          rot=(-12, yaw, 0), taper=(0.8, 1.0), bevel=0)
    m.add("box", (top[0] + dx * 3.3, top[1] - 0.5, top[2] + dz * 3.3), (0.9, 0.08, 2.4),
          FROND_DARK if k % 2 else FROND, rot=(30, yaw, 0), taper=(0.15, 1.0), bevel=0)
m.add("sphere", (0.4, 8.05, 0), (0.9, 0.7, 0.9), DATES, segments=8)
m.export()
