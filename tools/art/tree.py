# A broadleaf tree for the night islands: a leaning trunk forking into two boughs under a crown of
# lumpy leaf clumps (coarse noisy spheres, so the crown breaks up against the sky), a few hundred
# triangles since the islands carry dozens.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

BARK = (0.38, 0.27, 0.17)
LEAVES = (0.26, 0.52, 0.2)
LEAVES_DARK = (0.21, 0.44, 0.17)
LEAVES_LIGHT = (0.32, 0.6, 0.24)

m = Model("tree", height=7.0)
m.add("cylinder", (0, 1.5, 0), (0.62, 3.0, 0.62), BARK, rot=(0, 0, 4), taper=(0.7, 0.7), segments=7, bevel=0)
m.add("cylinder", (0.55, 3.6, 0.15), (0.3, 1.8, 0.3), BARK, rot=(10, 0, -30), taper=(0.6, 0.6), segments=6, bevel=0)
m.add("cylinder", (-0.45, 3.7, -0.2), (0.3, 1.8, 0.3), BARK, rot=(-12, 0, 28), taper=(0.6, 0.6), segments=6,
      bevel=0)
for pos, size, colour, seed in (((0, 5.2, 0), (4.0, 3.2, 4.0), LEAVES, 1),
                                ((1.5, 4.4, 0.7), (2.8, 2.4, 2.8), LEAVES_LIGHT, 2),
                                ((-1.3, 4.5, -0.8), (3.0, 2.5, 3.0), LEAVES_DARK, 3),
                                ((0.2, 4.2, -1.5), (2.4, 2.0, 2.4), LEAVES, 4),
                                ((-0.3, 6.4, 0.4), (2.2, 1.6, 2.2), LEAVES_LIGHT, 5)):
    m.boulder(pos, size, colour, rot=(0, 40 * seed, 0), seed=seed, strength=0.3, subdivisions=1)
m.export()
