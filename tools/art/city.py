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
    m.add("box", (0, h + 0.3, 0), (w + 0.4, 0.6, d + 0.4), SAND_DARK, bevel=0.1)
    # Parapet on the roof's edge.
    m.add("box", (0, h + 0.9, d / 2), (w + 0.4, 0.6, 0.3), SAND_LIGHT, bevel=0.05)
    m.add("box", (0, h + 0.9, -d / 2), (w + 0.4, 0.6, 0.3), SAND_LIGHT, bevel=0.05)
    m.add("box", (w / 2, h + 0.9, 0), (0.3, 0.6, d + 0.4), SAND_LIGHT, bevel=0.05, mirror=True)
    floors = floors or max(1, int(h / window_every))
    step = h / floors
    for i in range(floors):
        y = step * (i + 0.45)
        for axis in ("x", "z"):
            span = w if axis == "x" else d
            count = max(1, int(span / 5.5))
            for j in range(count):
                u = (j + 0.5) * span / count - span / 2
                if axis == "x":
                    m.add("box", (u, y, d / 2 + 0.02), (1.2, step * 0.45, 0.12), WINDOW, bevel=0)
                    m.add("box", (u, y, -d / 2 - 0.02), (1.2, step * 0.45, 0.12), WINDOW, bevel=0)
                else:
                    m.add("box", (w / 2 + 0.02, y, u), (0.12, step * 0.45, 1.2), WINDOW, bevel=0, mirror=True)
    # A band of trim between the floors.
    for i in range(1, floors):
        m.add("box", (0, step * i, 0), (w + 0.2, 0.25, d + 0.2), SAND_LIGHT, bevel=0.05)


def dome(m, x, y, z, r, colour=DOME):
    m.add("cylinder", (x, y + r * 0.25, z), (r * 2.1, r * 0.5, r * 2.1), SAND_LIGHT, segments=20)
    m.add("sphere", (x, y + r * 0.5, z), (r * 2, r * 2, r * 2), colour, segments=20)
    m.add("cone", (x, y + r * 1.65, z), (r * 0.15, r * 0.5, r * 0.15), SAND_DARK, segments=8)
