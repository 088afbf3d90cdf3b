#!/usr/bin/env python3
"""The game's own memory in an SDL window, with the sound bank synthesised.

Plays each script in a window (run it under xvfb-run without a display) with
SDL_AUDIODRIVER=dummy, so SDL_mixer opens a device and the music and sounds
are made, and samples /proc/PID/status every 10 ms. RssAnon is the resident
anonymous memory: the heap, anonymous mappings (the game's pixels and
samples, thread stacks, the GL driver's own buffers) - not the pages of
mapped files, so llvmpipe's and every other shared library's code is left
out. VmHWM (peak RSS, files included) is printed beside it.

With --menu SECONDS no script is played: the game opens on its first scene
(the clinic's menu, its music playing) and quits after SECONDS of game time
(--max-seconds), which is the start-up as a child sees it, the sound bank
being made meanwhile. "1 s before the end" is RssAnon a second before the game
quit (before its teardown frees anything): what it keeps once the start-up's
transients are gone. CPU is the game's user + system time (all its threads,
the sound worker and the audio callback included) up to the last sample.

usage: xvfb-run -a -s "-screen 0 1280x720x24" tools/perf/windowmem.py BUILD_DIR [SCRIPT...]
       xvfb-run -a -s "-screen 0 1280x720x24" tools/perf/windowmem.py BUILD_DIR --menu 12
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


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.join(os.path.abspath(sys.argv[1]), "app", "tinyvet")
    args = sys.argv[2:]
    if args[:1] == ["--menu"]:
        if len(args) != 2:
            sys.exit(__doc__)
        runs = [(f"menu, first {args[1]} s", "clinic", ["--max-seconds", args[1]])]
    else:
        scripts = args or [os.path.join(ROOT, "tests", "e2e", s) for s in LONG]
        runs = [(os.path.basename(s), chain_of(s), ["--script", os.path.abspath(s)]) for s in scripts]
    for label, chain, extra in runs:
        with tempfile.TemporaryDirectory(prefix="tinyvet-perf-") as data:
            env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
            cmd = [binary, chain, "--seed", "1", "--data-dir", data] + extra
            t0 = time.monotonic()
            p = subprocess.Popen(cmd, cwd=data, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            anon = hwm = 0
            trace = []  # (seconds, RssAnon kB)
            cpu = 0.0  # its threads' CPU time so far
            while p.poll() is None:
                s = status(p.pid)
                if s:
                    anon, hwm = max(anon, s[0]), max(hwm, s[1])
                    trace.append((time.monotonic() - t0, s[0]))
                    cpu = cpu_seconds(p.pid) or cpu
                time.sleep(0.01)
            end = time.monotonic() - t0
            kept = next((a for t, a in reversed(trace) if t <= end - 1), 0)
            out = p.stdout.read()
            log = os.path.join(data, "tinyvet.log")  # the game logs there, not to stdout
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    out += f.read()
            audio = next((l for l in out.splitlines() if "audio:" in l), "no audio line")
            print(f"== {label}: exit {p.returncode}, {time.monotonic() - t0:.1f} s, "
                  f"peak RssAnon {anon / 1024:.1f} MB (1 s before the end {kept / 1024:.1f}), VmHWM {hwm / 1024:.1f} MB"
                  f", CPU {cpu:.1f} s  ({audio.strip()})")


if __name__ == "__main__":
    main()
