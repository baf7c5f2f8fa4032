# A low city block (18 x 18, roof at 22.6): sand walls, window rows, a parapet and a small dome in one
# corner of the roof.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402
from city import block, dome, DOME_BLUE  # noqa: E402

m = Model("building", height=22.0)
block(m, 18, 22, 18)
dome(m, -6.0, 22.6, -6.0, 2.2, DOME_BLUE)
m.export()
