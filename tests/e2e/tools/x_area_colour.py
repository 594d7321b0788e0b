#!/usr/bin/env python3
"""Whether an area of the X screen shows a colour, read through libX11 or the display's frame buffer
(quicker than a screenshot tool, for something the screen shows only briefly).

    x_area_colour.py AREA RED GREEN BLUE
        exits 0 when a pixel of AREA (WxH+X+Y, screen pixels) has a red, green and blue in the ranges
        RED GREEN BLUE (each LOW-HIGH, 0 to 255), 1 when none has, 2 when the screen cannot be read.
    x_area_colour.py AREA RED GREEN BLUE --watch LIMIT_MS COUNT
        watches the area until at least COUNT of its pixels have the colour, for what lives shorter than a
        screenshot takes on a loaded machine (a click mark lasts under a second). Prints "watching N" once
        the first look is done (N pixels had the colour then; start the action after that line), then
        "seen ELAPSED_MS N" and exits 0, or "unseen ELAPSED_MS MOST" (the most pixels one look found) and
        exits 1 once LIMIT_MS have passed.
"""
import re
import sys
import time

from x_area_still import Screen

WATCH_POLL_S = 0.01


def count_matching(screen, area, ranges):
    w, h, x, y = area
    (r0, r1), (g0, g1), (b0, b1) = ranges
    data, stride = screen.pixels(w, h, x, y)
    count = 0
    for row in range(h):
        line = data[row * stride : row * stride + w * 4]
        for at in range(0, len(line), 4):
            if b0 <= line[at] <= b1 and g0 <= line[at + 1] <= g1 and r0 <= line[at + 2] <= r1:
                count += 1
    return count


def watch(screen, area, ranges, limit_ms, wanted):
    start = time.monotonic()
    most = count_matching(screen, area, ranges)
    print("watching", most, flush=True)
    while True:
        elapsed_ms = int((time.monotonic() - start) * 1000)
        if most >= wanted:
            print("seen", elapsed_ms, most)
            return 0
        if elapsed_ms > limit_ms:
            print("unseen", elapsed_ms, most)
            return 1
        time.sleep(WATCH_POLL_S)
        most = max(most, count_matching(screen, area, ranges))


def main():
    area = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[1] if len(sys.argv) > 1 else "")
    ranges = [re.fullmatch(r"(\d+)-(\d+)", value) for value in sys.argv[2:5]]
    watching = sys.argv[5:6] == ["--watch"]
    if (not area or len(ranges) != 3 or not all(ranges) or
            (watching and (len(sys.argv) != 8 or not sys.argv[6].isdigit() or not sys.argv[7].isdigit())) or
            (not watching and len(sys.argv) != 5)):
        print(__doc__, file=sys.stderr)
        return 2
    area = tuple(int(v) for v in area.groups())
    ranges = [(int(m.group(1)), int(m.group(2))) for m in ranges]
    try:
        screen = Screen()
        if watching:
            return watch(screen, area, ranges, int(sys.argv[6]), int(sys.argv[7]))
        return 0 if count_matching(screen, area, ranges) > 0 else 1
    except OSError as error:
        print(error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
