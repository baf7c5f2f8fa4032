# The aircraft carrier: a long hull flaring out under an overhanging flight deck with the angled landing
# deck to port, the deck's markings (centre lines, landing area, catapult tracks, arresting wires,
# elevators), the island to starboard with its bridge windows, funnel, mast and the turning radar
# ("Radar"), gun mounts on the corners, and a few aircraft parked by the island. The hull, deck and island
# keep the sizes the carrier's colliders are made to.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402

HULL = (0.45, 0.47, 0.5)
HULL_DARK = (0.36, 0.38, 0.41)
BOOT = (0.16, 0.16, 0.17)
DECK = (0.24, 0.25, 0.26)
DECK_LIGHT = (0.3, 0.31, 0.32)
WHITE = (0.9, 0.9, 0.85)
YELLOW = (0.95, 0.8, 0.2)
RED = (0.7, 0.15, 0.1)
GLASS = (0.12, 0.17, 0.22)
DARK = (0.12, 0.12, 0.13)
BLACK = (0.06, 0.06, 0.06)
PLANE = (0.52, 0.55, 0.58)

TOP = 8.6  # the flight deck's surface
MARK = TOP + 0.035  # markings lie just on it


def paint(centre, normal):
    return BOOT if centre[1] < 1.2 else HULL


m = Model("carrier", height=4.0)
# Hull from the transom to the flared bow: keel, bilge, boot-top, topsides, deck edge (right half).
m.loft([
    (-80, [(0, -2.0), (12.0, -1.6), (13.5, 1.2), (14.0, 5.0), (14.5, 8.0)]),
    (-60, [(0, -4.0), (13.0, -3.4), (14.0, 1.2), (14.2, 5.0), (14.6, 8.0)]),
    (40, [(0, -4.0), (13.0, -3.4), (14.0, 1.2), (14.2, 5.0), (14.6, 8.0)]),
    (64, [(0, -4.0), (11.0, -3.0), (12.4, 1.2), (13.2, 5.0), (14.2, 8.0)]),
    (80, [(0, -3.0), (6.0, -1.4), (7.6, 1.2), (9.6, 5.0), (11.6, 8.0)]),
    (91, [(0, 0.5), (1.6, 1.0), (2.4, 2.0), (4.6, 5.4), (7.2, 8.0)]),
    (97, [(0, 5.4), (0.2, 5.8), (0.4, 6.4), (1.4, 7.2), (3.6, 8.0)]),
], paint)
# Hangar openings and boat bays along the sides, anchors and the hull number at the bow.
for z in (-40, 10):
    m.add("box", (14.22, 5.6, z), (0.1, 2.4, 14), DARK, mirror=True, bevel=0)
m.add("box", (14.25, 4.2, -62), (0.1, 1.6, 6), BLACK, mirror=True, bevel=0)
m.add("box", (8.5, 6.2, 84), (0.5, 1.0, 1.2), BLACK, rot=(0, -38, 0), mirror=True, bevel=0)
m.add("box", (10.4, 6.4, 74), (0.1, 2.2, 1.4), WHITE, rot=(0, -20, 0), mirror=True, bevel=0)
m.add("box", (10.6, 6.4, 72), (0.1, 2.2, 1.4), WHITE, rot=(0, -20, 0), mirror=True, bevel=0)
# Sponsons under the deck's overhang, and the catwalks along its edges.
m.prism([(14.2, -70), (16.5, -70), (17.5, -30), (17.5, 10), (14.2, 14)], 6.8, 8.0, HULL_DARK, bevel=0)
m.prism([(-14.2, 30), (-15.5, 30), (-17.5, 10), (-17.5, -40), (-14.2, -62)], 6.8, 8.0, HULL_DARK, bevel=0)
m.add("box", (16.6, 7.9, -80), (0.8, 0.25, 18), DARK, bevel=0)
m.add("box", (-15.3, 7.9, 50), (0.8, 0.25, 36), DARK, bevel=0)

