# The reconnaissance drone: a slim fuselage with the bulged nose of its satellite dish, long straight
# wings with a missile under each, a V-tail, a sensor ball under the chin and a three-bladed pusher
# propeller ("Propeller", turning about the fuselage's axis at the tail). Grey, with the wingtip lights
# red and green. drone_airframe.py and drone_propeller.py make the two halves the placed drones use
# (the airframe, and the propeller the drone's own object turns), from the same parts as here.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import TO_BLENDER, Model  # noqa: E402
from mathutils import Matrix  # noqa: E402

GREY = (0.62, 0.63, 0.6)
GREY_DARK = (0.48, 0.5, 0.5)
DARK = (0.12, 0.12, 0.13)
BLACK = (0.06, 0.06, 0.06)
GLASS = (0.2, 0.28, 0.36)
RED = (0.7, 0.15, 0.1)
GREEN = (0.1, 0.5, 0.15)
WHITE = (0.85, 0.85, 0.82)

# The propeller's hub, in the airframe's frame.
PROPELLER = (0, 0, -1.68)
SPIN = ((0, 0, 1), 2400)


def airframe(m):
    # Fuselage tapering back to the engine, the nose bulging up over the dish.
    m.add("cylinder", (0, 0, -0.1), (0.55, 2.8, 0.55), GREY, rot=(-90, 0, 0), taper=(0.55, 0.55), segments=14,
          bevel_segments=1)
    m.add("sphere", (0, 0.1, 1.35), (0.62, 0.66, 1.4), GREY, segments=16)
    m.add("box", (0, 0.28, -0.6), (0.26, 0.14, 0.7), GREY_DARK, bevel=0.04, bevel_segments=1,
          taper=(0.6, 0.5))
    m.add("cylinder", (0, 0, -1.45), (0.34, 0.3, 0.34), DARK, rot=(-90, 0, 0), segments=12, bevel=0)
    # Long straight wings, a little tapered, from the root out to the lights.
    m.prism([(0.1, 0.55), (3.05, 0.4), (3.05, 0.02), (0.1, -0.15)], 0.06, 0.15, GREY, mirror=True, bevel=0.03)
    m.add("box", (3.1, 0.105, 0.24), (0.1, 0.1, 0.36), RED, bevel=0)
    m.add("box", (-3.1, 0.105, 0.24), (0.1, 0.1, 0.36), GREEN, bevel=0)
    # V-tail, swept, canted out.
    m.add("box", (0.36, 0.3, -1.4), (0.05, 0.75, 0.5), GREY, rot=(-25, 0, -40), mirror=True, taper=(1.0, 0.6),
          bevel=0.02, bevel_segments=1)
    m.add("box", (0, -0.32, -1.3), (0.04, 0.35, 0.4), GREY_DARK, rot=(25, 0, 0), bevel=0.015, bevel_segments=1)
    # A missile on a pylon under each wing.
    m.add("box", (1.3, -0.01, 0.22), (0.06, 0.12, 0.45), GREY_DARK, mirror=True, bevel=0)
    m.add("cylinder", (1.3, -0.14, 0.2), (0.1, 0.8, 0.1), WHITE, rot=(90, 0, 0), mirror=True, segments=8, bevel=0)
    m.add("cone", (1.3, -0.14, 0.67), (0.1, 0.14, 0.1), DARK, rot=(90, 0, 0), mirror=True, segments=8, bevel=0)
    # Sensor ball with its lens, and a short aerial on the back.
    m.add("sphere", (0, -0.24, 0.9), (0.3, 0.3, 0.3), DARK, segments=10)
    m.add("sphere", (0, -0.27, 1.04), (0.13, 0.13, 0.06), GLASS, segments=8)
    m.add("box", (0, 0.42, 0.4), (0.03, 0.3, 0.1), DARK, rot=(-30, 0, 0), bevel=0)


def propeller(m, parent=None):
    """Three twisted blades round a pointed spinner, centred on the hub (in `parent`'s frame)."""
    m.add("cone", (0, 0, -0.05), (0.26, 0.3, 0.26), DARK, rot=(-90, 0, 0), parent=parent, segments=12, bevel=0)
    for k in range(3):
        blade = m.add("box", (0.4, 0, 0), (0.68, 0.15, 0.03), BLACK, rot=(28, 0, 0), parent=parent,
                      taper=None, bevel=0.01, bevel_segments=1)
        # Turned about the hub (the part's origin) into place.
        turn = TO_BLENDER @ Matrix.Rotation(math.radians(120 * k), 4, 'Z') @ TO_BLENDER.inverted()
        blade.data.transform(turn)


if __name__ == "__main__":
    m = Model("drone", height=1.0)
    airframe(m)
    prop = m.part("Propeller", PROPELLER, spin=SPIN)
    propeller(m, prop)
    m.export()
