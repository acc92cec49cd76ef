#!/usr/bin/env python3
"""Writes the pictures the program carries as resources (foundation/resources/):
the About box's logo, the print background, the small list icons, the layer
grid's bulb and model pictures, the layer window's toolbar pictures and the
history pane's toolbar pictures. Plain PNG files made here, so the pictures
need no drawing program; the print background is a GIF, as its file name
"kvrbgrnd.gif" says."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "foundation", "resources")


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def gif(path, width, height, pixel):
    # Opaque pixels of at most 256 colours: a global palette and LZW data of
    # literal codes only, with a clear code well before the table would widen
    # the codes.
    colours = []
    index = {}
    for y in range(height):
        for x in range(width):
            c = tuple(pixel(x, y)[:3])
            if c not in index:
                index[c] = len(colours)
                colours.append(c)
    bits = max(2, (len(colours) - 1).bit_length())
    palette = b"".join(bytes(c) for c in colours) + b"\x00\x00\x00" * ((1 << bits) - len(colours))
    clear, end = 1 << bits, (1 << bits) + 1
    width_bits = bits + 1
    codes = []
    for y in range(height):
        for x in range(width):
            if len(codes) % ((1 << bits) - 3) == 0:
                codes.append(clear)
            codes.append(index[tuple(pixel(x, y)[:3])])
    codes.append(end)
    stream, acc, n = bytearray(), 0, 0
    for code in codes:
        acc |= code << n
        n += width_bits
        while n >= 8:
            stream.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        stream.append(acc & 0xFF)
    blocks = b"".join(bytes([len(stream[i:i + 255])]) + bytes(stream[i:i + 255]) for i in range(0, len(stream), 255))
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | (bits - 1), 0, 0) + palette
    data += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes([bits]) + blocks + b"\x00;"
    with open(path, "wb") as f:
        f.write(data)


def logo(x, y):
    # A shaded ground surface of triangles under a dark sky.
    ground = 237 * 0.45
    if y < ground:
        return (24, 48, 84 + int(60 * y / ground), 255)
    cell = 24
    u, v = x % cell, int(y - ground) % cell
    edge = u == 0 or v == 0 or u == v
    shade = int(90 + 100 * (0.5 + 0.5 * math.sin(x / 40.0) * math.cos((y - ground) / 30.0)))
    return (220, 230, 240, 255) if edge else (40, shade, 60, 255)


def background(x, y):
    return (240, 244, 248 - (x + y) % 8, 255)


def sign(plus):
    def pixel(x, y):
        border = x in (0, 10) or y in (0, 10)
        bar = (y == 5 and 2 <= x <= 8) or (plus and x == 5 and 2 <= y <= 8)
        return (128, 128, 128, 255) if border else (0, 0, 0, 255) if bar else (255, 255, 255, 255)
    return pixel


def model(on):
    def pixel(x, y):
        inside = 2 <= x <= 13 and 2 <= y <= 13
        if not inside:
            return (0, 0, 0, 0)
        return (30, 160, 60, 255) if on else (170, 170, 170, 255)
    return pixel


def bulb(on):
    # A light bulb: a round glass over a grey screw base, lit yellow or dark.
    def pixel(x, y):
        dx, dy = x - 7.5, y - 6.0
        if dx * dx + dy * dy <= 25.0:
            return (255, 220, 40, 255) if on else (90, 90, 90, 255)
        if 5 <= x <= 10 and 11 <= y <= 14:
            return (150, 150, 150, 255) if y % 2 else (110, 110, 110, 255)
        return (0, 0, 0, 0)
    return pixel


def tool(kind):
    # The 16 x 16 toolbar pictures of the layer window.
    def pixel(x, y):
        sheet = 2 <= x <= 13 and 2 <= y <= 13
        if kind == "alllayers":
            stack = any(2 + k <= y <= 4 + k and 2 <= x <= 13 for k in (0, 5, 10))
            return (40, 90, 170, 255) if stack else (0, 0, 0, 0)
        if kind == "inuse":
            stack = any(2 + k <= y <= 4 + k and 2 <= x <= 13 for k in (0, 5, 10))
            tick = x >= 8 and y == 16 - x
            return (30, 150, 60, 255) if tick else (40, 90, 170, 255) if stack else (0, 0, 0, 0)
        if kind in ("add", "del"):
            bar = 6 <= y <= 9 and 2 <= x <= 13
            up = kind == "add" and 6 <= x <= 9 and 2 <= y <= 13
            return ((30, 150, 60, 255) if kind == "add" else (200, 40, 40, 255)) if bar or up else (0, 0, 0, 0)
        if kind == "lt":
            dash = y in (4, 8, 12) and (x // (2 + y // 4)) % 2 == 0
            return (0, 0, 0, 255) if dash and sheet else (0, 0, 0, 0)
        return (0, 0, 0, 0)
    return pixel


def history_tool(kind):
    # The 16 x 16 pictures of the history pane's tool bar, one of its own for
    # each button: printer, printer with a gear, circular arrow, safe, safe
    # with a back arrow, gear, spanner, magnifier and note sheet.
    clear = (0, 0, 0, 0)
    ink = (40, 40, 40, 255)

    def ring(x, y, cx, cy, r1, r2):
        d = math.hypot(x - cx, y - cy)
        return r1 <= d <= r2

    def gear(x, y, cx, cy, r):
        d = math.hypot(x - cx, y - cy)
        if d < r * 0.35:
            return None
        angle = math.atan2(y - cy, x - cx)
        tooth = math.cos(angle * 8) > 0.3
        if d <= r * 0.72 or (tooth and d <= r):
            return (90, 100, 120, 255)
        return None

    def printer(x, y):
        if 4 <= x <= 11 and 1 <= y <= 5:
            edge = x in (4, 11) or y == 1
            return ink if edge else (255, 255, 255, 255)
        if 1 <= x <= 14 and 6 <= y <= 11:
            if y == 8 and 11 <= x <= 12:
                return (40, 200, 60, 255)
            edge = x in (1, 14) or y in (6, 11)
            return ink if edge else (170, 170, 175, 255)
        if 4 <= x <= 11 and 12 <= y <= 14:
            return ink if x in (4, 11) or y == 14 else (255, 255, 255, 255)
        return None

    def safe(x, y):
        if 1 <= x <= 14 and 2 <= y <= 14:
            if x in (1, 14) or y in (2, 14):
                return ink
            if ring(x, y, 7.5, 8.0, 2.2, 3.4):
                return (200, 170, 40, 255)
            if 12 <= x <= 13 and 5 <= y <= 11:
                return (110, 110, 110, 255)
            return (150, 155, 165, 255)
        return None

    def inside(x, y, a, b, c):
        # The pixel's centre within the triangle a, b, c.
        px, py = x + 0.5, y + 0.5

        def side(p, q):
            return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
        s1, s2, s3 = side(a, b), side(b, c), side(c, a)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    def back_arrow(x, y):
        # A blue arc over the top, its head pointing down at the left.
        blue = (30, 90, 210, 255)
        if ring(x, y, 8.0, 7.0, 3.4, 5.0) and y <= 7:
            return blue
        if inside(x, y, (0.0, 7.0), (7.5, 7.0), (3.75, 11.0)):
            return blue
        return None

    def pixel(x, y):
        if kind == "print":
            return printer(x, y) or clear
        if kind == "printsettings":
            g = gear(x, y, 11.5, 11.5, 4.5)
            if g:
                return g
            if math.hypot(x - 11.5, y - 11.5) <= 5.2:
                return clear
            return printer(x, y) or clear
        if kind == "refresh":
            d = math.hypot(x - 7.5, y - 8.0)
            angle = math.degrees(math.atan2(y - 8.0, x - 7.5))
            if 4.0 <= d <= 6.2 and not (-90 < angle < -20):
                return (30, 150, 60, 255)
            if inside(x, y, (7.0, -0.5), (7.0, 6.5), (11.5, 3.0)):
                return (30, 150, 60, 255)
            return clear
        if kind == "safe":
            return safe(x, y) or clear
        if kind == "undosafe":
            a = back_arrow(x, y)
            if a:
                return a
            if ring(x, y, 8.0, 7.0, 2.6, 5.8) and y <= 7 or inside(x, y, (-1.0, 6.0), (8.5, 6.0), (3.75, 12.0)):
                return clear
            return safe(x, y) or clear
        if kind == "gear":
            return gear(x, y, 7.5, 7.5, 7.2) or clear
        if kind == "spanner":
            # A bar from bottom-left to top-right ending in an open jaw.
            u, v = (x + y - 15) / math.sqrt(2), (x - y) / math.sqrt(2)
            jaw = math.hypot(x - 11.0, y - 4.0)
            if jaw <= 4.2:
                mouth = (x - 11.0) + (4.0 - y) > 1.0 and abs((x - 11.0) - (4.0 - y)) < 1.6
                return clear if mouth else (120, 125, 140, 255)
            if abs(u) <= 1.5 and -9.5 <= v <= 6:
                return (120, 125, 140, 255)
            return clear
        if kind == "search":
            if ring(x, y, 6.0, 6.0, 3.6, 5.2):
                return ink
            if math.hypot(x - 6.0, y - 6.0) < 3.6:
                return (200, 225, 255, 255)
            if 9 <= x <= 15 and 9 <= y <= 15 and abs(x - y) <= 1:
                return (130, 80, 30, 255)
            return clear
        if kind == "notes":
            if 2 <= x <= 13 and 1 <= y <= 14:
                if x in (2, 13) or y in (1, 14):
                    return (160, 130, 20, 255)
                if y in (4, 7, 10) and 4 <= x <= 11:
                    return (60, 60, 160, 255)
                return (255, 240, 140, 255)
            return clear
        return clear
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "kvr_logo.png"), 301, 237, logo)
    gif(os.path.join(OUT, "kvrbgrnd.gif"), 64, 64, background)
    png(os.path.join(OUT, "plus.png"), 11, 11, sign(True))
    png(os.path.join(OUT, "minus.png"), 11, 11, sign(False))
    png(os.path.join(OUT, "modelon.png"), 16, 16, model(True))
    png(os.path.join(OUT, "modeloff.png"), 16, 16, model(False))
    png(os.path.join(OUT, "bulbon.png"), 16, 16, bulb(True))
    png(os.path.join(OUT, "bulboff.png"), 16, 16, bulb(False))
    for kind in ("inuse", "alllayers", "add", "del", "lt"):
        png(os.path.join(OUT, kind + ".png"), 16, 16, tool(kind))
    for kind in ("print", "printsettings", "refresh", "safe", "undosafe", "gear", "spanner", "search", "notes"):
        png(os.path.join(OUT, "history_" + kind + ".png"), 16, 16, history_tool(kind))


if __name__ == "__main__":
    main()
