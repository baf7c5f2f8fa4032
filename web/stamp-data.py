#!/usr/bin/env python3
"""Writes rotorstorm.data.json beside rotorstorm.data: its size and FNV-1a (32-bit) checksum, which the
page checks before it starts the game, so that a cut-off or damaged download is refused with a message
instead of starting a game on broken content."""
import json
import os
import sys


def fnv1a32(data: bytes) -> int:
    h = 0x811C9DC5
    for b in data:
        h ^= b
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def main() -> int:
    folder = sys.argv[1]
    path = os.path.join(folder, "rotorstorm.data")
    with open(path, "rb") as f:
        data = f.read()
    stamp = {"size": len(data), "fnv1a": fnv1a32(data)}
    out = path + ".json"
    text = json.dumps(stamp) + "\n"
    if not os.path.exists(out) or open(out).read() != text:
        with open(out, "w") as f:
            f.write(text)
    else:
        os.utime(out)  # newer than the data, so the build does not redo it
    return 0


if __name__ == "__main__":
    sys.exit(main())
