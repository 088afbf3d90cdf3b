#!/usr/bin/env python3
"""The longest frames and the peak memory of whole headless play-throughs.

Plays each script as tests/e2e/run-script does (fresh data dir, --seed 1,
--headless) but with --frame-stats, so every frame is drawn on the 1280x720
surface and its wall time recorded; the process runs under /usr/bin/time -v
for its peak RSS; the 1-minute load average is printed as each run starts
and ends (wall-clock figures mean little without it). A second, plain run (no per-frame drawing, as ctest plays
them) gives the peak RSS of the scripts as they are tested.

With --window each script is played instead in an SDL window, the way a
player's machine draws it: under xvfb-run (a 1280x720x24 screen) with SDL's
OpenGL renderer (SDL_RENDER_DRIVER=opengl) and vsync off (SDL_RENDER_VSYNC=0)
so that a frame's time is its own work, not the wait for the display; the
dummy audio driver opens a device, so the sound bank is synthesised as in
play. Every frame is still 1/60 s of game time and recorded the same way; the
renderer SDL used is read back from the game's log. The peak RSS printed then
counts the GL driver's shared libraries too (see windowmem.py for the game's
own memory), and no plain run is made.

usage: tools/perf/playthrough.py BUILD_DIR [--window] [SCRIPT...]
"""
import os, re, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LONG = ["clinic_chain.txt", "chain_checkup.txt", "farm_chain.txt"]


def chain_of(script):
    with open(script) as f:
        m = re.match(r"# chain: *([a-z]*)", f.readline())
    return m.group(1) if m and m.group(1) else "clinic"


def run(binary, script, stats, window=False):
    with tempfile.TemporaryDirectory(prefix="tinyvet-perf-") as data:
        cmd = ["/usr/bin/time", "-v", binary, chain_of(script), "--seed", "1",
               "--data-dir", data, "--script", script]
        if not window:
            cmd.insert(4, "--headless")
        if stats:
            cmd += ["--frame-stats", stats]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if window:
            env.update(SDL_RENDER_DRIVER="opengl", SDL_RENDER_VSYNC="0")
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + cmd
        p = subprocess.run(cmd, cwd=data, env=env, capture_output=True, text=True)
        rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
        wall = re.search(r"Elapsed \(wall clock\) time.*: (\S+)", p.stderr)
        renderer = "?"
        try:
            with open(os.path.join(data, "tinyvet.log")) as log:
                m = re.search(r"drawing with SDL's (\S+) renderer", log.read())
                renderer = m.group(1) if m else "? (not logged)"
        except OSError:
            pass
        return p.returncode, int(rss.group(1)) if rss else -1, wall.group(1) if wall else "?", renderer


def read_stats(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("frame,"):
                continue
            parts = line.rstrip("\n").split(",")
            rows.append((int(parts[0]), ",".join(parts[1:-2]), float(parts[-2]), int(parts[-1])))
    return rows


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.join(os.path.abspath(sys.argv[1]), "app", "tinyvet")
    rest = sys.argv[2:]
    window = "--window" in rest
    rest = [a for a in rest if a != "--window"]
    scripts = rest or [os.path.join(ROOT, "tests", "e2e", s) for s in LONG]
    for script in scripts:
        name = os.path.basename(script)
        fd, stats = tempfile.mkstemp(prefix="tinyvet-frames-", suffix=".csv")
        os.close(fd)
        load0 = os.getloadavg()[0]
        rc, rss, wall, renderer = run(binary, os.path.abspath(script), stats, window)
        load1 = os.getloadavg()[0]
        rows = read_stats(stats)
        frames = [r for r in rows if r[0] >= 0]
        opens = [r for r in rows if r[0] < 0]
        ms = sorted(r[2] for r in frames)
        where = f"window, {renderer} renderer, " if window else ""
        print(f"== {name}: exit {rc}, {where}{len(frames)} frames drawn, wall {wall}, peak RSS {rss / 1024:.1f} MB, "
              f"load average {load0:.1f} at the start, {load1:.1f} at the end")
        if ms:
            pct = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))]
            print(f"   frame ms: median {pct(0.5):.2f}  p99 {pct(0.99):.2f}  max {ms[-1]:.2f}  "
                  f"over 16.7 ms: {sum(1 for m in ms if m > 16.7)}")
        for f, scene, m, r in sorted(frames, key=lambda r: -r[2])[:8]:
            print(f"   frame {f:6d}  {m:7.2f} ms  {r:3d} rasterisations  {scene}")
        for f, scene, m, r in sorted(opens, key=lambda r: -r[2])[:3]:
            print(f"   opened outside a frame: {m:7.2f} ms  {scene}")
        per_scene = {}
        for f, scene, m, r in frames:
            s = per_scene.setdefault(scene, [0, 0.0, 0.0, 0, 0])
            s[0] += 1; s[1] += m; s[2] = max(s[2], m); s[3] += r; s[4] += m > 16.7
        print("   per scene (frames, mean ms, max ms, rasterisations, frames over 16.7 ms):")
        for scene, (n, tot, mx, r, over) in sorted(per_scene.items(), key=lambda kv: -kv[1][2]):
            print(f"     {scene:40s} {n:6d} {tot / n:7.2f} {mx:7.2f} {r:6d} {over:6d}")
        os.unlink(stats)
        if window:
            continue
        rc2, rss2, wall2, _ = run(binary, os.path.abspath(script), None)
        print(f"   plain run (as ctest plays it): exit {rc2}, wall {wall2}, peak RSS {rss2 / 1024:.1f} MB")


if __name__ == "__main__":
    main()
