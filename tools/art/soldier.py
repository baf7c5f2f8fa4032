# The infantryman: a helmeted figure in olive with a chest rig and a pack, holding his rifle forward at
# the ready in the right arm. Many stand on screen at once, so it is kept to a few hundred triangles:
# plain boxes, six- and eight-sided rounds and no bevels on the limbs. The limbs are the parts the walk
# swings ("LeftArm", "RightArm", "LeftLeg", "RightLeg"), pivoting at the shoulders and hips.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

OLIVE = (0.33, 0.36, 0.22)
OLIVE_DARK = (0.25, 0.28, 0.17)
RIG = (0.27, 0.28, 0.18)
HELMET = (0.27, 0.31, 0.19)
SKIN = (0.72, 0.55, 0.41)
BROWN = (0.2, 0.16, 0.11)
BOOT = (0.13, 0.11, 0.09)
GUN = (0.07, 0.07, 0.07)
STOCK = (0.3, 0.22, 0.14)

m = Model("soldier", height=1.9)
# Body: a torso a little broader than the hips, the chest rig over it and the pack behind.
m.add("box", (0, 1.28, 0), (0.48, 0.56, 0.26), OLIVE, bevel=0.05, bevel_segments=1)
m.add("box", (0, 1.27, 0.02), (0.4, 0.3, 0.28), RIG, bevel=0)
m.add("box", (0, 0.99, 0), (0.46, 0.1, 0.27), BROWN, bevel=0)
m.add("box", (0, 0.9, 0), (0.42, 0.16, 0.24), OLIVE_DARK, bevel=0)
m.add("box", (0, 1.3, -0.2), (0.34, 0.42, 0.16), OLIVE_DARK, bevel=0)
m.add("cylinder", (0, 1.56, -0.2), (0.12, 0.38, 0.12), RIG, rot=(0, 0, 90), bevel=0, segments=6)
# Head under a wide, rounded helmet.
m.add("sphere", (0, 1.7, 0.01), (0.21, 0.25, 0.23), SKIN, segments=6)
m.add("cylinder", (0, 1.8, 0), (0.31, 0.13, 0.33), HELMET, taper=(0.55, 0.55), bevel=0, segments=8)

left = m.part("LeftArm", (-0.33, 1.54, 0))
m.add("box", (0, -0.18, 0), (0.14, 0.36, 0.15), OLIVE, parent=left, bevel=0)
m.add("box", (0, -0.45, 0.03), (0.12, 0.28, 0.12), OLIVE, rot=(-12, 0, 0), parent=left, bevel=0)
m.add("box", (0, -0.62, 0.06), (0.1, 0.1, 0.11), SKIN, parent=left, bevel=0)

# The right arm holds the rifle at chest height, the muzzle forward past the shoulder.
right = m.part("RightArm", (0.33, 1.54, 0))
m.add("box", (0, -0.17, 0.02), (0.14, 0.34, 0.15), OLIVE, rot=(-15, 0, 0), parent=right, bevel=0)
m.add("box", (-0.02, -0.3, 0.16), (0.12, 0.12, 0.28), OLIVE, rot=(20, 0, 0), parent=right, bevel=0)
m.add("box", (-0.03, -0.24, 0.31), (0.08, 0.09, 0.09), SKIN, parent=right, bevel=0)
m.add("box", (-0.04, -0.11, -0.1), (0.06, 0.11, 0.22), STOCK, parent=right, bevel=0)
m.add("box", (-0.04, -0.09, 0.18), (0.065, 0.1, 0.38), GUN, parent=right, bevel=0)
m.add("box", (-0.04, -0.2, 0.22), (0.05, 0.15, 0.07), GUN, rot=(-15, 0, 0), parent=right, bevel=0)
m.add("cylinder", (-0.04, -0.09, 0.53), (0.035, 0.34, 0.035), GUN, rot=(90, 0, 0), parent=right, bevel=0,
      segments=6)

for name, x in (("LeftLeg", -0.13), ("RightLeg", 0.13)):
    leg = m.part(name, (x, 0.95, 0))
    m.add("box", (0, -0.42, 0), (0.19, 0.84, 0.21), OLIVE, parent=leg, bevel=0)
    m.add("box", (0, -0.89, 0.05), (0.2, 0.12, 0.31), BOOT, parent=leg, bevel=0)
m.export()
