#!/usr/bin/env python3
"""The game's own memory in an SDL window, and the part that is the GL driver's.

usage: xvfb-run -a -s "-screen 0 1280x720x24" tools/perf/windowmem.py BUILD_DIR
           [--runs N] [--heaptrack] [--max-seconds S] [SCRIPT...]

Plays each script (default: the clinic and farm chains) in a window - run it
under xvfb-run when there is no display; SDL's default renderer there is
OpenGL on Mesa's llvmpipe - with SDL_AUDIODRIVER=dummy (unless set), so
SDL_mixer opens a device and the music and sounds are made. --max-seconds S
plays the menu for S seconds instead of a script. --runs N plays N copies at
once, each in a window and data folder of its own, and prints each one's
peak: the peak moves by up to 10 MB from run to run (when rasters finish on
their worker threads, what the heap keeps), so compare medians; the split
below is of the median run.

What it reports, per script:

  peak RssAnon    /proc/PID/status sampled every 10 ms: the resident anonymous
                  pages - the heap, anonymous mappings, thread stacks, and the
                  pages of libraries the process has written to (their
                  relocated data). Pages of mapped files that are only read,
                  llvmpipe's and every other library's code, are not in it.
                  VmHWM (peak RSS, files included) is printed beside it.
  at the peak     /proc/PID/smaps read each time RssAnon sets a new peak; the
                  last one is split into: heap (the brk heap and the other
                  writable anonymous mappings: malloc's big blocks), thread
                  stacks (the mapping holding each thread's stack pointer,
                  /proc/PID/task/*/syscall; llvmpipe's threads are named
                  llvmpipe-N), anonymous executable mappings (LLVM's JIT code
                  for llvmpipe's shaders), and libraries' written pages, the GL
                  stack's (Mesa, LLVM, libGL, ...) apart from the rest.
  --heaptrack     one more run under heaptrack (same script, at the same
                  time as the others; it plays slower); its peak heap is
                  split by caller: every allocation made inside the GL stack
                  is the GL driver's working memory (compiled shaders, command
                  bins, the window's framebuffer) unless the game's code asked
                  for it by making or filling a texture (SDL_CreateTexture,
                  SDL_UpdateTexture, ... from the game's frames): the game's
                  textures count as the game's. Everything else (the game and
                  the SDL, SDL_image, SDL_ttf, FreeType... calls it makes) is
                  the game's.

  GL driver's working memory = the GL stack's written library pages + its
                  JIT code + llvmpipe's threads' stacks (+ with --heaptrack,
                  the driver's heap at heaptrack's peak);
  game's own      = peak RssAnon - GL driver's working memory.

Without --heaptrack the driver's heap is not known and the game's own figure
still contains it (it is then an upper bound). heaptrack's peak is of its own
run (the same script, frame for frame, but not the same moment to the
millisecond); heaptrack's own bookkeeping is not in its figures, and neither is
heap that malloc keeps free (in the game's own figure, since RssAnon has it).
"""
import argparse, collections, os, re, shutil, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LONG = ["clinic_chain.txt", "farm_chain.txt"]
# The GL stack below SDL: Mesa (its DRI driver, GLX, glapi), the GL dispatch
# libraries, LLVM and the libraries only LLVM and Mesa bring in.
GL_LIBS = re.compile(r"/(dri/|libgallium|libLLVM|libGL|libGLX|libGLdispatch|libglapi|libEGL|libgbm|libdrm|"
                     r"libz3|libxshmfence|libsensors|libelf|libedit|libffi|libtinfo|libxcb-(glx|dri|present|sync|randr|xfixes)|"
                     r"libX11-xcb)")
MB = 1024 * 1024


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


