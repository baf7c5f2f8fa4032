# The enemy attack helicopter: a slim fuselage with stepped tandem canopies, broad stub wings carrying
# rocket pods and missiles (the silhouette to look for), a chin gun, wheels, a tail boom with a swept
# fin, and the main and tail rotors the game spins. Desert paint with red markings.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

SAND = (0.42, 0.4, 0.34)
SAND_DARK = (0.33, 0.32, 0.28)
RED = (0.55, 0.16, 0.12)
GLASS = (0.12, 0.17, 0.22)
METAL = (0.35, 0.36, 0.38)
DARK = (0.12, 0.12, 0.13)
BLACK = (0.06, 0.06, 0.06)

m = Model("enemy_helicopter", height=3.4)
# Narrow fuselage, a pointed nose and the belly.
m.add("box", (0, 1.55, 0.4), (1.3, 1.7, 5.6), SAND, bevel=0.3, segments=3)
m.add("cone", (0, 1.45, 3.9), (1.3, 1.6, 1.6), SAND, rot=(90, 0, 0), taper=None, segments=16)
m.add("box", (0, 0.75, 0.6), (1.1, 0.3, 4.8), SAND_DARK, bevel=0.1)
# Tandem cockpits: the gunner low in front, the pilot raised behind.
m.add("box", (0, 2.25, 2.3), (1.0, 0.7, 1.3), GLASS, bevel=0.2, taper=(0.8, 0.7))
m.add("box", (0, 2.6, 1.0), (1.0, 0.8, 1.3), GLASS, bevel=0.2, taper=(0.85, 0.75))
m.add("box", (0, 2.75, 1.7), (0.9, 0.1, 2.3), SAND, bevel=0.04)
# Engine pods either side of the mast with exhausts.
m.add("box", (0, 2.7, -0.6), (1.4, 0.8, 2.4), SAND, bevel=0.2)
m.add("cylinder", (0.75, 2.55, -0.3), (0.6, 1.2, 0.6), METAL, rot=(90, 0, 0), mirror=True, segments=16)
m.add("cylinder", (0.75, 2.55, 0.32), (0.42, 0.05, 0.42), BLACK, rot=(90, 0, 0), mirror=True, bevel=0)
m.add("cone", (0.75, 2.55, -1.2), (0.5, 0.6, 0.5), DARK, rot=(-90, 0, 0), mirror=True, segments=12)
# Boom, a swept fin and the tailplane.
m.add("cylinder", (0, 2.0, -4.6), (0.7, 6.2, 0.7), SAND, rot=(-90, 0, 0), taper=(0.5, 0.5), segments=14)
m.add("box", (0, 2.9, -7.3), (0.2, 2.0, 1.2), SAND, rot=(-25, 0, 0), taper=(1.0, 0.6), bevel=0.06)
m.add("box", (0, 2.15, -6.6), (2.6, 0.1, 0.7), RED, bevel=0.03)
# Stub wings: long and drooping, a pod and two missiles under each end.
m.prism([(0.6, 0.85), (2.2, 0.6), (2.3, -0.25), (0.6, -0.45)], 1.45, 1.65, RED, mirror=True)
m.add("cylinder", (1.95, 1.25, 0.3), (0.5, 1.7, 0.5), DARK, rot=(90, 0, 0), mirror=True, segments=14)
m.add("cone", (1.95, 1.25, 1.25), (0.5, 0.3, 0.5), RED, rot=(90, 0, 0), mirror=True, segments=14)
m.add("cylinder", (1.3, 1.1, 0.4), (0.16, 1.6, 0.16), METAL, rot=(90, 0, 0), mirror=True, segments=10)
m.add("cone", (1.3, 1.1, 1.3), (0.16, 0.25, 0.16), RED, rot=(90, 0, 0), mirror=True, segments=10)
m.add("box", (2.2, 1.55, 0.2), (0.08, 0.5, 0.9), RED, mirror=True, bevel=0.02)
# Chin gun, wheels, side markings.
m.add("sphere", (0, 0.55, 3.6), (0.45, 0.4, 0.45), DARK, segments=12)
m.add("cylinder", (0, 0.5, 4.4), (0.12, 1.4, 0.12), BLACK, rot=(90, 0, 0), segments=10)
m.add("cylinder", (0.6, 0.35, 2.2), (0.45, 0.2, 0.45), BLACK, rot=(0, 0, 90), mirror=True, segments=14)
m.add("box", (0.6, 0.65, 2.2), (0.08, 0.5, 0.1), DARK, mirror=True, bevel=0.02)
m.add("cylinder", (0, 0.35, -2.4), (0.35, 0.2, 0.35), BLACK, rot=(0, 0, 90), segments=12)
m.add("box", (0.66, 1.7, 0.5), (0.02, 0.9, 1.6), RED, mirror=True, bevel=0)

rotor = m.part("MainRotor", (0, 3.35, -0.2), spin=((0, 1, 0), 1080))
m.add("cylinder", (0, -0.2, 0), (0.35, 0.5, 0.35), METAL, parent=rotor, segments=12)
m.add("cylinder", (0, 0.05, 0), (0.7, 0.2, 0.7), DARK, parent=rotor, segments=14)
for rot in (0, 90):
    m.add("box", (0, 0.1, 0), (13.5, 0.07, 0.45), DARK, rot=(0, rot, 0), parent=rotor, bevel=0.02)

tail = m.part("TailRotor", (0.25, 2.95, -7.4), spin=((1, 0, 0), 1800))
m.add("cylinder", (0, 0, 0), (0.25, 0.2, 0.25), METAL, rot=(0, 0, 90), parent=tail, segments=10)
m.add("box", (0.05, 0, 0), (0.05, 2.4, 0.22), DARK, parent=tail, bevel=0.01)
m.add("box", (0.05, 0, 0), (0.05, 0.22, 2.4), DARK, parent=tail, bevel=0.01)
m.export()
