#!/usr/bin/env python3
"""The game's own memory in an SDL window, with the sound bank synthesised.

Plays each script in a window (run it under xvfb-run without a display) with
SDL_AUDIODRIVER=dummy, so SDL_mixer opens a device and the music and sounds
are made, and samples /proc/PID/status every 10 ms. RssAnon is the resident
anonymous memory: the heap, anonymous mappings (the game's pixels and
samples, thread stacks, the GL driver's own buffers) - not the pages of
mapped files, so llvmpipe's and every other shared library's code is left
out. VmHWM (peak RSS, files included) is printed beside it.

usage: xvfb-run -a -s "-screen 0 1280x720x24" tools/perf/windowmem.py BUILD_DIR [SCRIPT...]
"""
import os, re, subprocess, sys, tempfile, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LONG = ["clinic_chain.txt", "farm_chain.txt"]


def chain_of(script):
    with open(script) as f:
        m = re.match(r"# chain: *([a-z]*)", f.readline())
    return m.group(1) if m and m.group(1) else "clinic"


def status(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            text = f.read()
    except OSError:
        return None
    a = re.search(r"^RssAnon:\s+(\d+)", text, re.M)
    h = re.search(r"^VmHWM:\s+(\d+)", text, re.M)
    return (int(a.group(1)), int(h.group(1))) if a and h else None  # None once it has exited


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.join(os.path.abspath(sys.argv[1]), "app", "tinyvet")
    scripts = sys.argv[2:] or [os.path.join(ROOT, "tests", "e2e", s) for s in LONG]
    for script in scripts:
        with tempfile.TemporaryDirectory(prefix="tinyvet-perf-") as data:
            env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
            cmd = [binary, chain_of(script), "--seed", "1", "--data-dir", data,
                   "--script", os.path.abspath(script)]
            t0 = time.monotonic()
            p = subprocess.Popen(cmd, cwd=data, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            anon = hwm = 0
            while p.poll() is None:
                s = status(p.pid)
                if s:
                    anon, hwm = max(anon, s[0]), max(hwm, s[1])
                time.sleep(0.01)
            out = p.stdout.read()
            audio = next((l for l in out.splitlines() if "audio:" in l), "no audio line")
            print(f"== {os.path.basename(script)}: exit {p.returncode}, {time.monotonic() - t0:.1f} s, "
                  f"peak RssAnon {anon / 1024:.1f} MB, VmHWM {hwm / 1024:.1f} MB  ({audio.strip()})")


if __name__ == "__main__":
    main()
