#!/usr/bin/env python3
"""The longest frames and the peak memory of whole headless play-throughs.

Plays each script as tests/e2e/run-script does (fresh data dir, --seed 1,
--headless) but with --frame-stats, so every frame is drawn on the 1280x720
surface and its wall time recorded; the process runs under /usr/bin/time -v
for its peak RSS. A second, plain run (no per-frame drawing, as ctest plays
them) gives the peak RSS of the scripts as they are tested.

usage: tools/perf/playthrough.py BUILD_DIR [SCRIPT...]
"""
import os, re, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LONG = ["clinic_chain.txt", "chain_checkup.txt", "farm_chain.txt"]


def chain_of(script):
    with open(script) as f:
        m = re.match(r"# chain: *([a-z]*)", f.readline())
    return m.group(1) if m and m.group(1) else "clinic"


def run(binary, script, stats):
    with tempfile.TemporaryDirectory(prefix="tinyvet-perf-") as data:
        cmd = ["/usr/bin/time", "-v", binary, chain_of(script), "--headless", "--seed", "1",
               "--data-dir", data, "--script", script]
        if stats:
            cmd += ["--frame-stats", stats]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        p = subprocess.run(cmd, cwd=data, env=env, capture_output=True, text=True)
        rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
        wall = re.search(r"Elapsed \(wall clock\) time.*: (\S+)", p.stderr)
        return p.returncode, int(rss.group(1)) if rss else -1, wall.group(1) if wall else "?"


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
    scripts = sys.argv[2:] or [os.path.join(ROOT, "tests", "e2e", s) for s in LONG]
    for script in scripts:
        name = os.path.basename(script)
        fd, stats = tempfile.mkstemp(prefix="tinyvet-frames-", suffix=".csv")
        os.close(fd)
        rc, rss, wall = run(binary, os.path.abspath(script), stats)
        rows = read_stats(stats)
        frames = [r for r in rows if r[0] >= 0]
        opens = [r for r in rows if r[0] < 0]
        ms = sorted(r[2] for r in frames)
        print(f"== {name}: exit {rc}, {len(frames)} frames drawn, wall {wall}, peak RSS {rss / 1024:.1f} MB")
        if ms:
            pct = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))]
            print(f"   frame ms: median {pct(0.5):.2f}  p99 {pct(0.99):.2f}  max {ms[-1]:.2f}  "
                  f"over 16 ms: {sum(1 for m in ms if m > 16)}")
        for f, scene, m, r in sorted(frames, key=lambda r: -r[2])[:8]:
            print(f"   frame {f:6d}  {m:7.2f} ms  {r:3d} rasterisations  {scene}")
        for f, scene, m, r in sorted(opens, key=lambda r: -r[2])[:3]:
            print(f"   opened outside a frame: {m:7.2f} ms  {scene}")
        per_scene = {}
        for f, scene, m, r in frames:
            s = per_scene.setdefault(scene, [0, 0.0, 0.0, 0, 0])
            s[0] += 1; s[1] += m; s[2] = max(s[2], m); s[3] += r; s[4] += m > 16
        print("   per scene (frames, mean ms, max ms, rasterisations, frames over 16 ms):")
        for scene, (n, tot, mx, r, over) in sorted(per_scene.items(), key=lambda kv: -kv[1][2]):
            print(f"     {scene:40s} {n:6d} {tot / n:7.2f} {mx:7.2f} {r:6d} {over:6d}")
        os.unlink(stats)
        rc2, rss2, wall2 = run(binary, os.path.abspath(script), None)
        print(f"   plain run (as ctest plays it): exit {rc2}, wall {wall2}, peak RSS {rss2 / 1024:.1f} MB")


if __name__ == "__main__":
    main()
