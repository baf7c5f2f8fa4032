# A snowdrift: a long, wind-carved bank of snow with a rock showing through at one end.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

SNOW = (0.93, 0.95, 0.99)
m = Model("snowdrift", height=2.0)
m.boulder((0, 0.2, 0), (9.0, 2.4, 4.0), SNOW, seed=4, strength=0.2)
m.boulder((3.0, 0.1, 1.2), (5.0, 1.6, 3.0), (0.88, 0.91, 0.97), rot=(0, 25, 0), seed=5, strength=0.2)
m.boulder((-3.8, 0.4, -0.5), (1.8, 1.5, 1.6), (0.3, 0.29, 0.3), rot=(10, 40, 0), seed=6)
m.export()