# The flight deck: straight along the bow, the angled landing deck bulging to port.
m.prism([(-14, -89), (14, -89), (16, -70), (18, -30), (18, 10), (16, 30), (14.4, 60), (11.6, 80), (7.2, 91),
         (3.6, 97), (-3.6, 97), (-7.2, 91), (-11.6, 80), (-13.6, 60), (-14.6, 40), (-17, 28), (-18, 10),
         (-18, -40), (-16, -70)], TOP - 0.6, TOP, DECK, bevel=0.1)
# Elevators, a lighter grey, at the deck's edges.
for x, z in ((11.2, -36), (11.2, 18), (-11.2, -54)):
    m.add("box", (x, TOP + 0.01, z), (13.5, 0.04, 14), DECK_LIGHT, bevel=0)


def line(x0, z0, x1, z1, width, colour, dash=0.0, gap=0.0):
    """A painted line on the deck from (x0, z0) to (x1, z1), solid or in dashes."""
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    pieces = [(0.0, length)] if dash <= 0 else [
        (s, min(s + dash, length)) for s in [i * (dash + gap) for i in range(int(length // (dash + gap)) + 1)]
        if s < length]
    for a, b in pieces:
        t = (a + b) / 2 / length
        m.add("box", (x0 + (x1 - x0) * t, MARK, z0 + (z1 - z0) * t), (width, 0.05, b - a), colour,
              rot=(0, yaw, 0), bevel=0)


# The bow's runway: a dashed centre line, the catapult tracks with their shuttle lines.
line(0, 20, 0, 94, 0.6, WHITE, dash=6, gap=4)
for x in (-6, 5):
    line(x, 36, x * 0.7, 95, 0.4, BLACK)
    line(x + 1.2, 36, x * 0.7 + 1.2, 92, 0.25, YELLOW)
    # Jet blast deflector, raised behind the catapult.
    m.add("box", (x + 0.4, TOP + 0.6, 33), (7, 0.15, 1.6), HULL_DARK, rot=(-55, 0, 0), bevel=0)
# The angled deck: its centre line, its edges, the landing area's ends and the arresting wires.
ax0, az0, ax1, az1 = 4.0, -88.0, -9.0, 5.0
ux, uz = (ax1 - ax0) / math.hypot(ax1 - ax0, az1 - az0), (az1 - az0) / math.hypot(ax1 - ax0, az1 - az0)


def along(t, off):
    """The point a fraction t along the angled deck's centre line, `off` metres to its right."""
    return ax0 + (ax1 - ax0) * t + uz * off, az0 + (az1 - az0) * t - ux * off


line(*along(0, 0), *along(1, 0), 0.6, WHITE, dash=5, gap=4)
line(*along(0.02, -9.4), *along(0.94, -9.4), 0.5, WHITE)
line(*along(0.02, 9.4), *along(0.8, 9.4), 0.5, WHITE)
line(*along(0.02, -9.4), *along(0.02, 9.4), 0.5, WHITE)
line(*along(0.8, -9.4), *along(0.8, 9.4), 0.4, YELLOW)
for k in range(4):
    line(*along(0.22 + 0.06 * k, -9), *along(0.22 + 0.06 * k, 9), 0.2, DARK)
line(-15.5, -40, -17.5, 10, 0.4, YELLOW)
# Red and white stripes on the round-down at the stern.
for k in range(7):
    m.add("box", (-12 + 4 * k, MARK, -88.4), (2, 0.05, 1.2), RED if k % 2 else WHITE, bevel=0)

# The island: its block sized as its collider, two bands of bridge windows, the upper bridge, the
# flight control glazing looking aft, the raked funnel, the mast and the big radar.
m.add("box", (14, 15.05, -10), (6, 12.9, 24), HULL, bevel=0.12, bevel_segments=1)
m.add("box", (14, 20.4, -4), (6.1, 1.3, 12), GLASS, bevel=0)
m.add("box", (14, 20.4, 2.02), (5.0, 1.3, 0.06), GLASS, bevel=0)
m.add("box", (14, 17.4, 2.02), (4.6, 0.8, 0.06), GLASS, bevel=0)
m.add("box", (14, 17.4, -8), (6.1, 0.8, 18), GLASS, bevel=0)
m.add("box", (14, 22.6, -9), (5.0, 2.2, 14), HULL, bevel=0.1, bevel_segments=1)
m.add("box", (14, 22.9, -2.0), (5.1, 0.9, 0.06), GLASS, bevel=0)
m.add("box", (14, 22.9, -9), (5.1, 0.9, 12), GLASS, bevel=0)
m.add("box", (14, 21.85, -1.2), (6.4, 0.12, 1.8), HULL_DARK, bevel=0)
m.add("box", (12.6, 19.2, -21.5), (3.0, 1.6, 3.2), HULL, bevel=0.06, bevel_segments=1)
m.add("box", (12.6, 19.4, -23.1), (2.8, 0.9, 0.06), GLASS, bevel=0)
m.add("box", (14.2, 25.4, -19.5), (3.2, 6.0, 4.4), HULL, rot=(-10, 0, 0), bevel=0.2, bevel_segments=1,
      taper=(0.9, 0.9))
m.add("box", (14.2, 28.5, -20.1), (3.3, 0.3, 4.2), BLACK, rot=(-10, 0, 0), bevel=0)
m.add("box", (14, 24.4, -12), (4.0, 1.8, 8), HULL, bevel=0.06, bevel_segments=1)
m.add("cylinder", (14, 28.4, -12), (0.8, 8, 0.8), DARK, segments=8, taper=(0.6, 0.6), bevel=0)
m.add("box", (14, 29.6, -12), (7.0, 0.25, 0.25), DARK, bevel=0)
m.add("box", (14, 27.2, -12), (4.5, 0.25, 0.25), DARK, bevel=0)
m.add("box", (14, 27.0, -13.6), (2.6, 0.12, 2.6), DARK, bevel=0)
m.add("sphere", (14, 27.8, -13.8), (1.3, 1.3, 0.4), WHITE, rot=(-20, 180, 0), segments=10)
m.add("cylinder", (16.2, 30.8, -12.2), (0.12, 3.0, 0.12), BLACK, segments=4, bevel=0)
m.add("cylinder", (11.8, 30.8, -11.8), (0.12, 3.0, 0.12), BLACK, segments=4, bevel=0)
m.add("sphere", (14, 25.6, -6.6), (1.6, 1.6, 1.6), WHITE, segments=10)
# The hull number, big and white on the island's side, and a deck crane beside it.
m.add("box", (17.06, 15.0, -11.5), (0.06, 3.0, 1.4), WHITE, bevel=0)
m.add("box", (17.06, 15.0, -9.5), (0.06, 3.0, 1.4), WHITE, bevel=0)
m.add("box", (10.4, 9.4, 6), (1.8, 1.6, 3.4), YELLOW, bevel=0.1, bevel_segments=1)
m.add("box", (10.4, 11.0, 8.6), (0.3, 0.3, 5.0), YELLOW, rot=(-25, 0, 0), bevel=0)

# Gun mounts on the deck's corners: a drum with a white radome over the gun.
for x, z in ((15.6, -84), (-15.2, -84), (13.2, 74), (-12.6, 70)):
    m.add("cylinder", (x, TOP + 0.5, z), (2.2, 1.0, 2.2), HULL_DARK, segments=10, bevel=0)
    m.add("cylinder", (x, TOP + 1.7, z), (1.4, 1.6, 1.4), HULL, segments=10, bevel=0)
    m.add("sphere", (x, TOP + 2.6, z), (1.4, 1.2, 1.4), WHITE, segments=10)
    m.add("cylinder", (x, TOP + 1.6, z + (1.2 if z > 0 else -1.2)), (0.2, 1.8, 0.2), BLACK,
          rot=(90 if z > 0 else -90, 0, 0), segments=5, bevel=0)


def parked_jet(x, z, yaw):
    """A jet parked with its wings folded up: fuselage, nose, canopy, swept inner wings and tailplanes,
    the folded outer panels standing up, and twin fins."""
    a = math.radians(yaw)

    def at(dx, dy, dz):
        return (x + dx * math.cos(a) + dz * math.sin(a), TOP + dy, z - dx * math.sin(a) + dz * math.cos(a))

    def plate(outline, y0, y1):
        m.prism([(at(px, 0, pz)[0], at(px, 0, pz)[2]) for px, pz in outline], TOP + y0, TOP + y1, PLANE, bevel=0)

    m.add("box", at(0, 1.3, 0), (1.4, 1.2, 11), PLANE, rot=(0, yaw, 0), taper=(0.6, 0.7), bevel=0)
    m.add("cone", at(0, 1.35, 6.8), (1.0, 2.6, 1.0), PLANE, rot=(90, yaw, 0), segments=8, bevel=0)
    m.add("box", at(0, 2.1, 3.4), (0.8, 0.6, 2.4), GLASS, rot=(0, yaw, 0), taper=(0.7, 0.5), bevel=0)
    plate([(0.6, 2.0), (3.0, -1.2), (3.0, -2.8), (0.6, -2.8), (-0.6, -2.8), (-3.0, -2.8), (-3.0, -1.2),
           (-0.6, 2.0)], 1.05, 1.25)
    plate([(0.5, -4.2), (2.6, -5.6), (2.6, -6.2), (-2.6, -6.2), (-2.6, -5.6), (-0.5, -4.2)], 1.15, 1.3)
    m.add("box", at(3.1, 2.3, -1.8), (0.16, 2.2, 1.8), PLANE, rot=(0, yaw, -8), taper=(1.0, 0.6), bevel=0)
    m.add("box", at(-3.1, 2.3, -1.8), (0.16, 2.2, 1.8), PLANE, rot=(0, yaw, 8), taper=(1.0, 0.6), bevel=0)
    m.add("box", at(0.7, 2.6, -4.6), (0.16, 2.0, 1.8), PLANE, rot=(0, yaw, -15), taper=(1.0, 0.5), bevel=0)
    m.add("box", at(-0.7, 2.6, -4.6), (0.16, 2.0, 1.8), PLANE, rot=(0, yaw, 15), taper=(1.0, 0.5), bevel=0)
    m.add("cylinder", at(0, 1.3, -5.6), (0.8, 0.6, 0.8), BLACK, rot=(90, yaw, 0), segments=8, bevel=0)
    for dx, dz in ((0, 4.0), (1.2, -1.0), (-1.2, -1.0)):
        m.add("cylinder", at(dx, 0.3, dz), (0.5, 0.25, 0.5), BLACK, rot=(0, yaw, 90), segments=6, bevel=0)


# Three jets parked nose in along the starboard side, forward of the island.
for z in (22, 36, 50):
    parked_jet(11.0, z, -125)
# A tractor and a fuel cart by the island.
m.add("box", (9.6, TOP + 0.7, -28), (2.2, 1.1, 3.4), YELLOW, bevel=0.1, bevel_segments=1)
m.add("box", (9.6, TOP + 0.6, -32.5), (1.8, 1.2, 2.6), WHITE, bevel=0.1, bevel_segments=1)

radar = m.part("Radar", (14, 32.5, -12), spin=((0, 1, 0), 60))
m.add("box", (0, 0, 0), (6, 1.4, 0.3), DARK, parent=radar, bevel=0.06, bevel_segments=1)
m.add("box", (0, -0.4, 0.3), (0.5, 0.6, 0.6), DARK, parent=radar, bevel=0)
m.export()
