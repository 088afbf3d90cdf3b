#!/usr/bin/env python3
"""Cold start to the first presented frame, median of several runs.

The launcher reads CLOCK_MONOTONIC just before it starts tinyvet; tinyvet,
given --frame-stats, records CLOCK_MONOTONIC when its first frame has been
drawn and presented. The difference covers exec, dynamic linking, reading and
checking the content, synthesising the sound bank, opening the first scene
and its first frame. In a window the first frame presented is the first
scene's background colour, shown as soon as the window is open (the scene is
opened after it); headless it is the scene's first frame, which is also its
background while its sprites are on their way. The run ends after one frame
of game time. The 1-minute
load average at the start and the end is printed with the figures.

usage: tools/perf/coldstart.py BUILD_DIR [--window] [--returning] [--runs N]
  --window     open the SDL window (run it under xvfb-run without a display)
  --returning  a child who has played before: the grown-ups' questions are
               answered and the starter coins given, so the menu opens bare
               (the default is a first launch, with the consent question up)
"""
import os, re, statistics, subprocess, sys, tempfile, time


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    binary = os.path.join(os.path.abspath(args[0]), "app", "tinyvet")
    window = "--window" in args
    returning = "--returning" in args
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 11
    results = []
    load0 = os.getloadavg()[0]
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="tinyvet-start-") as data:
            stats = os.path.join(data, "frames.csv")
            if returning:
                keys = ["AdsPopUp=1", "ConsentSet=1", "StartPolicy=1", "StarterCoinGiven=1", "CurrentCoinAmount=100"]
                subprocess.run([binary, "prefs", "--data-dir", data] + [a for k in keys for a in ("--set", k)],
                               check=True, capture_output=True)
            cmd = [binary, "clinic", "--seed", "1", "--data-dir", data, "--max-seconds", "0.016",
                   "--frame-stats", stats]
            if not window:
                cmd.insert(2, "--headless")
            env = dict(os.environ, SDL_AUDIODRIVER="dummy")
            t0 = time.monotonic_ns()
            p = subprocess.run(cmd, env=env, capture_output=True, text=True)
            t_exit = time.monotonic_ns()
            if p.returncode != 0:
                sys.exit(f"tinyvet failed ({p.returncode}): {p.stderr}")
            with open(stats) as f:
                head = f.readline()
            start = int(re.search(r"start_ns=(\d+)", head).group(1))
            first = int(re.search(r"first_present_ns=(\d+)", head).group(1))
            results.append(((first - t0) / 1e6, (start - t0) / 1e6, (t_exit - t0) / 1e6))
    firsts = sorted(r[0] for r in results)
    print(f"{'window' if window else 'headless'}, {'returning child' if returning else 'first launch'}: {runs} runs, "
          f"load average {load0:.1f} at the start, {os.getloadavg()[0]:.1f} at the end")
    print(f"  launch -> first presented frame: median {statistics.median(firsts):.1f} ms  "
          f"min {firsts[0]:.1f}  max {firsts[-1]:.1f}")
    print(f"  launch -> main() (exec, dynamic linking): median {statistics.median(r[1] for r in results):.1f} ms")
    print(f"  launch -> process exit: median {statistics.median(r[2] for r in results):.1f} ms")


if __name__ == "__main__":
    main()
