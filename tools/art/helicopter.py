# The player's gunship: a rounded fuselage with a glazed two-seat cockpit, engine cowling with twin
# intakes and exhausts, stub wings with rocket pods, a chin gun, skids, a tapered tail boom with fin and
# tailplane, and the four-bladed main and tail rotors (the parts the game spins).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

OLIVE = (0.32, 0.38, 0.22)
OLIVE_DARK = (0.24, 0.28, 0.17)
GLASS = (0.12, 0.17, 0.22)
METAL = (0.35, 0.36, 0.38)
DARK = (0.12, 0.12, 0.13)
BLACK = (0.06, 0.06, 0.06)
SAND = (0.62, 0.56, 0.4)

m = Model("helicopter", height=3.4)
# Fuselage: a rounded box, the nose a sphere running down into the chin.
m.add("box", (0, 1.55, 0.3), (1.5, 1.7, 5.4), OLIVE, bevel=0.3, segments=3)
m.add("sphere", (0, 1.45, 2.9), (1.5, 1.6, 2.4), OLIVE, segments=20)
m.add("box", (0, 0.75, 0.6), (1.3, 0.3, 4.8), OLIVE_DARK, bevel=0.1)
# Cockpit: stepped canopy glass with a frame bar between the seats.
m.add("sphere", (0, 2.2, 2.3), (1.15, 1.0, 2.6), GLASS, segments=20)
m.add("sphere", (0, 2.5, 1.0), (1.05, 0.9, 1.8), GLASS, segments=20)
m.add("box", (0, 2.85, 1.6), (0.12, 0.12, 2.2), OLIVE_DARK, bevel=0.03)
m.add("box", (0, 2.55, 1.75), (1.2, 0.1, 0.1), OLIVE_DARK, bevel=0.03)
# Engine deck: cowling, intakes (a pair, mirrored) and exhausts turned out and back.
m.add("box", (0, 2.7, -0.7), (1.4, 0.8, 2.6), OLIVE, bevel=0.22)
m.add("cylinder", (0.75, 2.55, -0.3), (0.6, 1.2, 0.6), METAL, rot=(90, 0, 0), mirror=True, segments=16)
m.add("cylinder", (0.75, 2.55, 0.32), (0.42, 0.05, 0.42), BLACK, rot=(90, 0, 0), mirror=True, bevel=0)
m.add("cylinder", (0.8, 2.75, -1.9), (0.35, 0.8, 0.35), DARK, rot=(-70, 20, 0), mirror=True, segments=12)
m.add("box", (0, 3.1, -0.4), (0.6, 0.3, 1.2), OLIVE_DARK, bevel=0.1)
# Tail boom tapering back, fin leaning back, tailplane with end plates.
m.add("cylinder", (0, 2.05, -4.4), (0.75, 6.4, 0.75), OLIVE, rot=(-90, 0, 0), taper=(0.45, 0.45), segments=14)
m.add("box", (0, 2.9, -7.3), (0.2, 2.0, 1.2), OLIVE, rot=(-15, 0, 0), taper=(1.0, 0.7), bevel=0.06)
m.add("box", (0, 2.15, -6.6), (2.6, 0.1, 0.7), OLIVE_DARK, bevel=0.03)
m.add("box", (1.3, 2.15, -6.6), (0.06, 0.5, 0.6), OLIVE_DARK, mirror=True, bevel=0.02)
# Stub wings with a rocket pod and a missile rail under each.
m.prism([(0.7, 0.85), (2.2, 0.55), (2.2, -0.2), (0.7, -0.4)], 1.47, 1.65, OLIVE_DARK, mirror=True)
m.add("cylinder", (1.95, 1.25, 0.3), (0.5, 1.7, 0.5), DARK, rot=(90, 0, 0), mirror=True, segments=16)
m.add("cone", (1.95, 1.25, 1.25), (0.5, 0.3, 0.5), OLIVE_DARK, rot=(90, 0, 0), mirror=True, segments=16)
m.add("cylinder", (1.95, 1.25, -0.57), (0.42, 0.04, 0.42), BLACK, rot=(90, 0, 0), mirror=True, bevel=0)
m.add("box", (1.35, 1.25, 0.2), (0.08, 0.3, 1.2), DARK, mirror=True, bevel=0.02)
m.add("cylinder", (1.35, 1.05, 0.3), (0.18, 1.5, 0.18), SAND, rot=(90, 0, 0), mirror=True, segments=10)
m.add("cone", (1.35, 1.05, 1.15), (0.18, 0.2, 0.18), SAND, rot=(90, 0, 0), mirror=True, segments=10)
# Chin gun: turret ball and barrel.
m.add("sphere", (0, 0.55, 3.6), (0.45, 0.4, 0.45), DARK, segments=14)
m.add("cylinder", (0, 0.5, 4.4), (0.12, 1.4, 0.12), BLACK, rot=(90, 0, 0), segments=10)
m.add("cylinder", (0, 0.5, 5.05), (0.18, 0.15, 0.18), BLACK, rot=(90, 0, 0), segments=10)
# Skids: runners turned up at the front, on angled struts.
m.add("cylinder", (0.85, 0.1, 0.2), (0.14, 4.8, 0.14), DARK, rot=(90, 0, 0), mirror=True, segments=10)
m.add("cylinder", (0.85, 0.22, 2.75), (0.14, 0.5, 0.14), DARK, rot=(60, 0, 0), mirror=True, segments=10)
m.add("box", (0.75, 0.4, 1.8), (0.1, 0.6, 0.1), DARK, rot=(0, 0, -20), mirror=True, bevel=0.02)
m.add("box", (0.75, 0.4, -1.0), (0.1, 0.6, 0.1), DARK, rot=(0, 0, -20), mirror=True, bevel=0.02)
# Aerials and a sensor under the nose.
m.add("cylinder", (0, 3.3, -2.0), (0.04, 0.6, 0.04), BLACK, rot=(-20, 0, 0), bevel=0, segments=6)
m.add("sphere", (0, 0.85, 4.1), (0.3, 0.3, 0.3), GLASS, segments=12)

rotor = m.part("MainRotor", (0, 3.35, -0.2), spin=((0, 1, 0), 1080))
m.add("cylinder", (0, -0.2, 0), (0.35, 0.5, 0.35), METAL, parent=rotor, segments=14)
m.add("cylinder", (0, 0.05, 0), (0.7, 0.2, 0.7), DARK, parent=rotor, segments=16)
m.add("sphere", (0, 0.2, 0), (0.4, 0.3, 0.4), METAL, parent=rotor, segments=12)
for rot in (0, 90):
    m.add("box", (0, 0.1, 0), (13.5, 0.07, 0.45), DARK, rot=(0, rot, 0), parent=rotor, taper=None, bevel=0.02)
    m.add("box", (6.5, 0.1, 0), (0.5, 0.075, 0.46), SAND, rot=(0, rot, 0), parent=rotor, mirror=True, bevel=0.01)

tail = m.part("TailRotor", (0.25, 2.95, -7.4), spin=((1, 0, 0), 1800))
m.add("cylinder", (0, 0, 0), (0.25, 0.2, 0.25), METAL, rot=(0, 0, 90), parent=tail, segments=12)
m.add("box", (0.05, 0, 0), (0.05, 2.4, 0.22), DARK, parent=tail, bevel=0.01)
m.add("box", (0.05, 0, 0), (0.05, 0.22, 2.4), DARK, parent=tail, bevel=0.01)
m.export()
