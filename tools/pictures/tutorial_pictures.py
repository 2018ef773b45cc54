#!/usr/bin/env python3
"""Draws the picture tutorial's six pages and the help panel's picture into resources/images.

Each page carries a short caption at its top that says what the page shows. Flat shapes on a
dark ground, written as 8-bit palette PNGs so each file stays a few kilobytes.
Run again after changing a drawing: python3 tools/pictures/tutorial_pictures.py
"""
import math
import os
import struct
import zlib

W, H = 175, 280
PALETTE = [
    (12, 14, 24),     # 0 ground
    (30, 60, 120),    # 1 ocean
    (46, 140, 90),    # 2 land
    (255, 255, 255),  # 3 white
    (255, 196, 0),    # 4 satellite yellow
    (0, 122, 255),    # 5 accent blue
    (230, 70, 70),    # 6 red
    (140, 140, 150),  # 7 grey
]


# A 5 x 7 pixel font for the captions: each glyph is seven rows of five, "#" inked. At the
# pictures' size (each picture pixel two points on screen) a letter stands 14 points tall.
FONT = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "B": ("####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
    "C": (".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."),
    "D": ("###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "F": ("#####", "#....", "#....", "####.", "#....", "#....", "#...."),
    "G": (".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"),
    "H": ("#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "I": (".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "J": ("..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."),
    "K": ("#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "N": ("#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "P": ("####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
    "Q": (".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "U": ("#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "V": ("#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."),
    "W": ("#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."),
    "X": ("#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"),
    "Y": ("#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."),
    "Z": ("#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"),
    " ": (".....",) * 7,
    ",": (".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."),
    ".": (".....", ".....", ".....", ".....", ".....", ".##..", ".##.."),
    "-": (".....", ".....", ".....", "#####", ".....", ".....", "....."),
    "'": ("..#..", "..#..", ".#...", ".....", ".....", ".....", "....."),
}
GLYPH_ADVANCE = 6  # five columns and one blank
LINE_ADVANCE = 10  # seven rows and three blank
CAPTION_TOP = 8    # the first line's top row; the drawings start below row 34


class Canvas:
    def __init__(self, w=W, h=H):
        self.w, self.h = w, h
        self.px = bytearray(w * h)

    def rect(self, x, y, w, h, c):
        for j in range(max(0, y), min(self.h, y + h)):
            row = j * self.w
            for i in range(max(0, x), min(self.w, x + w)):
                self.px[row + i] = c

    def disc(self, cx, cy, r, c):
        for j in range(max(0, cy - r), min(self.h, cy + r + 1)):
            for i in range(max(0, cx - r), min(self.w, cx + r + 1)):
                if (i - cx) ** 2 + (j - cy) ** 2 <= r * r:
                    self.px[j * self.w + i] = c

    def ring(self, cx, cy, r, c, width=2):
        for j in range(max(0, cy - r - width), min(self.h, cy + r + width + 1)):
            for i in range(max(0, cx - r - width), min(self.w, cx + r + width + 1)):
                d = math.hypot(i - cx, j - cy)
                if abs(d - r) <= width / 2:
                    self.px[j * self.w + i] = c

    def line(self, x0, y0, x1, y1, c, width=2):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            x, y = round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)
            self.rect(x - width // 2, y - width // 2, width, width, c)

    def text(self, x, y, words, c):
        for k, ch in enumerate(words):
            for j, row in enumerate(FONT[ch]):
                for i, mark in enumerate(row):
                    if mark == "#":
                        self.rect(x + k * GLYPH_ADVANCE + i, y + j, 1, 1, c)

    def caption(self, *lines):
        """Writes the lines centred at the top, white on the ground, one under the other."""
        for n, line in enumerate(lines):
            width = len(line) * GLYPH_ADVANCE - 1
            if width > self.w - 8:
                raise ValueError("caption line too long: " + line)
            self.text((self.w - width) // 2, CAPTION_TOP + n * LINE_ADVANCE, line, 3)

    def globe(self, cx, cy, r):
        self.disc(cx, cy, r, 1)
        self.disc(cx - r // 3, cy - r // 4, r // 3, 2)
        self.disc(cx + r // 3, cy + r // 3, r // 4, 2)
        self.ring(cx, cy, r + 12, 7, 1)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[j * self.w:(j + 1) * self.w]) for j in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 3, 0, 0, 0))
        png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def ar_page():
    c = Canvas()
    c.caption("POINT AT THE SKY TO FIND", "THE SATELLITES OVER YOU")
    c.rect(37, 40, 100, 190, 7)          # the device
    c.rect(42, 50, 90, 170, 0)
    c.disc(87, 110, 6, 4)                # a satellite in the sky
    c.line(87, 190, 87, 125, 5, 3)       # the pointer arrow
    c.line(87, 125, 77, 137, 5, 3)
    c.line(87, 125, 97, 137, 5, 3)
    c.disc(87, 250, 8, 5)                # the location
    return c


def basics_page():
    c = Canvas()
    c.caption("TAP A SATELLITE ON THE", "GLOBE TO OPEN ITS CARD")
    c.globe(87, 130, 55)
    for a in range(0, 360, 45):
        x = 87 + int(67 * math.cos(math.radians(a)))
        y = 130 + int(67 * math.sin(math.radians(a)))
        c.disc(x, y, 4, 4)
    c.rect(20, 225, 135, 34, 7)          # the card
    c.rect(26, 231, 60, 6, 3)
    c.rect(26, 243, 90, 4, 0)
    return c


def news_page():
    c = Canvas()
    c.caption("SPACE NEWS, COLLISIONS", "AND RE-ENTRIES")
    for k in range(5):
        y = 40 + k * 44
        c.rect(20, y, 135, 36, 7)
        c.rect(26, y + 6, 26, 24, 5 if k % 2 else 6)
        c.rect(58, y + 8, 88, 5, 3)
        c.rect(58, y + 20, 60, 4, 0)
    return c


def checkin_page():
    c = Canvas()
    c.caption("CHECK IN TO COUNT THE", "SATELLITES ABOVE YOU")
    c.globe(87, 150, 50)
    c.disc(87, 150, 6, 6)                # the user
    for x, y in ((35, 60), (140, 70), (90, 40)):
        c.disc(x, y, 5, 4)
        c.line(87, 150, x, y, 3, 1)
    c.rect(57, 230, 60, 30, 5)           # the check-in button
    c.rect(72, 242, 30, 6, 3)
    return c


def restyle_page():
    c = Canvas()
    c.caption("GIVE THE SATELLITES", "COLORS OF YOUR OWN")
    c.globe(87, 110, 50)
    colours = (4, 6, 5, 2, 3)
    for k, colour in enumerate(colours):
        c.disc(32 + k * 28, 215, 11, colour)
    c.rect(20, 240, 135, 10, 7)
    c.rect(20, 240, 80, 10, 5)
    return c


def settings_page():
    c = Canvas()
    c.caption("SET THE APP UP YOUR WAY", "IN SETTINGS")
    for k in range(5):
        y = 50 + k * 44
        c.rect(20, y, 135, 3, 7)
        knob = 40 + (k * 37) % 100
        c.disc(20 + knob, y + 1, 8, 5 if k % 2 else 3)
    return c


def help_picture():
    c = Canvas(240, 120)
    c.globe(60, 60, 35)
    c.line(110, 60, 200, 30, 3, 2)       # pointers to the controls
    c.line(110, 60, 200, 90, 3, 2)
    c.disc(210, 30, 9, 5)
    c.disc(210, 90, 9, 4)
    return c


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
    pages = {
        "arpage": ar_page, "basicspage": basics_page, "newspage": news_page,
        "checkinpage": checkin_page, "restylepage": restyle_page, "settingspage": settings_page,
        "helppanel": help_picture,
    }
    for name, draw in pages.items():
        draw().save(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
