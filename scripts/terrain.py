"""The ground of a level map, computed as the engine computes it (engine/render/HeightMap.cpp and the
props of engine/render/Terrain.cpp), so the battle generator can stand enemies on it. Heights come out
within a few hundredths of the engine's (float rounding); the level tests check the placed enemies
against the engine's own terrain."""
import math
import struct

M32 = 0xFFFFFFFF


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def _hash(x, z, seed):
    h = ((x & M32) * 0x8DA6B343) & M32
    h ^= ((z & M32) * 0xD8163841) & M32
    h ^= (seed * 0xCB1AB31F) & M32
    h ^= h >> 15
    h = (h * 0x2C1B3C6D) & M32
    h ^= h >> 12
    h = (h * 0x297A2D39) & M32
    h ^= h >> 15
    return h


def _unit(h):
    return f32((h & 0xFFFFFF) / float(0xFFFFFF))


def _smooth(t):
    return t * t * (3 - 2 * t)


def _bump(d):
    if d >= 1:
        return 0.0
    t = 1 - d * d
    return t * t


def value_noise(x, z, seed):
    fx, fz = math.floor(x), math.floor(z)
    ix, iz = int(fx), int(fz)
    tx, tz = _smooth(x - fx), _smooth(z - fz)
    a, b = _unit(_hash(ix, iz, seed)), _unit(_hash(ix + 1, iz, seed))
    c, d = _unit(_hash(ix, iz + 1, seed)), _unit(_hash(ix + 1, iz + 1, seed))
    v = (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz
    return v * 2 - 1


def fractal_noise(x, z, seed, octaves):
    s, amp, norm = 0.0, 1.0, 0.0
    for i in range(octaves):
        s += value_noise(x, z, (seed + i * 101) & M32) * amp
        norm += amp
        amp *= 0.5
        x = f32(x * f32(2.03))
        z = f32(z * f32(2.03))
    return s / norm


class HeightMap:
    def __init__(self, theme, samples, size, seed, height_scale=1.0):
        self.samples = max(2, samples)
        self.cell = f32(size / float(self.samples - 1))
        self.size_ = f32(self.cell * (self.samples - 1))
        half = size * 0.5
        sea = theme in ("sea", "night")
        islands = []
        if sea:
            count = 4 if theme == "night" else 7
            for i in range(count):
                k = i * 4
                ix = (_unit(_hash(k, 1, seed)) * 1.6 - 0.8) * half
                iz = (_unit(_hash(k, 2, seed)) * 1.6 - 0.8) * half
                r = size * (0.05 + 0.08 * _unit(_hash(k, 3, seed)))
                u = _unit(_hash(k, 4, seed))
                h = 18 + 22 * u if theme == "night" else 25 + 45 * u
                islands.append((ix, iz, r, h))
        self.islands = islands
        n = self.samples
        self.h = [0.0] * (n * n)
        for z in range(n):
            for x in range(n):
                wx = f32(f32(x * self.cell) - half)
                wz = f32(f32(z * self.cell) - half)
                self.h[z * n + x] = self._height(theme, wx, wz, seed, islands) * height_scale

    @staticmethod
    def _height(theme, wx, wz, seed, islands):
        if theme in ("sea", "night"):
            floor = -28.0
            land = 0.0
            for (ix, iz, r, h) in islands:
                wobble = 1 + 0.25 * fractal_noise(f32(wx * f32(0.01)), f32(wz * f32(0.01)), seed + 7, 3)
                d = math.hypot(wx - ix, wz - iz) / (r * wobble)
                land = max(land, _bump(d) * (h - floor))
            return floor + land + 6 * fractal_noise(f32(wx * f32(0.02)), f32(wz * f32(0.02)), seed + 3, 4) * (
                1.0 if land > 0 else 0.3)
        if theme == "desert":
            warp = 3 * fractal_noise(f32(wx * f32(0.003)), f32(wz * f32(0.003)), seed + 5, 3)
            ridge = math.sin(wx * f32(0.011) + wz * f32(0.004) + warp)
            dune = ridge * ridge
            h = 4 + 16 * dune + 10 * fractal_noise(f32(wx * f32(0.004)), f32(wz * f32(0.004)), seed + 9, 4) + \
                2 * fractal_noise(f32(wx * f32(0.03)), f32(wz * f32(0.03)), seed + 11, 2)
            return max(1.5, h)
        if theme == "city":
            return 0.5 + 0.25 * fractal_noise(f32(wx * f32(0.01)), f32(wz * f32(0.01)), seed + 13, 2)
        if theme == "snow":
            n = fractal_noise(f32(wx * f32(0.0035)), f32(wz * f32(0.0035)), seed + 17, 5)
            ridged = 1 - abs(fractal_noise(f32(wx * f32(0.006)), f32(wz * f32(0.006)), seed + 19, 4))
            return 8 + 45 * (n * 0.5 + 0.5) + 35 * ridged * ridged
        return 0.0

    def at(self, x, z):
        n = self.samples
        x = min(max(x, 0), n - 1)
        z = min(max(z, 0), n - 1)
        return self.h[z * n + x]

    def sample(self, x, z):
        """Height at a point in the map's own space (origin at the corner sample)."""
        n = self.samples
        gx = min(max(x / self.cell, 0.0), float(n - 1))
        gz = min(max(z / self.cell, 0.0), float(n - 1))
        ix, iz = min(n - 2, int(gx)), min(n - 2, int(gz))
        tx, tz = gx - ix, gz - iz
        a, b, c, d = self.at(ix, iz), self.at(ix + 1, iz), self.at(ix, iz + 1), self.at(ix + 1, iz + 1)
        if tx + tz <= 1:
            return a + (b - a) * tx + (c - a) * tz
        return d + (c - d) * (1 - tx) + (b - d) * (1 - tz)

    def normal_y(self, x, z):
        dx = self.at(x + 1, z) - self.at(x - 1, z)
        dz = self.at(x, z + 1) - self.at(x, z - 1)
        l = math.sqrt(dx * dx + (2 * self.cell) ** 2 + dz * dz)
        return 2 * self.cell / l


class Ground:
    """A scene's terrain: heights under world points and its props (trees, rocks, buildings)."""

    def __init__(self, terrain_object):
        c = next(c for c in terrain_object["components"] if c["type"] == "Terrain")
        self.theme = c.get("theme", "sea")
        self.size = float(c.get("size", 2000))
        self.seed = int(c.get("seed", 1))
        self.origin = terrain_object.get("position", [0, 0, 0])
        self.map = HeightMap(self.theme, int(c.get("resolution", 129)), self.size, self.seed,
                             float(c.get("heightScale", 1)))
        self.props = self._props(int(c.get("props", 0)))

    def height(self, x, z):
        return self.map.sample(x - self.origin[0], z - self.origin[2]) + self.origin[1]

    def slope_ok(self, x, z, least=0.93):
        lx, lz = x - self.origin[0], z - self.origin[2]
        return self.map.normal_y(int(lx / self.map.cell), int(lz / self.map.cell)) >= least

    def _props(self, count):
        """(model, world x, world z) of each prop, as Terrain::placeProps lays them out."""
        k = [(self.seed * 7919 + 1) & M32]

        def rnd():
            k[0] = (k[0] * 1664525 + 1013904223) & M32
            return f32(((k[0] >> 8) & 0xFFFF) / 65535.0)

        m = self.map
        size = m.size_
        half = size * 0.5
        placed = []
        tries = 0
        while tries < count * 30 and len(placed) < count:
            tries += 1
            x, z = rnd() * size, rnd() * size
            rnd()  # scale
            if self.theme == "city":
                cx = math.floor((x - half) / 120.0) * 120.0 + 16 + 52
                cz = math.floor((z - half) / 120.0) * 120.0 + 16 + 52
                ox = (-1.0 if rnd() < 0.5 else 1.0) * 24
                oz = (-1.0 if rnd() < 0.5 else 1.0) * 24
                x, z = cx + ox + half, cz + oz + half
                if x < 0 or z < 0 or x > size or z > size:
                    continue
                r = rnd()
                model = "building" if r < 0.4 else "building_tall" if r < 0.75 else "building_wide"
            else:
                h = m.sample(x, z)
                if m.normal_y(int(x / m.cell), int(z / m.cell)) < 0.85:
                    continue
                r = rnd()
                if self.theme == "sea":
                    if h < 4 or h > 35:
                        continue
                    model = "palm_tree" if r < 0.75 else "rock"
                elif self.theme == "night":
                    if h < 3:
                        continue
                    model = "tree" if r < 0.5 else "rock"
                elif self.theme == "desert":
                    model = "rock" if r < 0.6 else "cactus"
                elif self.theme == "snow":
                    model = "pine_tree" if r < 0.75 else "rock"
                else:
                    continue
            if any(math.hypot(px - x, pz - z) < 6 for (_, px, pz) in placed):
                continue
            placed.append((model, x, z))
            if self.theme != "city":
                rnd()  # rotation
        return [(mdl, px + self.origin[0], pz + self.origin[2]) for (mdl, px, pz) in placed]
