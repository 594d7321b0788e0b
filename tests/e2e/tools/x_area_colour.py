#!/usr/bin/env python3
"""Whether an area of the X screen shows a colour, read through libX11 (quicker than a screenshot tool, for
something the screen shows only briefly).

    x_area_colour.py AREA RED GREEN BLUE
        exits 0 when a pixel of AREA (WxH+X+Y, screen pixels) has a red, green and blue in the ranges
        RED GREEN BLUE (each LOW-HIGH, 0 to 255), 1 when none has, 2 when the screen cannot be read.
"""
import re
import sys

from x_area_still import Screen


def main():
    area = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[1] if len(sys.argv) > 1 else "")
    ranges = [re.fullmatch(r"(\d+)-(\d+)", value) for value in sys.argv[2:5]]
    if not area or len(ranges) != 3 or not all(ranges):
        print(__doc__, file=sys.stderr)
        return 2
    w, h, x, y = (int(v) for v in area.groups())
    (r0, r1), (g0, g1), (b0, b1) = ((int(m.group(1)), int(m.group(2))) for m in ranges)
    try:
        data, stride = Screen().pixels(w, h, x, y)
    except OSError as error:
        print(error, file=sys.stderr)
        return 2
    for row in range(h):
        line = data[row * stride : row * stride + w * 4]
        for at in range(0, len(line), 4):
            if b0 <= line[at] <= b1 and g0 <= line[at + 1] <= g1 and r0 <= line[at + 2] <= r1:
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
