#!/usr/bin/env python3
"""Runs a command, then watches one pixel of the X screen until its colour differs from a given one or a
deadline passes.

    x_pixel_watch.py X Y R,G,B LIMIT_MS COMMAND [ARGS...]

The deadline counts from the moment the command is started (the watcher is ready by then, so its own start-up
does not count). Prints "changed|unchanged ELAPSED_MS R,G,B" with the last colour read; exits 0 when the pixel
changed within LIMIT_MS. Reads through libX11 directly: a screenshot tool takes longer than what this measures.
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    before = tuple(int(v) for v in sys.argv[3].split(","))
    limit_ms = int(sys.argv[4])
    command = sys.argv[5:]

    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.c_void_p
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XGetPixel.restype = ctypes.c_ulong
    xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
    if not display:
        print("cannot open the display", file=sys.stderr)
        return 2
    root = xlib.XDefaultRootWindow(display)
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    start_ms = int(time.time() * 1000)
    if command:
        subprocess.run(command, check=True)
    while True:
        image = xlib.XGetImage(display, root, x, y, 1, 1, all_planes, z_pixmap)
        if not image:
            print("cannot read the screen", file=sys.stderr)
            return 2
        pixel = xlib.XGetPixel(image, 0, 0)
        colour = ((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
        elapsed = int(time.time() * 1000) - start_ms
        text = ",".join(str(c) for c in colour)
        if colour != before:
            print(f"changed {elapsed} {text}")
            return 0 if elapsed <= limit_ms else 1
        if elapsed > limit_ms:
            print(f"unchanged {elapsed} {text}")
            return 1
        time.sleep(0.02)


if __name__ == "__main__":
    sys.exit(main())
