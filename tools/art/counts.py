#!/usr/bin/env python3
"""Prints each glTF model's vertex and triangle counts ("name vertices triangles"), one a line.

    tools/art/counts.py content/models/*.glb
"""
import json
import struct
import sys


def counts(path):
    data = open(path, "rb").read()
    if data[:4] != b"glTF":
        raise SystemExit(path + ": not a binary glTF file")
    length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + length])
    vertices = triangles = 0
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            vertices += doc["accessors"][prim["attributes"]["POSITION"]]["count"]
            if "indices" in prim:
                triangles += doc["accessors"][prim["indices"]]["count"] // 3
    return vertices, triangles


for p in sys.argv[1:]:
    name = p.rsplit("/", 1)[-1].rsplit(".", 1)[0]
    v, t = counts(p)
    print("%s %d %d" % (name, v, t))
