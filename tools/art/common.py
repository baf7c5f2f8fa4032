# Shared by the model scripts in tools/art/: builds a model in Blender from parts placed in the game's
# space (x right, y up, z forward, metres; rotations in the game's Euler degrees, roll then pitch then
# yaw) and exports it as content/models/<name>.glb. Each part is a mesh object with Blender's own
# modifiers (a bevel, a mirror across x = 0 for paired parts, smooth shading that keeps sharp edges) and
# vertex colours darkened low down and underneath, standing in for baked ambient occlusion.
#
#   blender -b --factory-startup -P tools/art/truck.py [-- OUTPUT_FOLDER]
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

# Game space to Blender's (z up, the model's front at -y): a mirror, so faces are turned after it.
TO_BLENDER = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def to_blender(p):
    return Vector((-p[0], -p[2], p[1]))


def linear(c):
    """A display colour (as the game draws it) to the linear value glTF stores."""
    def one(v):
        v = max(0.0, min(1.0, v))
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return (one(c[0]), one(c[1]), one(c[2]), 1.0)


def game_rotation(deg):
    """The game's Euler angles (pitch about x, yaw about y, roll about z): yaw * pitch * roll."""
    p, y, r = (math.radians(a) for a in deg)
    return Matrix.Rotation(y, 4, 'Y') @ Matrix.Rotation(p, 4, 'X') @ Matrix.Rotation(r, 4, 'Z')


def trs(pos, scale, rot):
    s = Matrix.Diagonal((scale[0], scale[1], scale[2], 1))
    return Matrix.Translation(Vector(pos)) @ game_rotation(rot) @ s