def snapshot(pid):
    """The process's mappings (start, end, perms, name, anonymous bytes) and
    its threads (name, stack pointer or None while it runs)."""
    maps = []
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                m = re.match(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$", line)
                if m:
                    maps.append([int(m.group(1), 16), int(m.group(2), 16), m.group(3), m.group(4).strip(), 0])
                elif line.startswith("Anonymous:") and maps:
                    maps[-1][4] = int(line.split()[1]) * 1024
        threads = []
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = f.read().strip()
                with open(f"/proc/{pid}/task/{tid}/syscall") as f:
                    fields = f.read().split()
                sp = int(fields[-2], 16) if len(fields) >= 3 else None  # "running": unknown
            except (OSError, ValueError):
                continue
            threads.append((name, sp))
    except OSError:
        return None
    return maps, threads


def split(snap):
    maps, threads = snap
    parts = collections.Counter()
    owner = {}
    for name, sp in threads:
        if sp is None:
            continue
        for i, (lo, hi, perms, path, anon) in enumerate(maps):
            if lo <= sp < hi:
                owner[i] = name
    unknown = [n for n, sp in threads if sp is None]
    for i, (lo, hi, perms, path, anon) in enumerate(maps):
        if not anon:
            continue
        if path.startswith("/"):
            parts["GL stack's library pages" if GL_LIBS.search(path) else "other libraries' pages"] += anon
        elif path == "[stack]" or i in owner:
            parts["llvmpipe's thread stacks" if owner.get(i, "").startswith("llvmpipe") else "game's thread stacks"] += anon
        elif "x" in perms:
            parts["JIT code (anonymous, executable)"] += anon
        else:
            parts["heap and anonymous mappings"] += anon
    # A thread stack is a mapping just above its guard page; one whose thread
    # was running when read has no owner yet: it is llvmpipe's when every
    # thread that was running is one of llvmpipe's.
    for i, (lo, hi, perms, path, anon) in enumerate(maps):
        if path or i in owner or not anon or "x" in perms or i == 0:
            continue
        guard = maps[i - 1]
        if guard[1] == lo and guard[2].startswith("---") and hi - lo == 8 * MB:
            parts["heap and anonymous mappings"] -= anon
            if unknown and all(n.startswith("llvmpipe") for n in unknown):
                parts["llvmpipe's thread stacks"] += anon
            else:
                parts["stacks of threads that were running"] += anon
    return parts


def play(runs, env):
    """Plays every (cmd, cwd) of runs at once; per run its exit code, output,
    peak RssAnon and VmHWM in bytes, seconds to its peak, and the snapshot at it."""
    t0 = time.monotonic()
    procs = [subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
             for cmd, cwd in runs]
    outs = [[] for _ in procs]
    for p, o in zip(procs, outs):  # drained on threads of their own, so no run blocks on a full pipe
        threading.Thread(target=lambda p=p, o=o: o.append(p.stdout.read()), daemon=True).start()
    peak = [[0, 0, 0.0, None, 0] for _ in procs]  # anon kB, hwm kB, at, snapshot, kB when taken
    while any(p.poll() is None for p in procs):
        for p, r in zip(procs, peak):
            s = status(p.pid) if p.poll() is None else None
            if not s:
                continue
            r[1] = max(r[1], s[1])
            if s[0] > r[0]:
                r[0], r[2] = s[0], time.monotonic() - t0
                if r[0] > r[4] + 256:  # a new snapshot for every quarter MB the peak grows
                    r[3] = snapshot(p.pid) or r[3]
                    r[4] = r[0]
        time.sleep(0.01)
    for p in procs:
        p.wait()
    time.sleep(0.1)
    return [(p.returncode, "".join(o), r[0] * 1024, r[1] * 1024, r[2], r[3]) for p, o, r in zip(procs, outs, peak)]


# --- heaptrack: the heap at its peak, by caller ---------------------------
UNITS = {"": 1, "B": 1, "K": 1e3, "M": 1e6, "G": 1e9}
TEXTURE_CALL = re.compile(r"pickUp|textureFromBands|\btext\b|Texture|withLastFrame|SavePng|ReadPixel")


def heap_split(zst):
    out = subprocess.run(["heaptrack_print", zst, "-m", "0", "-p", "1", "-a", "0", "-l", "0", "-T", "0",
                          "-n", "100000000"], capture_output=True, text=True).stdout
    parts = collections.Counter()
    for block in out.split("\n\n"):
        m = re.search(r"^([\d.]+)([KMG]?)B? peak memory consumed over", block, re.M)
        if not m:
            continue
        size = float(m.group(1)) * UNITS[m.group(2)]
        frames = []  # (symbol, module) from the allocation up
        for line in block.splitlines()[1:]:
            if line.startswith("    in "):
                if frames:
                    frames[-1][1] = line[7:].strip()
            elif line.startswith("  ") and not line.startswith("    ") and not line.startswith("  and "):
                frames.append([line.strip(), None])
        module = None
        for f in reversed(frames):  # a frame without a module is inlined into the next one that has one
            module = f[1] = f[1] or module
        game = next((i for i, f in enumerate(frames) if f[1] and "/tinyvet" in f[1]), None)
        below = frames[:game] if game is not None else frames
        in_gl = any(f[1] and GL_LIBS.search(f[1]) for f in below)
        if not in_gl:
            parts["game's (its code and the libraries it calls)"] += size
        elif game is not None and any(TEXTURE_CALL.search(f[0]) for f in frames[game:game + 4]):
            parts["GL textures (the game's rasters, texts, screenshots)"] += size
        else:
            parts["GL driver's heap (shaders, bins, framebuffer)"] += size
    return parts


def report(label, parts, total):
    for k, v in sorted(parts.items(), key=lambda kv: -kv[1]):
        if v:
            print(f"     {v / MB:7.1f} MB  {k}")
    if total:
        print(f"     ({label}: {total / MB:.1f} MB)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("scripts", nargs="*")
    ap.add_argument("--heaptrack", action="store_true")
    ap.add_argument("--max-seconds", type=float)
    ap.add_argument("--runs", type=int, default=1)
    a = ap.parse_intermixed_args()
    binary = os.path.join(os.path.abspath(a.build), "app", "tinyvet")
    scripts = [os.path.abspath(s) for s in a.scripts] or [os.path.join(ROOT, "tests", "e2e", s) for s in LONG]
    if a.max_seconds:
        scripts = [None]
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    for script in scripts:
        with tempfile.TemporaryDirectory(prefix="tinyvet-perf-") as data:
            def cmd(d):
                os.makedirs(d, exist_ok=True)
                c = [binary, chain_of(script) if script else "clinic", "--seed", "1", "--data-dir", d]
                return c + (["--script", script] if script else ["--max-seconds", str(a.max_seconds)])
            zst = os.path.join(data, "heap")
            heaptrack = None
            if a.heaptrack:
                if not shutil.which("heaptrack"):
                    sys.exit("--heaptrack: heaptrack is not installed")
                d = os.path.join(data, "heaptrack")
                heaptrack = subprocess.Popen(["heaptrack", "-o", zst] + cmd(d), cwd=d, env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            t0 = time.monotonic()
            runs = play([(cmd(os.path.join(data, f"run{i}")), os.path.join(data, f"run{i}")) for i in range(a.runs)], env)
            name = os.path.basename(script) if script else f"menu, {a.max_seconds:g} s"
            for rc, out, anon, hwm, at, snap in runs:
                audio = next((l.strip() for l in out.splitlines() if "audio" in l or "sound" in l),
                             "SDL_AUDIODRIVER=" + env["SDL_AUDIODRIVER"])
                print(f"== {name}: exit {rc}, peak RssAnon {anon / MB:.1f} MB at {at:.1f} s of "
                      f"{time.monotonic() - t0:.1f} s, VmHWM {hwm / MB:.1f} MB  ({audio})")
            rc, out, anon, hwm, at, snap = sorted(runs, key=lambda r: r[2])[len(runs) // 2]
            parts = split(snap) if snap else collections.Counter()
            print(f"   at the peak of the median run ({anon / MB:.1f} MB; smaps):")
            report("smaps' anonymous pages", parts, sum(parts.values()))
            driver = parts["GL stack's library pages"] + parts["JIT code (anonymous, executable)"] + \
                parts["llvmpipe's thread stacks"]
            if heaptrack:
                heaptrack.wait()
                heap = heap_split(zst + ".zst")
                print("   heap at heaptrack's peak, by caller:")
                report("heaptrack's peak", heap, sum(heap.values()))
                driver += heap["GL driver's heap (shaders, bins, framebuffer)"]
                print(f"   GL driver's working memory {driver / MB:.1f} MB; game's own {(anon - driver) / MB:.1f} MB")
            else:
                print(f"   GL driver's working memory outside the heap {driver / MB:.1f} MB; "
                      f"game's own at most {(anon - driver) / MB:.1f} MB (run with --heaptrack for the driver's heap)")

if __name__ == "__main__":
    main()
