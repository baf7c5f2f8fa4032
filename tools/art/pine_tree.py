# A snow-covered pine: a trunk and four tiers of dark needles, each with snow lying on its top, so the
# trees read dark against the snowfield.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

BARK = (0.3, 0.21, 0.14)
NEEDLES = (0.08, 0.22, 0.14)
SNOW = (0.92, 0.94, 0.98)
m = Model("pine_tree", height=9.0)
m.add("cylinder", (0, 1.2, 0), (0.5, 2.4, 0.5), BARK, segments=8, taper=(0.7, 0.7))
for y, r, h in ((3.2, 4.6, 3.2), (5.0, 3.6, 2.9), (6.7, 2.6, 2.6), (8.1, 1.5, 2.0)):
    m.add("cone", (0, y, 0), (r, h, r), NEEDLES, segments=12, smooth=70)
    m.add("cone", (0, y + h * 0.22, 0), (r * 0.62, h * 0.56, r * 0.62), SNOW, segments=12, smooth=70)
m.export()
