#!/usr/bin/env python3
"""Measures how far the content of an area moved up between two screenshots, by matching its rows.

    image_shift.py BEFORE.png AFTER.png WxH+X+Y

prints S: the rows of the area in AFTER are those S rows lower in BEFORE (S >= 0; a content that moved
down gives a negative S). A content scrolled by a fraction of a pixel is drawn anew, not moved, so rows
are compared by their ink in 20-pixel bands: the shift taken is the one under which the rows that overlap
(at least a third of the area) differ least, when that is less than a quarter of the median difference
over all shifts. Exits 1 and prints nothing when no shift stands out, 2 when an image cannot be read.
"""
import subprocess
import sys


def area_rows(path, width, height, x, y):
    try:
        data = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8",
                               "ppm:-"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        sys.exit(2)
    _magic, size, _depth, body = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return [body[r * w * 3:(r + 1) * w * 3] for r in range(h)]


BAND = 20


def band_ink(row):
    """The row's ink (255 - grey) summed over bands of BAND pixels."""
    grey = row[1::3]  # the green channel stands for the grey
    return [BAND * 255 - sum(grey[i:i + BAND]) for i in range(0, len(grey) - BAND + 1, BAND)]


def difference(before, after, shift):
    rows = range(max(0, -shift), min(len(after), len(before) - shift))
    total = sum(sum(abs(a - b) for a, b in zip(after[r], before[r + shift])) for r in rows)
    return total / len(rows)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    size, x, y = sys.argv[3].split("+")
    width, height = map(int, size.split("x"))
    before = [band_ink(r) for r in area_rows(sys.argv[1], width, height, int(x), int(y))]
    after = [band_ink(r) for r in area_rows(sys.argv[2], width, height, int(x), int(y))]
    rows = min(len(before), len(after))
    reach = rows - max(rows // 3, 1)
    scores = {shift: difference(before, after, shift) for shift in range(-reach, reach + 1)}
    best = min(scores, key=scores.get)
    median = sorted(scores.values())[len(scores) // 2]
    if not scores[best] < median / 4:
        sys.exit(1)
    print(best)


if __name__ == "__main__":
    main()
