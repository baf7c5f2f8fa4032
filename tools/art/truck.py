# The army truck: a cab with a windscreen, bonnet and bumper in front, a flatbed with drop sides and an
# arched canvas cover behind, six wheels with hubs, and the ring the truck's gun turret sits on.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

OLIVE = (0.3, 0.35, 0.22)
OLIVE_DARK = (0.22, 0.25, 0.16)
CANVAS = (0.45, 0.44, 0.32)
GLASS = (0.12, 0.17, 0.22)
CHASSIS = (0.12, 0.12, 0.13)
TYRE = (0.06, 0.06, 0.06)
HUB = (0.35, 0.36, 0.38)
LAMP = (0.95, 0.9, 0.7)

m = Model("truck", height=3.0)
m.add("box", (0, 0.85, 0), (2.1, 0.35, 7.2), CHASSIS, bevel=0.05)
# Cab: a rounded box with the windscreen set in, the bonnet sloping to the grille.
m.add("box", (0, 1.75, 2.45), (2.3, 1.3, 1.6), OLIVE, bevel=0.18, taper=(0.95, 0.92))
m.add("box", (0, 1.12, 3.2), (2.2, 0.65, 0.9), OLIVE, bevel=0.14)
m.add("box", (0, 1.95, 3.27), (1.9, 0.6, 0.05), GLASS, rot=(-12, 0, 0), bevel=0)
m.add("box", (1.16, 2.0, 2.45), (0.04, 0.5, 1.0), GLASS, mirror=True, bevel=0)
m.add("box", (0, 0.85, 3.62), (2.3, 0.25, 0.2), CHASSIS, bevel=0.05)
m.add("box", (0.7, 1.05, 3.66), (0.35, 0.2, 0.05), LAMP, mirror=True, bevel=0)
m.add("box", (1.3, 2.1, 3.1), (0.08, 0.3, 0.05), CHASSIS, mirror=True, bevel=0)
# Bed with drop sides, and the arched canvas over the back.
m.add("box", (0, 1.15, -1.0), (2.4, 0.3, 4.6), OLIVE_DARK, bevel=0.05)
m.add("box", (1.17, 1.5, -1.0), (0.06, 0.5, 4.6), OLIVE_DARK, mirror=True, bevel=0.02)
m.add("box", (0, 1.5, -3.28), (2.4, 0.5, 0.06), OLIVE_DARK, bevel=0.02)
m.add("cylinder", (0, 2.2, -1.5), (2.35, 3.6, 1.1), CANVAS, rot=(90, 0, 0), segments=20, smooth=80)
m.add("box", (0, 1.9, -1.5), (2.34, 0.6, 3.6), CANVAS, bevel=0.04)
for z in (-3.0, -1.5, 0.0):
    m.add("cylinder", (0, 2.2, z), (2.39, 0.1, 1.14), OLIVE_DARK, rot=(90, 0, 0), segments=20, bevel=0)
# Spare wheel and fuel tank on the sides.
m.add("cylinder", (1.15, 0.95, 0.9), (0.45, 1.1, 0.45), OLIVE_DARK, rot=(90, 0, 0), mirror=True, segments=12)
# A machine gun on a ring over the cab.
m.add("cylinder", (0, 2.5, 0.6), (1.0, 0.15, 1.0), CHASSIS, segments=16)
m.add("cylinder", (0, 3.0, 0.6), (0.5, 0.5, 0.5), HUB, segments=12)
m.add("cylinder", (0, 3.25, 1.5), (0.1, 1.6, 0.1), TYRE, rot=(90, 0, 0), segments=8)
# Six wheels with hubs and mudguards.
for z in (2.5, -0.5, -2.4):
    m.add("cylinder", (1.15, 0.5, z), (1.0, 0.4, 1.0), TYRE, rot=(0, 0, 90), mirror=True, segments=18, bevel=0.06)
    m.add("cylinder", (1.36, 0.5, z), (0.45, 0.04, 0.45), HUB, rot=(0, 0, 90), mirror=True, segments=10, bevel=0)
m.add("box", (1.2, 1.0, 2.5), (0.3, 0.1, 1.4), OLIVE, mirror=True, bevel=0.03)
m.add("box", (1.2, 1.08, -1.45), (0.35, 0.08, 2.9), OLIVE_DARK, mirror=True, bevel=0.02)
m.export()
