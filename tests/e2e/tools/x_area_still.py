#!/usr/bin/env python3
"""Reads an area of the X screen through libX11 (a screenshot tool takes longer than an animation step).

    x_area_still.py digest AREA
        prints a digest of the area's pixels
    x_area_still.py wait AREA LIMIT_MS [BEFORE]
        waits until the area has shown the same pixels for QUIET_MS (250 ms), or for twice the longest
        time seen between two changes if that is longer: whatever moved there has stopped (on a loaded
        machine a program's frames can come more than a quarter second apart, and the pause between two of
        them is no stillness). With BEFORE (a digest printed earlier), it first waits until the area differs from it, so
        that a change that has not begun yet is not taken for stillness. Prints "still|moving ELAPSED_MS DIGEST"
        (DIGEST: the area's last pixels, as digest prints them); exits 0 when the area was still within
        LIMIT_MS, 1 when not.

AREA is WxH+X+Y in screen pixels and must lie on the screen. Exit code 2: the display or the area cannot
be read.

On a display that tests/e2e/display.sh started, the pixels are read from the frame buffer file its Xvfb maps
(-fbdir): a look there costs no request to the server, whose copy of a large area took longer than the
quarter second of stillness on a loaded machine. Elsewhere they are read through libX11.
"""
import ctypes
import ctypes.util
import hashlib
import mmap
import os
import re
import struct
import sys
import time

QUIET_MS = 250
POLL_S = 0.05


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class FrameBuffer:
    """The screen of an Xvfb started with -fbdir, from the XWD file the server keeps its pixels in."""

    # Fields of the XWD header (big-endian 32-bit words) used here.
    HEADER_SIZE, PIXMAP_FORMAT, DEPTH, WIDTH, HEIGHT = 0, 2, 3, 4, 5
    BYTE_ORDER, BITS_PER_PIXEL, BYTES_PER_LINE, COLOURS = 7, 11, 12, 19
    COLOUR_ENTRY_SIZE = 12

    @staticmethod
    def open_for(display):
        """The frame buffer of DISPLAY (":N") when its running server maps a file display.sh names, else None
        (another server, or a file left by a server that has ended)."""
        match = re.fullmatch(r":(\d+)(?:\.0)?", display)
        if not match:
            return None
        number = match.group(1)
        paths = [f"{folder}{number}/Xvfb_screen0" for folder in ("/dev/shm/quorv-xvfb-fb-", "/tmp/.quorv-xvfb-fb-")]
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                server = int(lock.read().strip())
            with open(f"/proc/{server}/maps") as maps:
                mapped = {line.rstrip("\n").split(" ")[-1] for line in maps}
            path = next((path for path in paths if path in mapped), None)
            return FrameBuffer(path) if path else None
        except (OSError, ValueError):
            return None

    def __init__(self, path):
        with open(path, "rb") as file:
            self.map = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack_from(">25I", self.map, 0)
        zpixmap, lsb_first = 2, 0
        if (header[self.PIXMAP_FORMAT] != zpixmap or header[self.BITS_PER_PIXEL] != 32 or
                header[self.BYTE_ORDER] != lsb_first or header[self.DEPTH] != 24):
            raise OSError("the frame buffer file is not a 32-bit ZPixmap")
        self.width, self.height = header[self.WIDTH], header[self.HEIGHT]
        self.stride = header[self.BYTES_PER_LINE]
        self.start = header[self.HEADER_SIZE] + header[self.COLOURS] * self.COLOUR_ENTRY_SIZE
        if self.start + self.stride * self.height > len(self.map):
            raise OSError("the frame buffer file is shorter than its screen")

    def rows(self, w, h, x, y):
        """The area's rows of (blue, green, red, unused), w * 4 bytes each, as views of the file (no copies)."""
        if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > self.width or y + h > self.height:
            raise OSError("the area does not lie on the screen")
        view = memoryview(self.map)
        first = self.start + y * self.stride + x * 4
        return (view[first + row * self.stride:first + row * self.stride + w * 4] for row in range(h))

    def pixels(self, w, h, x, y):
        """As Screen.pixels."""
        return b"".join(self.rows(w, h, x, y)), w * 4

    def digest(self, w, h, x, y):
        """As Screen.digest."""
        digest = hashlib.sha1()
        for row in self.rows(w, h, x, y):
            digest.update(row)
        return digest.hexdigest()


class Screen:
    def __init__(self):
        self.frame_buffer = FrameBuffer.open_for(os.environ.get("DISPLAY", ""))
        if self.frame_buffer:
            return
        try:  # by its name first: find_library runs ldconfig, which costs more than the rest of a call
            self.xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
        except OSError:
            self.xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
        if not self.display:
            raise OSError("cannot open the display")
        self.root = self.xlib.XDefaultRootWindow(self.display)

    def pixels(self, w, h, x, y):
        """The area's pixels as rows of 32-bit words (blue, green, red, unused) and the bytes per row."""
        if self.frame_buffer:
            return self.frame_buffer.pixels(w, h, x, y)
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self.xlib.XGetImage(self.display, self.root, x, y, w, h, all_planes, z_pixmap)
        if not image:
            raise OSError("cannot read the screen")
        try:
            stride = image.contents.bytes_per_line
            return ctypes.string_at(image.contents.data, stride * image.contents.height), stride
        finally:
            self.xlib.XFree(image.contents.data)
            self.xlib.XFree(image)

    def digest(self, w, h, x, y):
        if self.frame_buffer:
            return self.frame_buffer.digest(w, h, x, y)
        return hashlib.sha1(self.pixels(w, h, x, y)[0]).hexdigest()


def main():
    match = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[2] if len(sys.argv) > 2 else "")
    if not match or sys.argv[1] not in ("digest", "wait"):
        print(__doc__, file=sys.stderr)
        return 2
    area = tuple(int(v) for v in match.groups())
    try:
        screen = Screen()
        if sys.argv[1] == "digest":
            print(screen.digest(*area))
            return 0
        limit_ms = int(sys.argv[3])
        before = sys.argv[4] if len(sys.argv) > 4 else None
        start = time.monotonic()
        last = screen.digest(*area)
        started = before is None or last != before
        changed_at = start
        seen_change = False
        quiet_ms = QUIET_MS
        while True:
            time.sleep(POLL_S)
            now = time.monotonic()
            current = screen.digest(*area)
            if not started and current != before:
                started = True
            if current != last:
                if seen_change:
                    quiet_ms = max(quiet_ms, 2 * (now - changed_at) * 1000)
                seen_change = True
                changed_at = now
                last = current
            elapsed_ms = int((now - start) * 1000)
            if started and (now - changed_at) * 1000 >= quiet_ms:
                print("still", elapsed_ms, last)
                return 0
            if elapsed_ms > limit_ms:
                print("moving", elapsed_ms, last)
                return 1
    except OSError as error:
        print(error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
