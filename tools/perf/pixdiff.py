#!/usr/bin/env python3
"""How far two folders of screenshots differ, picture by picture.

For a change that must not alter what is drawn: play the same e2e script
with the build before and after (tests/e2e/run-script BINARY SCRIPT writes the
shots to BUILD_DIR/e2e-shots/<script>/ for BUILD_DIR/app/tinyvet), then
compare the two folders.
For each PNG of the first folder it prints how many pixels differ (and the
share of the picture), the largest channel difference, how many pixels
differ by more than 32, and the columns the differences span. PNGs are read
through `convert FILE ppm:-` (ImageMagick or the machine's stand-in).

usage: tools/perf/pixdiff.py BEFORE_DIR AFTER_DIR
"""
import os, subprocess, sys


def ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True).stdout
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    return int(fields[1]), int(fields[2]), data[i + 1:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before, after = sys.argv[1], sys.argv[2]
    for name in sorted(f for f in os.listdir(before) if f.endswith(".png")):
        other = os.path.join(after, name)
        if not os.path.exists(other):
            print(f"{name}: missing in {after}")
            continue
        w, h, a = ppm(os.path.join(before, name))
        w2, h2, b = ppm(other)
        if (w, h) != (w2, h2):
            print(f"{name}: {w}x{h} before, {w2}x{h2} after")
            continue
        n = big = most = 0
        lo, hi = w, -1
        for k in range(0, len(a), 3):
            d = max(abs(a[k] - b[k]), abs(a[k + 1] - b[k + 1]), abs(a[k + 2] - b[k + 2]))
            if d:
                n += 1
                most = max(most, d)
                big += d > 32
                x = (k // 3) % w
                lo, hi = min(lo, x), max(hi, x)
        span = f"columns {lo}..{hi}" if n else "identical"
        print(f"{name}: {n} px differ ({100 * n / (w * h):.2f}%), max {most}, over 32: {big}, {span}")


if __name__ == "__main__":
    main()
