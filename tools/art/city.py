# Shared by the city's buildings: sand-coloured walls with arched window rows, a parapet round the flat
# roof (the rooftop guns stand on it, so roof heights and footprints stay as they are), and domes.
SAND = (0.8, 0.7, 0.52)
SAND_LIGHT = (0.88, 0.8, 0.62)
SAND_DARK = (0.66, 0.57, 0.42)
WINDOW = (0.16, 0.14, 0.12)
DOME = (0.85, 0.82, 0.74)
DOME_BLUE = (0.22, 0.42, 0.55)


def block(m, w, h, d, colour=SAND, floors=None, window_every=4.5):
    """A block w x d, h high, its base at the origin; window rows on every side."""
    m.add("box", (0, h / 2, 0), (w, h, d), colour, bevel=0.25)
    m.add("box", (0, h + 0.3, 0), (w + 0.4, 0.6, d + 0.4), SAND_DARK, bevel=0)
    # Parapet on the roof's edge.
    m.add("box", (0, h + 0.9, d / 2), (w + 0.4, 0.6, 0.3), SAND_LIGHT, bevel=0)
    m.add("box", (0, h + 0.9, -d / 2), (w + 0.4, 0.6, 0.3), SAND_LIGHT, bevel=0)
    m.add("box", (w / 2, h + 0.9, 0), (0.3, 0.6, d + 0.4), SAND_LIGHT, bevel=0, mirror=True)
    floors = floors or max(1, int(h / window_every))
    step = h / floors
    # Each floor's windows: a dark recessed band on every side, broken by piers between the windows.
    for i in range(floors):
        y = step * (i + 0.45)
        m.add("box", (0, y, d / 2 + 0.02), (w * 0.84, step * 0.42, 0.1), WINDOW, bevel=0)
        m.add("box", (0, y, -d / 2 - 0.02), (w * 0.84, step * 0.42, 0.1), WINDOW, bevel=0)
        m.add("box", (w / 2 + 0.02, y, 0), (0.1, step * 0.42, d * 0.84), WINDOW, bevel=0, mirror=True)
    for axis in ("x", "z"):
        span = w if axis == "x" else d
        count = max(1, int(span / 4.5))
        for j in range(1, count):
            u = j * span / count - span / 2
            if axis == "x":
                m.add("box", (u, h / 2, d / 2 + 0.06), (0.9, h * 0.96, 0.12), colour, bevel=0, mirror=False)
                m.add("box", (u, h / 2, -d / 2 - 0.06), (0.9, h * 0.96, 0.12), colour, bevel=0)
            elif u > 0:
                m.add("box", (w / 2 + 0.06, h / 2, u), (0.12, h * 0.96, 0.9), colour, bevel=0, mirror=True)
                m.add("box", (w / 2 + 0.06, h / 2, -u), (0.12, h * 0.96, 0.9), colour, bevel=0, mirror=True)
    # A band of trim between the floors.
    for i in range(1, floors):
        m.add("box", (0, step * i, 0), (w + 0.2, 0.25, d + 0.2), SAND_LIGHT, bevel=0)


def dome(m, x, y, z, r, colour=DOME):
    m.add("cylinder", (x, y + r * 0.25, z), (r * 2.1, r * 0.5, r * 2.1), SAND_LIGHT, segments=14)
    m.add("sphere", (x, y + r * 0.5, z), (r * 2, r * 2, r * 2), colour, segments=14)
    m.add("cone", (x, y + r * 1.65, z), (r * 0.15, r * 0.5, r * 0.15), SAND_DARK, segments=8, bevel=0)
