# A rock: three weathered stones leaning together, dark enough to read against sand and snow.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

m = Model("rock", height=2.4)
m.boulder((0, 0.9, 0), (3.4, 2.4, 2.8), (0.46, 0.43, 0.4), rot=(12, 20, 8), seed=1)
m.boulder((1.4, 0.6, 0.9), (2.0, 1.6, 2.0), (0.4, 0.38, 0.35), rot=(-10, 50, 14), seed=2)
m.boulder((-1.2, 0.5, -0.6), (1.8, 1.2, 1.6), (0.52, 0.49, 0.45), rot=(20, -30, -6), seed=3)
m.export()
