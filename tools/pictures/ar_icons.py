#!/usr/bin/env python3
"""Draws the AR switch's and the cards' AR-button icons into resources/images.

aricon: the AR switch while the sky view is off (a white cube outline); ar_blue: the same while it
is on (the cube in the accent blue); cameraIconBlack: the cards' AR buttons while the view is off
(a black camera). 64 x 64 RGBA PNGs on a transparent ground.
Run again after changing a drawing: python3 tools/pictures/ar_icons.py
"""
import math
import os
import struct
import zlib

SIZE = 64
WHITE = (255, 255, 255, 255)
BLUE = (0, 122, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self):
        self.px = [CLEAR] * (SIZE * SIZE)

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y * SIZE + x] = c

    def rect(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.dot(i, j, c)

    def line(self, x0, y0, x1, y1, c, width=4):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for s in range(steps + 1):
            t = s / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.disc(x, y, width / 2, c)

    def disc(self, cx, cy, r, c):
        for j in range(int(cy - r) - 1, int(cy + r) + 2):
            for i in range(int(cx - r) - 1, int(cx + r) + 2):
                if (i + 0.5 - cx) ** 2 + (j + 0.5 - cy) ** 2 <= r * r:
                    self.dot(i, j, c)

    def ring(self, cx, cy, r, c, width=4):
        for j in range(int(cy - r - width), int(cy + r + width) + 1):
            for i in range(int(cx - r - width), int(cx + r + width) + 1):
                if abs(math.hypot(i + 0.5 - cx, j + 0.5 - cy) - r) <= width / 2:
                    self.dot(i, j, c)

    def save(self, path):
        raw = b"".join(
            b"\x00" + b"".join(bytes(p) for p in self.px[j * SIZE:(j + 1) * SIZE])
            for j in range(SIZE))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def cube(colour):
    c = Canvas()
    front = [(12, 24), (40, 24), (40, 52), (12, 52)]
    back = [(24, 12), (52, 12), (52, 40), (24, 40)]
    for corners in (front, back):
        for k in range(4):
            (x0, y0), (x1, y1) = corners[k], corners[(k + 1) % 4]
            c.line(x0, y0, x1, y1, colour)
    for (x0, y0), (x1, y1) in zip(front, back):
        c.line(x0, y0, x1, y1, colour)
    return c


def camera():
    c = Canvas()
    c.rect(6, 20, 52, 34, BLACK)         # the body
    c.rect(22, 12, 20, 10, BLACK)        # the viewfinder bump
    c.disc(32, 37, 12, WHITE)            # the lens
    c.disc(32, 37, 8, BLACK)
    return c


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
    cube(WHITE).save(os.path.join(out, "aricon.png"))
    cube(BLUE).save(os.path.join(out, "ar_blue.png"))
    camera().save(os.path.join(out, "cameraIconBlack.png"))


if __name__ == "__main__":
    main()
