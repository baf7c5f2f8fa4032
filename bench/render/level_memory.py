#!/usr/bin/env python3
"""Peak memory of a level, split into ours and the GL driver's.

Runs the game twice on the same level for the same frames: headless (no GL at all: everything resident is
ours) and windowed under Xvfb (ours plus the driver's). Prints both peaks (/usr/bin/time's maximum
resident size) and, for the windowed run, where its resident memory sits at its largest sample (by mapping
in /proc/PID/smaps: the driver's libraries and the X shared-memory frame buffers, our heap, and the rest).

    bench/render/level_memory.py [--binary build/dev/rotorstorm] [--scene Sea] [--frames 600] [--heaptrack]

"ours" = the headless peak; "driver's" = the windowed peak minus it. The heap line of the windowed run holds
both: the driver's copies of our textures and buffers, its shader compiler's memory, and our own data.
With --heaptrack (when heaptrack is installed) a third run, windowed under heaptrack, splits the heap at its
peak: an allocation is the driver's (or the window system's) when the call below our innermost frame goes
into a library without symbols (Mesa, LLVM, X), else ours; the largest of each side are listed.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

DRIVER_MAPPINGS = ("libLLVM", "swrast_dri", "libgallium", "libGLX_mesa", "libglapi", "libGL.so", "libGLdispatch",
                   "libEGL", "mesa_shader_cache", "/SYSV", "libdrm", "libxcb", "libX11")


OUR_BINARY = ""


def peak_kb(stderr_text):
    for line in reversed(stderr_text.splitlines()):
        m = re.match(r"^peak_kb=(\d+)$", line.strip())
        if m:
            return int(m.group(1))
    return None


def smaps(pid):
    rss = collections.Counter()
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    parts = line.split()
                    name = parts[5] if len(parts) > 5 else "[anon]"
                elif line.startswith("Rss:"):
                    rss[name] += int(line.split()[1])
    except OSError:
        return None
    return rss


def category(mapping):
    if any(d in mapping for d in DRIVER_MAPPINGS):
        return "driver libraries and frame buffers"
    if mapping == "[heap]":
        return "heap (ours and the driver's)"
    if mapping in ("[anon]", "[stack]"):
        return "anonymous maps (ours and the driver's)"
    if mapping == OUR_BINARY:
        return "our program"
    return "other libraries"


def run(cmd, env):
    with tempfile.NamedTemporaryFile("r") as timing:
        p = subprocess.run(["/usr/bin/time", "-o", timing.name, "-f", "peak_kb=%M"] + cmd, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return peak_kb(timing.read()), p.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/dev/rotorstorm")
    ap.add_argument("--scene", default="Sea")
    ap.add_argument("--frames", type=int, default=600)
    ap.add_argument("--heaptrack", action="store_true")
    a = ap.parse_args()
    global OUR_BINARY
    OUR_BINARY = os.path.realpath(a.binary)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    game = [a.binary, "--scene", a.scene, "--frames", str(a.frames)]

    headless, rc = run(game + ["--headless"], env)
    if headless is None or rc != 0:
        sys.exit("the headless run failed")
    # The game runs under /usr/bin/time inside Xvfb's session, so the peak is the game's alone.
    with tempfile.NamedTemporaryFile("r") as timing:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/usr/bin/time", "-o", timing.name, "-f",
               "peak_kb=%M"] + game
        p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        best = None
        while p.poll() is None:
            for pid in game_pids(os.path.realpath(a.binary)):
                s = smaps(pid)
                if s and (best is None or sum(s.values()) > sum(best.values())):
                    best = s
            time.sleep(0.25)
        windowed = peak_kb(timing.read())
    if windowed is None or p.returncode != 0:
        sys.exit("the windowed run failed")

    mb = lambda kb: kb / 1024.0
    print(f"level {a.scene!r}, {a.frames} frames")
    print(f"peak windowed (Xvfb)  {mb(windowed):7.1f} MB")
    print(f"peak headless (ours)  {mb(headless):7.1f} MB")
    print(f"driver's (difference) {mb(windowed - headless):7.1f} MB")
    if best:
        by = collections.Counter()
        for name, kb in best.items():
            by[category(name)] += kb
        print(f"windowed, largest sample {mb(sum(best.values())):.1f} MB resident:")
        for cat, kb in by.most_common():
            print(f"  {mb(kb):7.1f} MB  {cat}")
    if a.heaptrack:
        heap_split(game, env)


def heap_split(game, env):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "run")
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "heaptrack", "-o", out] + game, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = [os.path.join(d, f) for f in os.listdir(d) if f.startswith("run")]
        if not data:
            print("heaptrack gave no data")
            return
        flame = os.path.join(d, "peak.txt")
        subprocess.run(["heaptrack_print", "-f", data[0], "-F", flame, "--flamegraph-cost-type", "peak"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sides = {"ours": collections.Counter(), "driver's": collections.Counter()}
        with open(flame) as f:
            for line in f:
                stack, _, n = line.rstrip().rpartition(" ")
                frames = stack.split(";")
                ours = [i for i, fr in enumerate(frames) if re.search(r"\b(engine|game|app)::", fr)]
                if not ours:
                    sides["ours"]["(before our code runs)"] += int(n)
                    continue
                i = ours[-1]
                # Past our own inlined helpers and the standard library's templates (named by their file).
                j = i + 1
                while j < len(frames) and re.search(r"\.(cpp|h|tcc)\)$|^[\w:<>~]+ \(\w+\)$", frames[j]):
                    j += 1
                below = frames[j] if j < len(frames) else ""
                side = "driver's" if below.startswith("0x") else "ours"
                where = re.sub(r"\(.*", "", frames[i]).strip()
                sides[side][where] += int(n)
    print("windowed heap at its peak (heaptrack):")
    for side, by in sides.items():
        print(f"  {side:9} {sum(by.values()) / 1e6:6.1f} MB")
        for where, n in by.most_common(8):
            print(f"      {n / 1e6:6.2f} MB  {where}")


def game_pids(binary):
    pids = []
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{d}/exe")
            ppid = int(open(f"/proc/{d}/stat").read().rsplit(")", 1)[1].split()[1])
            parent = os.readlink(f"/proc/{ppid}/exe")
        except (OSError, ValueError, IndexError):
            continue
        # Ours only: a game started by the /usr/bin/time of this script's own xvfb-run session.
        if exe == binary and parent == "/usr/bin/time" \
                and is_descendant(ppid, os.getpid()):
            pids.append(int(d))
    return pids


def is_descendant(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            pid = int(open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


if __name__ == "__main__":
    main()
