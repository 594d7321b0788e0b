#!/usr/bin/env python3
"""The lines of text in a picture of a plain editor (dark text on a white page), one digest each.

    text_lines.py lines IMAGE [WxH+X+Y]
        prints a digest of each whole line of text in the image (or in its area), top to bottom: a line is
        a run of rows with ink (a pixel darker than 160 in every channel) between rows without any; a run
        that touches the area's top or bottom row may be cut and is left out, and so is one whose ink lies
        in at most three columns (a caret on an empty line). Two lines of the same text
        drawn at the same place across the width give the same digest.
    text_lines.py spoil IMAGE OUT lost|repeated|swapped
        writes to OUT (a PPM) the image with its middle whole line of text spoiled as a capture that
        stitched badly would: its rows cut out (lost), drawn again over the next line (repeated), or
        exchanged with the next line's (swapped). A check of a capture's lines must fail on each.
    text_lines.py join LIST...
        joins files of such digests, each from a view of the same text scrolled further down, into the
        text's lines top to bottom: each view after the first must begin with a line already seen and agree
        with the lines seen after it. Prints the joined digests; exits 1 when a view does not fit.

Exit code 2: bad arguments or an image that cannot be read.
"""
import hashlib
import subprocess
import sys


def image_rows(path, area):
    command = ["convert", path, "-alpha", "off"]
    if area:
        command += ["-crop", area, "+repage"]
    try:
        data = subprocess.run(command + ["-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        sys.exit(2)
    _magic, size, _depth, body = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return [body[r * w * 3:(r + 1) * w * 3] for r in range(h)]


DARK = bytes(1 if v < 160 else 0 for v in range(256))


def ink(row):
    """The row's dark pixels as the bits of an integer."""
    red, green, blue = (int.from_bytes(row[c::3].translate(DARK), "big") for c in range(3))
    return red & green & blue


def line_spans(rows):
    """(first row, row after the last) of each whole line of text in the rows."""
    masks = [ink(r) for r in rows]
    out, start = [], None
    for y, mask in enumerate(masks + [0]):
        if mask and start is None:
            start = y
        elif not mask and start is not None:
            columns = 0
            for m in masks[start:y]:
                columns |= m
            if start > 0 and y < len(rows) and bin(columns).count("1") > 3:
                out.append((start, y))
            start = None
    return out


def lines(path, area):
    rows = image_rows(path, area)
    return [hashlib.sha1(b"".join(rows[a:b])).hexdigest()[:16] for a, b in line_spans(rows)]


def spoil(path, out, kind):
    rows = image_rows(path, None)
    spans = line_spans(rows)
    if len(spans) < 3 or kind not in ("lost", "repeated", "swapped"):
        sys.exit(2)
    (a, b), (c, d) = spans[len(spans) // 2], spans[len(spans) // 2 + 1]
    if kind == "lost":
        rows = rows[:a] + rows[c:]
    elif kind == "repeated":
        # The line again in the next line's place, the rows below kept where they are.
        rows = rows[:c] + rows[a:b] + rows[c + (b - a):]
    else:
        rows = rows[:a] + rows[c:d] + rows[b:c] + rows[a:b] + rows[d:]
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (len(rows[0]) // 3, len(rows)) + b"".join(rows))


def join(paths):
    joined = []
    for path in paths:
        with open(path) as f:
            view = f.read().split()
        if len(set(view)) != len(view):
            print(f"{path}: two lines of one view look the same", file=sys.stderr)
            sys.exit(1)
        if not joined:
            joined = view
            continue
        if not view:
            continue
        if view[0] not in joined:
            print(f"{path}: the view begins with a line not seen before", file=sys.stderr)
            sys.exit(1)
        seen = joined[joined.index(view[0]):]
        if view[:len(seen)] != seen[:len(view)]:
            print(f"{path}: the view does not agree with the lines seen before", file=sys.stderr)
            sys.exit(1)
        joined += view[len(seen):]
    print("\n".join(joined))


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "lines" and len(sys.argv) <= 4:
        print("\n".join(lines(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)))
    elif len(sys.argv) == 5 and sys.argv[1] == "spoil":
        spoil(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 3 and sys.argv[1] == "join":
        join(sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