class Model:
    def __init__(self, name, height=None):
        self.name = name
        self.height = height
        bpy.ops.wm.read_factory_settings(use_empty=True)
        self.scene = bpy.context.scene
        self.count = 0

    # Moving parts: an empty at the pivot, which the game turns ("MainRotor", "Barrel"...).
    def part(self, name, pos, parent=None, spin=None):
        ob = bpy.data.objects.new(name, None)
        self.scene.collection.objects.link(ob)
        ob.parent = parent
        ob.location = to_blender(pos)
        ob["part"] = 1
        if spin:
            axis, speed = spin
            ob["spin_axis"] = list(axis)
            ob["spin_speed"] = float(speed)
        return ob

    def _unit(self, bm, shape, segments):
        """A unit primitive in the game's orientation (axis along y), centred on the origin."""
        if shape in ("box", "wedge"):
            bmesh.ops.create_cube(bm, size=1.0)
            if shape == "wedge":
                # The top front edge drops to the bottom: the top slopes down towards +z.
                for v in bm.verts:
                    if v.co.z > 0 and v.co.y < 0:  # Blender: up is z, front is -y
                        v.co.z = -0.5
                bmesh.ops.remove_doubles(bm, verts=bm.verts[:], dist=1e-5)
            return Matrix.Identity(4) if shape == "box" else Matrix.Identity(4)
        if shape in ("cylinder", "cone", "tube"):
            r2 = 0.0 if shape == "cone" else 0.5
            bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=0.5,
                                  radius2=r2, depth=1.0)
        elif shape == "sphere":
            bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=max(6, segments // 2), radius=0.5)
        else:
            raise ValueError("unknown shape " + shape)
        return Matrix.Identity(4)

    def add(self, shape, pos, scale, colour, rot=(0, 0, 0), parent=None, mirror=False, bevel=None,
            segments=16, smooth=None, taper=None, bevel_segments=2):
        """A part of `shape` (box, wedge, cylinder, cone, sphere: unit size, centred; cylinders and cones
        along y) scaled, turned and placed in the frame of `parent` (the model when None). `taper`
        (x, y) scales the +z end of a box or the top of a cylinder. `mirror` adds the same part mirrored
        across x = 0. Small models on screen many times over take `bevel_segments=1` or `bevel=0`."""
        bm = bmesh.new()
        self._unit(bm, shape, segments)
        # bmesh primitives are made in Blender's frame: bring them into the game's unit frame first.
        to_game = TO_BLENDER.inverted()
        bmesh.ops.transform(bm, matrix=to_game, verts=bm.verts[:])
        if taper:
            for v in bm.verts:
                if shape in ("box", "wedge") and v.co.z > 0:
                    v.co.x *= taper[0]
                    v.co.y *= taper[1]
                elif shape in ("cylinder", "cone") and v.co.y > 0:
                    v.co.x *= taper[0]
                    v.co.z *= taper[1]
        game = trs(pos, scale, rot)
        bmesh.ops.transform(bm, matrix=TO_BLENDER @ game, verts=bm.verts[:])
        # Two mirrors (to the game's frame and back) and the scale's sign decide the faces' way.
        if (game.to_3x3().determinant() < 0):
            bmesh.ops.reverse_faces(bm, faces=bm.faces[:])
        bm.normal_update()
        ob, me = self._object(bm, shape, colour, parent)
        small = min(abs(s) for s in scale)
        # Spheres have no edges to catch the light; every other shape gets a small bevel by default.
        width = bevel if bevel is not None else (0 if shape == "sphere" else min(0.08, small * 0.18))
        if width > 0:
            self._bevel(ob, width, bevel_segments, angle=40)
        if mirror:
            self._mirror(ob)
        self._smooth(me, smooth if smooth is not None else (60 if shape in ("cylinder", "cone", "sphere") else 32))
        return ob

    def _object(self, bm, kind, colour, parent):
        """A mesh object made from `bm` (freed), vertex-coloured, in the frame of `parent`."""
        self.count += 1
        me = bpy.data.meshes.new("%s_%d" % (self.name, self.count))
        painted = self._painted(bm, colour, parent) if callable(colour) else None
        bm.to_mesh(me)
        bm.free()
        ob = bpy.data.objects.new("%s_%s_%d" % (self.name, kind, self.count), me)
        self.scene.collection.objects.link(ob)
        ob.parent = parent
        if painted:
            attr = me.color_attributes.new("Col", 'FLOAT_COLOR', 'POINT')
            for i, c in enumerate(painted):
                attr.data[i].color = c
        else:
            self._colour(me, colour, parent)
        return ob, me

    @staticmethod
    def _bevel(ob, width, segments, angle=None):
        b = ob.modifiers.new("bevel", 'BEVEL')
        b.width = width
        b.segments = segments
        b.limit_method = 'ANGLE'
        if angle is not None:
            b.angle_limit = math.radians(angle)
        b.harden_normals = False

    @staticmethod
    def _mirror(ob):
        """The same part mirrored across the model's x = 0 (the object sits at its parent's origin)."""
        m = ob.modifiers.new("mirror", 'MIRROR')
        m.use_axis[0] = True
        m.use_bisect_axis[0] = False
        m.use_clip = False

    @staticmethod
    def _smooth(me, degrees):
        """Smooth shading that keeps the edges sharper than `degrees`."""
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(degrees)
        for p in me.polygons:
            p.use_smooth = True

    def _colour(self, me, colour, parent):
        """Vertex colours: the part's colour, darker low down and on faces turned to the ground."""
        attr = me.color_attributes.new("Col", 'FLOAT_COLOR', 'CORNER')
        base = linear(colour)
        lift = self._lift(parent)
        h = min(self.height or 3.0, 4.0)
        for poly in me.polygons:
            down = max(0.0, -poly.normal.z)
            for li in poly.loop_indices:
                z = me.vertices[me.loops[li].vertex_index].co.z + lift
                k = (0.7 + 0.3 * max(0.0, min(1.0, z / h))) * (1.0 - 0.3 * down)
                attr.data[li].color = (base[0] * k, base[1] * k, base[2] * k, 1.0)

    @staticmethod
    def _lift(parent):
        """The height of `parent`'s pivot in the model's frame (the parts above add their pivots)."""
        lift = 0.0
        p = parent
        while p is not None:
            lift += p.location.z
            p = p.parent
        return lift

    def _painted(self, bm, paint, parent):
        """A mesh whose faces take their colour from `paint(centre, normal)` (game space): the mesh is
        cut where the colour changes, and each vertex carries its colour, darkened low down and under
        overhangs like the other parts. (Blender's exporter reads per-corner colours by vertex, so a
        mesh of several colours keeps them on its vertices.)"""
        lift = self._lift(parent)
        colours = {}
        for f in bm.faces:
            c, n = f.calc_center_median(), f.normal
            colours[f] = linear(paint((-c.x, c.z + lift, -c.y), (-n.x, n.z, -n.y)))
        seams = [e for e in bm.edges if len(e.link_faces) == 2
                 and colours[e.link_faces[0]] != colours[e.link_faces[1]]]
        bmesh.ops.split_edges(bm, edges=seams)
        h = min(self.height or 3.0, 4.0)
        rows = []
        for v in bm.verts:
            faces = list(v.link_faces)
            base = colours[faces[0]]
            down = sum(max(0.0, -f.normal.z) for f in faces) / len(faces)
            k = (0.7 + 0.3 * max(0.0, min(1.0, (v.co.z + lift) / h))) * (1.0 - 0.3 * down)
            rows.append((base[0] * k, base[1] * k, base[2] * k, 1.0))
        return rows

    def boulder(self, pos, size, colour, rot=(0, 0, 0), parent=None, seed=0, strength=0.35, subdivisions=2):
        """A weathered stone: an icosphere of `size`, pushed in and out by Blender's cloud noise
        (a Displace modifier) and shaded with facets kept. Also a tree's clump of leaves."""
        bm = bmesh.new()
        bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=0.5)
        game = trs(pos, size, rot)
        bmesh.ops.transform(bm, matrix=TO_BLENDER @ game, verts=bm.verts[:])
        bm.normal_update()
        ob, me = self._object(bm, "rock", colour, parent)
        tex = bpy.data.textures.new("%s_noise_%d" % (self.name, self.count), 'CLOUDS')
        tex.noise_scale = 0.6
        tex.noise_depth = 2
        d = ob.modifiers.new("displace", 'DISPLACE')
        d.texture = tex
        d.texture_coords = 'GLOBAL'
        d.strength = strength * min(size)
        d.mid_level = 0.5
        ob.location = (0, 0, 0)
        # Offsets the noise per stone.
        tex.noise_basis = 'BLENDER_ORIGINAL'
        tex.intensity = 1.0 + 0.05 * seed
        self._smooth(me, 38)
        return ob

    def prism(self, outline, y0, y1, colour, parent=None, mirror=False, bevel=0.04):
        """A flat plate: the polygon `outline` [(x, z), ...] (anticlockwise seen from above) from height
        y0 to y1, for wings, fins and blades."""
        bm = bmesh.new()
        bottom = [bm.verts.new(to_blender((x, y0, z))) for x, z in outline]
        top = [bm.verts.new(to_blender((x, y1, z))) for x, z in outline]
        n = len(outline)
        bm.faces.new(top)
        bm.faces.new(list(reversed(bottom)))
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new((bottom[i], bottom[j], top[j], top[i]))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
        ob, me = self._object(bm, "plate", colour, parent)
        if bevel > 0:
            self._bevel(ob, bevel, 1)
        if mirror:
            self._mirror(ob)
        self._smooth(me, 30)
        return ob

    def loft(self, sections, colour, parent=None, smooth=35, close_start=True, close_end=True):
        """A hull: cross-sections [(z, [(x, y), ...]), ...] from the stern forwards, each the right half
        from the keel (x = 0) round to the deck's edge; the left half is its mirror, and the deck closes
        each ring. The ends are capped (a transom astern, a narrow stem at the bow)."""
        bm = bmesh.new()
        rings = []
        for z, half in sections:
            ring = list(half) + [(-x, y) for x, y in reversed(half) if x > 0]
            # The keel point (x = 0) is shared by both halves; the ring runs keel, right, deck, left.
            rings.append([bm.verts.new(to_blender((x, y, z))) for x, y in ring])
        for a, b in zip(rings, rings[1:]):
            n = len(a)
            if len(b) != n:
                raise ValueError("loft sections need the same number of points")
            for i in range(n):
                j = (i + 1) % n
                bm.faces.new((a[i], a[j], b[j], b[i]))
        if close_start:
            bm.faces.new(list(reversed(rings[0])))
        if close_end:
            bm.faces.new(rings[-1])
        bmesh.ops.remove_doubles(bm, verts=bm.verts[:], dist=1e-4)
        bmesh.ops.dissolve_degenerate(bm, dist=1e-4, edges=bm.edges[:])
        bmesh.ops.triangulate(bm, faces=[f for f in bm.faces if len(f.verts) > 4])
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
        bm.normal_update()
        ob, me = self._object(bm, "hull", colour, parent)
        self._smooth(me, smooth)
        return ob

    def export(self):
        out = os.path.join(REPO, "content", "models")
        if "--" in sys.argv:
            args = sys.argv[sys.argv.index("--") + 1:]
            if args:
                out = args[0]
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, self.name + ".glb")
        bpy.ops.export_scene.gltf(filepath=path, export_format='GLB', export_apply=True, export_extras=True,
                                  export_colors=True, export_materials='NONE', export_texcoords=False,
                                  export_normals=True, export_yup=True, export_cameras=False,
                                  export_lights=False, use_selection=False)
        print("art: wrote " + path)
