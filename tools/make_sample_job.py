#!/usr/bin/env python3
"""Writes the sample job of samples/: a small residential street survey.

The site is 150 m by 100 m. A road runs east to west through the middle
(7.3 m carriageway with a crossfall from its crown, kerbs 125 mm high, 2 m
footways); grass verges slope up to the north and down to the south, with a
low mound in the south-west corner. The survey holds ground shots on a
jittered 2.5 m grid, cross sections of the road every 5 m (channel, kerb top,
back of footway and crown), manholes and gullies, lamp posts, trees and a
fence along the northern boundary, each with the code a surveyor would use.

The points are triangulated (Delaunay, anticlockwise, with neighbours) and
each triangle is given the surface it lies on: 1 ground, 2 carriageway,
3 footway. The generator is deterministic: running it again rewrites the same
files.

Usage: tools/make_sample_job.py [samples folder]   (default: samples/ beside tools/)
"""
import datetime
import math
import os
import struct
import random
import sys

ORIGIN_E = 531200.0     # grid coordinates of the site's south-west corner
ORIGIN_N = 181400.0
WIDTH = 150.0
DEPTH = 100.0
ROAD_Y = 50.0           # road centreline (local northing)
HALF_CW = 3.65          # half carriageway
KERB_UP = 0.125
FOOTWAY = 2.0
CONTRACT = "KVRSITE"

rnd = random.Random(20240611)


def crown(x):
    """Level of the road crown at local easting x: a steady 1 in 60 fall to the west."""
    return 44.80 + x / 60.0


def channel(x):
    return crown(x) - 0.025 * HALF_CW


def ground(x, y):
    """Natural ground away from the road."""
    z = 44.60 + x / 60.0 + (y - ROAD_Y) * 0.035
    mound = 1.8 * math.exp(-(((x - 30.0) / 14.0) ** 2 + ((y - 20.0) / 10.0) ** 2))
    return z + mound


def surface_level(x, y):
    """Level of the finished surface at any point: road, footway or verge."""
    d = abs(y - ROAD_Y)
    if d <= HALF_CW:
        return crown(x) - 0.025 * d
    if d <= HALF_CW + FOOTWAY:
        return channel(x) + KERB_UP + 0.02 * (d - HALF_CW)
    back = channel(x) + KERB_UP + 0.02 * FOOTWAY
    t = min(1.0, (d - HALF_CW - FOOTWAY) / 6.0)   # the verge blends into the ground over 6 m
    return back * (1 - t) + ground(x, y) * t


class Point:
    __slots__ = ("label", "code", "x", "y", "z", "note")

    def __init__(self, code, x, y, z, note=""):
        self.label = ""
        self.code = code
        self.x, self.y, self.z = x, y, z
        self.note = note


def survey():
    pts = []
    # Road cross sections every 5 m: back of footway, kerb top, channel on both
    # sides, and the crown. Lines are numbered by string: 1 south, 2 north.
    for i in range(31):
        x = min(WIDTH, i * 5.0 + rnd.uniform(-0.15, 0.15))
        x = max(0.0, x)
        for side, n in ((-1, 1), (1, 2)):
            yb = ROAD_Y + side * (HALF_CW + FOOTWAY)
            yk = ROAD_Y + side * (HALF_CW + 0.01)
            yc = ROAD_Y + side * HALF_CW
            pts.append(Point("FW%d" % n, x, yb, channel(x) + KERB_UP + 0.02 * FOOTWAY))
            pts.append(Point("TK%d" % n, x, yk, channel(x) + KERB_UP))
            pts.append(Point("BK%d" % n, x, yc, channel(x)))
        pts.append(Point("CL", x + 0.05, ROAD_Y, crown(x)))
    # Ground shots on a jittered 2.5 m grid, kept off the road and footways.
    step = 2.5
    for j in range(int(DEPTH / step) + 1):
        for i in range(int(WIDTH / step) + 1):
            x = min(WIDTH, max(0.0, i * step + rnd.uniform(-0.6, 0.6)))
            y = min(DEPTH, max(0.0, j * step + rnd.uniform(-0.6, 0.6)))
            if abs(y - ROAD_Y) < HALF_CW + FOOTWAY + 0.8:
                continue
            pts.append(Point("GS", x, y, surface_level(x, y) + rnd.uniform(-0.02, 0.02)))
    # Manholes on the crown, gullies in the channels, lamp posts at the back of the footway.
    for k, x in enumerate((18.0, 58.0, 98.0, 138.0), 1):
        pts.append(Point("MH", x, ROAD_Y + 0.9, crown(x) - 0.02, "SW%d cover 600x600" % k))
    for x in range(12, 150, 25):
        for side in (-1, 1):
            y = ROAD_Y + side * (HALF_CW - 0.25)
            pts.append(Point("GY", float(x), y, surface_level(x, y) - 0.01))
    for x in range(20, 150, 30):
        y = ROAD_Y - (HALF_CW + FOOTWAY - 0.4)
        pts.append(Point("LP", float(x), y, surface_level(x, y), "column 6m"))
    for x in range(35, 150, 30):
        y = ROAD_Y + (HALF_CW + FOOTWAY - 0.4)
        pts.append(Point("LP", float(x), y, surface_level(x, y), "column 6m"))
    # Trees in the southern verge and on the mound.
    for k in range(22):
        x = rnd.uniform(5.0, 145.0)
        y = rnd.uniform(5.0, 40.0)
        spread = rnd.choice((3, 4, 5, 6, 8))
        height = spread + 2
        pts.append(Point("TR/S%d/H%d" % (spread, height), x, y, surface_level(x, y), "spread %dm" % spread))
    # The fence along the northern boundary, 1 m inside it.
    for i in range(16):
        x = min(WIDTH, i * 10.0)
        pts.append(Point("FE1", x, DEPTH - 1.0, surface_level(x, DEPTH - 1.0)))
    return pts


# --- Delaunay triangulation (Bowyer-Watson) -------------------------------

def orient(ax, ay, bx, by, cx, cy):
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)


def circumcircle(ax, ay, bx, by, cx, cy):
    d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    return ux, uy, (ax - ux) ** 2 + (ay - uy) ** 2


def triangulate(xs, ys):
    n = len(xs)
    big = 1.0e5
    X = list(xs) + [-big, big, 0.0]
    Y = list(ys) + [-big, -big, big]
    tris = {}
    next_id = 0

    def add(a, b, c):
        nonlocal next_id
        if orient(X[a], Y[a], X[b], Y[b], X[c], Y[c]) < 0:
            b, c = c, b
        tris[next_id] = (a, b, c, circumcircle(X[a], Y[a], X[b], Y[b], X[c], Y[c]))
        next_id += 1

    add(n, n + 1, n + 2)
    # Insert in a spatial order so that each cavity is found among recent triangles.
    order = sorted(range(n), key=lambda i: (int(ys[i] // 10), xs[i] if int(ys[i] // 10) % 2 == 0 else -xs[i]))
    for p in order:
        px, py = X[p], Y[p]
        bad = [t for t, (a, b, c, (ux, uy, r2)) in tris.items() if (px - ux) ** 2 + (py - uy) ** 2 < r2]
        edges = {}
        for t in bad:
            a, b, c, _ = tris.pop(t)
            for e in ((a, b), (b, c), (c, a)):
                key = (min(e), max(e))
                edges[key] = None if key in edges else e
        for e in edges.values():
            if e is not None:
                add(e[0], e[1], p)
    return [(a, b, c) for (a, b, c, _) in tris.values() if a < n and b < n and c < n]


def neighbours(tris):
    """Neighbour k of a triangle lies across the edge from its vertex k to vertex k mod 3 + 1."""
    owner = {}
    for t, (a, b, c) in enumerate(tris):
        for k, e in enumerate(((a, b), (b, c), (c, a))):
            owner[e] = (t, k)
    adj = []
    for (a, b, c) in tris:
        row = []
        for e in ((a, b), (b, c), (c, a)):
            other = owner.get((e[1], e[0]))
            row.append(other[0] + 1 if other else 0)
        adj.append(row)
    return adj


def surface_of(x, y):
    d = abs(y - ROAD_Y)
    if d < HALF_CW:
        return 2
    if d < HALF_CW + FOOTWAY + 0.005:
        return 3
    return 1


# --- Writers --------------------------------------------------------------

def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


def write_bmp(path, width, height, colour):
    """A 24-bit picture; colour(x, y) gives (r, g, b), y = 0 at the top."""
    row = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = colour(x, y)
            line += bytes((b, g, r))
        pixels += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1252", newline="") as f:
        f.write(text)


def zone(v):
    """A number as the program prints it (Str): a blank in place of a plus sign, one trailing blank."""
    s = repr(v) if isinstance(v, float) else str(v)
    return (" " + s if v >= 0 else s) + " "


def dxf_surface():
    """A small DXF drawing of the site's finished surface: the south-west
    quarter as a polygon mesh (M rows along the easting, N vertices along the
    northing), a level pad of 3D faces east of it, and a site boundary line
    and a note that the import passes over."""
    pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$INSUNITS"), (70, "6"), (0, "ENDSEC"),
             (0, "SECTION"), (2, "ENTITIES")]
    m_count, n_count, step = 16, 12, 5.0
    pairs += [(0, "POLYLINE"), (8, "SURFACE"), (66, "1"), (70, "16"), (71, str(m_count)), (72, str(n_count))]
    for i in range(m_count):
        for j in range(n_count):
            x, y = i * step, j * step * 0.8
            pairs += [(0, "VERTEX"), (8, "SURFACE"), (10, "%.3f" % (ORIGIN_E + x)), (20, "%.3f" % (ORIGIN_N + y)),
                      (30, "%.3f" % surface_level(x, y)), (70, "64")]
    pairs += [(0, "SEQEND")]
    pad = 45.0 + 0.25
    for i in range(4):
        for j in range(3):
            x0, y0 = 80.0 + i * 5.0, 5.0 + j * 5.0
            corners = [(x0, y0), (x0 + 5, y0), (x0 + 5, y0 + 5), (x0, y0 + 5)]
            pairs += [(0, "3DFACE"), (8, "PAD")]
            for k, (x, y) in enumerate(corners):
                pairs += [(10 + k, "%.3f" % (ORIGIN_E + x)), (20 + k, "%.3f" % (ORIGIN_N + y)), (30 + k, "%.3f" % pad)]
    pairs += [(0, "LINE"), (8, "BOUNDARY"), (10, "%.3f" % ORIGIN_E), (20, "%.3f" % ORIGIN_N), (30, "0.0"),
              (11, "%.3f" % (ORIGIN_E + WIDTH)), (21, "%.3f" % ORIGIN_N), (31, "0.0"),
              (0, "TEXT"), (8, "NOTES"), (10, "%.3f" % (ORIGIN_E + 5)), (20, "%.3f" % (ORIGIN_N + 5)),
              (30, "0.0"), (40, "1.5"), (1, "Finished surface"),
              (0, "ENDSEC"), (0, "EOF")]
    return pairs


def cad_drawing():
    """The site's CAD drawing (Coord/drawing.dxf): the straight-edged kinds
    the CAD converters take, at the site's grid coordinates: lines, open and
    closed lightweight polylines with arc segments (one drawn with its
    extrusion pointing down), a 2D polyline with an arc, a 3D polyline, 3D
    faces (a triangle, a square and one of repeated corners), points, two
    paper-space viewports and a hatch; and the curved, text and block kinds:
    an arc, an ellipse, a spline, a multi-line text with format codes, a
    level written as a text (a spot height) and a tree block with a species and a level attribute inserted twice, its text
    style in the style table. Handles are fixed, so tests and later drawings
    can name each entity."""
    E, N = ORIGIN_E, ORIGIN_N

    def f(v):
        return "%.3f" % v

    layers = [("KERB", 1), ("FENCE", 3), ("HIGH", 5), ("LEVELS", 2), ("PAD", 8), ("SHEET", 7), ("HATCHING", 4),
              ("TREES", 3), ("NOTES", 7)]
    pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$INSUNITS"), (70, "6"),
             (0, "ENDSEC"), (0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, str(len(layers)))]
    for i, (name, colour) in enumerate(layers):
        pairs += [(0, "LAYER"), (5, "%X" % (0x20 + i)), (2, name), (70, "0"), (62, str(colour)), (6, "CONTINUOUS")]
    pairs += [(0, "ENDTAB"), (0, "TABLE"), (2, "STYLE"), (70, "2"),
              (0, "STYLE"), (5, "40"), (2, "Standard"), (70, "0"), (40, "0.0"), (3, "arial.ttf"),
              (0, "STYLE"), (5, "41"), (2, "Labels"), (70, "0"), (40, "0.0"), (3, "romans.shx"),
              (0, "ENDTAB"), (0, "ENDSEC")]
    # The tree block: its trunk, and the species and level it is labelled with.
    pairs += [(0, "SECTION"), (2, "BLOCKS"),
              (0, "BLOCK"), (5, "50"), (8, "0"), (2, "TREE"), (70, "2"), (10, "0.0"), (20, "0.0"), (30, "0.0"),
              (0, "CIRCLE"), (5, "51"), (8, "TREES"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (40, "0.5"),
              (0, "ATTDEF"), (5, "52"), (8, "TREES"), (10, "1.0"), (20, "0.5"), (30, "0.0"), (40, "0.5"), (1, "OAK"),
              (7, "Labels"), (3, "Species"), (2, "SPECIES"), (70, "0"),
              (0, "ATTDEF"), (5, "53"), (8, "TREES"), (10, "1.0"), (20, "-0.5"), (30, "0.0"), (40, "0.5"), (1, "0.000"),
              (7, "Labels"), (3, "Level"), (2, "LEVEL"), (70, "0"),
              (0, "ENDBLK"), (5, "54"), (8, "0"), (0, "ENDSEC")]
    pairs += [(0, "SECTION"), (2, "ENTITIES")]

    def line(handle, layer, a, b):
        return [(0, "LINE"), (5, handle), (8, layer), (10, f(E + a[0])), (20, f(N + a[1])), (30, f(a[2])),
                (11, f(E + b[0])), (21, f(N + b[1])), (31, f(b[2]))]

    def lwpolyline(handle, layer, vertices, closed=False, elevation=None, down=False):
        out = [(0, "LWPOLYLINE"), (5, handle), (8, layer), (90, str(len(vertices))), (70, "1" if closed else "0")]
        if elevation is not None:
            out += [(38, f(elevation))]
        for x, y, bulge in vertices:
            # Drawn with the extrusion pointing down, the object system's X
            # runs west: the vertices are written as they lie in that system.
            out += [(10, f(-(E + x) if down else E + x)), (20, f(N + y))]
            if bulge:
                out += [(42, repr(bulge))]
        if down:
            out += [(210, "0.0"), (220, "0.0"), (230, "-1.0")]
        return out

    def polyline(handle, layer, flags, vertices, elevation=0.0):
        out = [(0, "POLYLINE"), (5, handle), (8, layer), (66, "1"), (10, "0.0"), (20, "0.0"), (30, f(elevation)),
               (70, str(flags))]
        for k, (x, y, z, bulge) in enumerate(vertices):
            out += [(0, "VERTEX"), (5, "%s%d" % (handle, k)), (8, layer), (10, f(E + x)), (20, f(N + y)), (30, f(z))]
            if bulge:
                out += [(42, repr(bulge))]
            out += [(70, "32" if flags & 8 else "0")]
        return out + [(0, "SEQEND"), (5, handle + "F"), (8, layer)]

    def face(handle, layer, corners):
        out = [(0, "3DFACE"), (5, handle), (8, layer)]
        for k, (x, y, z) in enumerate(corners):
            out += [(10 + k, f(E + x)), (20 + k, f(N + y)), (30 + k, f(z))]
        return out

    def point(handle, layer, x, y, z):
        return [(0, "POINT"), (5, handle), (8, layer), (10, f(E + x)), (20, f(N + y)), (30, f(z))]

    def viewport(handle, status):
        return [(0, "VIEWPORT"), (5, handle), (67, "1"), (8, "SHEET"), (10, "100.0"), (20, "50.0"), (30, "0.0"),
                (40, "40.0"), (41, "20.0"), (68, str(status)), (69, str(status))]

    pairs += line("100", "KERB", (1, 2, 3), (4, 5, 6))
    pairs += line("101", "HIGH", (10, 10, 10), (20, 10, 30))
    pairs += lwpolyline("110", "FENCE", [(0, 0, 0), (10, 0, 0), (10, 10, 0)], elevation=2.5)
    pairs += lwpolyline("111", "FENCE", [(0, 0, 0), (10, 0, 0), (10, 10, 0)], closed=True)
    pairs += lwpolyline("112", "KERB", [(20, 0, 1.0), (30, 0, 0)], elevation=7.0)
    pairs += lwpolyline("113", "KERB", [(40, 0, 0.41421356237309503), (50, 0, 0), (50, 10, -1.0), (40, 10, 0)],
                        closed=True)
    pairs += lwpolyline("114", "KERB", [(60, 0, 1.0), (70, 0, 0)], elevation=-3.0, down=True)
    pairs += lwpolyline("115", "FENCE", [(80, 0, 0)], closed=True)
    pairs += polyline("120", "FENCE", 0, [(0, 20, 0, 0.5), (10, 20, 0, 0), (10, 30, 0, 0)], elevation=4.0)
    pairs += polyline("121", "HIGH", 8, [(0, 40, 1, 0), (10, 40, 2, 0), (20, 40, -5, 0), (30, 40, 3, 0)])
    pairs += face("130", "PAD", [(0, 60, 5), (10, 60, 5), (10, 70, 5), (10, 70, 5)])
    pairs += face("131", "PAD", [(20, 60, 0), (30, 60, 0), (30, 70, 0), (20, 70, 0)])
    pairs += face("132", "PAD", [(40, 60, 1), (40, 60, 1), (50, 60, 1), (50, 60, 1)])
    pairs += point("140", "LEVELS", 5, 5, 12.25)
    pairs += point("141", "HIGH", 6, 6, 50)
    pairs += viewport("150", 1)
    pairs += viewport("151", 2)
    pairs += [(0, "HATCH"), (5, "160"), (8, "HATCHING"), (10, "0.0"), (20, "0.0"), (30, "0.0"), (2, "ANSI31"),
              (70, "0"), (71, "0"), (91, "1"), (92, "2"), (72, "0"), (73, "1"), (93, "4")]
    for x, y in [(60, 20), (70, 20), (70, 30), (60, 30)]:
        pairs += [(10, f(E + x)), (20, f(N + y))]
    pairs += [(97, "0"), (75, "0"), (76, "1"), (52, "45.0"), (41, "1.0"), (77, "0"), (78, "0"), (98, "0")]
    # A kerb arc (a quarter turn, anticlockwise), a pond's ellipse, a ditch
    # spline through five fit points and a note in two lines.
    pairs += [(0, "ARC"), (5, "170"), (8, "KERB"), (10, f(E + 80)), (20, f(N + 60)), (30, f(10.5)), (40, "10.0"),
              (50, "0.0"), (51, "90.0")]
    pairs += [(0, "ELLIPSE"), (5, "171"), (8, "HIGH"), (10, f(E + 100)), (20, f(N + 80)), (30, f(9.0)),
              (11, "8.0"), (21, "0.0"), (31, "0.0"), (40, "0.5"), (41, "0.0"), (42, "6.283185307179586")]
    pairs += [(0, "SPLINE"), (5, "172"), (8, "FENCE"), (70, "8"), (71, "3"), (74, "5")]
    for k in range(5):
        pairs += [(11, f(E + 60 + 10 * k)), (21, f(N + 100 + (5 if k % 2 else 0))), (31, f(10 + k * 0.5))]
    pairs += [(0, "MTEXT"), (5, "173"), (8, "NOTES"), (10, f(E + 5)), (20, f(N + 120)), (30, "0.0"), (40, "1.5"),
              (41, "40.0"), (71, "1"), (7, "Standard"),
              (1, "{\\fArial|b1|i0|c0|p34;Site notes}\\PKerb \\C1;raised\\~150 mm")]
    # A level written on the drawing as a text: a spot height for the import.
    pairs += [(0, "TEXT"), (5, "174"), (8, "NOTES"), (10, f(E + 20)), (20, f(N + 125)), (30, "0.0"), (40, "1.0"),
              (1, "12.750"), (7, "Labels")]
    for handle, x, y, species, level in [("180", 30, 110, "OAK", "11.250"), ("190", 45, 115, "ASH", "11.500")]:
        pairs += [(0, "INSERT"), (5, handle), (8, "TREES"), (66, "1"), (2, "TREE"), (10, f(E + x)), (20, f(N + y)),
                  (30, "0.0"), (41, "1.0"), (42, "1.0"), (43, "1.0"), (50, "0.0")]
        for k, (tag, text, dy) in enumerate([("SPECIES", species, 0.5), ("LEVEL", level, -0.5)]):
            pairs += [(0, "ATTRIB"), (5, "%X" % (int(handle, 16) + k + 1)), (8, "TREES"), (10, f(E + x + 1)),
                      (20, f(N + y + dy)), (30, "0.0"), (40, "0.5"), (1, text), (2, tag), (7, "Labels"), (70, "0")]
        pairs += [(0, "SEQEND"), (5, "%X" % (int(handle, 16) + 3)), (8, "TREES")]
    pairs += [(0, "ENDSEC"), (0, "EOF")]
    return pairs


def cache_real(v):
    """A real as the CAD cache writes it: at most 15 significant digits, no
    trailing zeros, the exponent form outside 1E-05 to 1E+15."""
    if v == 0:
        return "0"
    mantissa, exponent = ("%.14e" % v).split("e")
    digits = mantissa.replace("-", "").replace(".", "").rstrip("0") or "0"
    exp10 = int(exponent)
    sign = "-" if v < 0 else ""
    if 1e-5 <= abs(v) and exp10 < 15:
        if exp10 >= 0:
            whole, frac = digits[:exp10 + 1].ljust(exp10 + 1, "0"), digits[exp10 + 1:]
            return sign + whole + ("." + frac if frac else "")
        return sign + "0." + "0" * (-exp10 - 1) + digits
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + ("E-" if exp10 < 0 else "E+") + \
        "%02d" % abs(exp10)


def cad_cache():
    """The CAD cache beside the site's model (Coord/site.CAD), as the model's
    save writes it from the CAD tables of the site's drawing: its linetype,
    one style per entity of the drawing (by layer, with its plan extents) and
    a block of kerb pieces taken from the drawing, placed twice by a third
    block."""
    E, N = ORIGIN_E, ORIGIN_N
    lead = lambda title: "\r\n  <!-- %s-->\r\n" % title

    def attrs(pairs):
        return "".join(' %s="%s"' % (k, v) for k, v in pairs)

    styles = [("100", "LINE", "KERB", [(1, 2), (4, 5)]), ("101", "LINE", "HIGH", [(10, 10), (20, 10)]),
              ("110", "POLYLINE", "FENCE", [(0, 0), (10, 10)]), ("111", "POLYLINE", "FENCE", [(0, 0), (10, 10)]),
              ("112", "POLYLINE", "KERB", [(20, -5), (30, 5)]), ("113", "POLYLINE", "KERB", [(40, -2.071), (50, 10)]),
              ("114", "POLYLINE", "KERB", [(60, -5), (70, 5)]), ("115", "POLYLINE", "FENCE", [(80, 0), (80, 0)]),
              ("120", "POLYLINE", "FENCE", [(0, 20), (10, 30)]), ("121", "POLYLINE", "HIGH", [(0, 40), (30, 40)]),
              ("130", "FACE", "PAD", [(0, 60), (10, 70)]), ("131", "FACE", "PAD", [(20, 60), (30, 70)]),
              ("132", "FACE", "PAD", [(40, 60), (50, 60)]), ("140", "POINT", "LEVELS", [(5, 5), (5, 5)]),
              ("141", "POINT", "HIGH", [(6, 6), (6, 6)]), ("160", "HATCH", "HATCHING", [(60, 20), (70, 30)])]
    data = ""
    for handle, kind, layer, box in styles:
        (x1, y1), (x2, y2) = box
        data += "<EntityData" + attrs([("Handle", handle), ("KeyType", kind), ("Linetype", "BYLAYER"),
                                       ("LayerName", layer), ("Colour", "-1"), ("LineWidth", "0"),
                                       ("Breakline", "1" if kind in ("LINE", "POLYLINE") else "0"),
                                       ("MinX", cache_real(E + x1)), ("MinY", cache_real(N + y1)),
                                       ("MaxX", cache_real(E + x2)), ("MaxY", cache_real(N + y2))]) + "/>"

    def entity(kind, handle, layer, colour, box, points, extra=(), children=None):
        (x1, y1), (x2, y2) = box
        common = [("Handle", handle), ("Layer", layer), ("Units", "1"), ("Colour", colour),
                  ("MinX", cache_real(x1)), ("MinY", cache_real(y1)), ("MaxX", cache_real(x2)), ("MaxY", cache_real(y2)),
                  ("Clockwise", "False"), ("Block_Name", extra[0] if extra else ""), ("Rotation", extra[1] if extra else "0"),
                  ("ScaleX", extra[2] if extra else "0"), ("ScaleY", extra[2] if extra else "0"),
                  ("ScaleZ", extra[2] if extra else "0"), ("Radius", "0"), ("Linetype", "BYLAYER"),
                  ("Number_of_Points", str(len(points)) if kind != "INSERT" else "0"), ("FileName", ""),
                  ("Linewidth", "0")]
        body = children if children is not None else "".join(
            "<Point>X=%s Y=%s Z=%s</Point>" % tuple(cache_real(c) for c in p) for p in points)
        return "<%s%s>%s</%s>" % (kind, attrs(common), body, kind)

    def block(name, count, counts, entities):
        keys = ["CountPoint", "CountCircle", "CountText", "Countline", "CountPolyLine", "CountArc", "CountEllispse",
                "CountSpline", "CountInsertions", "CountFace", "CountVP", "CountHatch"]
        pairs = [("Name", name), ("Units", "1"), ("Count", str(count))] + [(k, str(counts.get(k, 0))) for k in keys]
        return "<Block%s>%s</Block>" % (attrs(pairs), "".join(entities))

    kerb = block("KERBSET", 2, {"Countline": 1, "CountPolyLine": 1}, [
        entity("LINE", "K100", "KERB", "ByLayer", [(1, 2), (4, 5)], [(1, 2, 3), (4, 5, 6)]),
        entity("POLYLINE", "K112", "KERB", "1", [(0, -5), (10, 5)], [(0, 0, 7), (5, 5, 7), (10, 0, 7)])])
    pair = block("KERBPAIR", 2, {"CountInsertions": 2}, [
        entity("INSERT", "P1", "KERB", "ByLayer", [(0, 0), (0, 0)], [], ("KERBSET", "0", "1"),
               "<Point>X=0 Y=0 Z=0</Point>"),
        entity("INSERT", "P2", "KERB", "3", [(0, 0), (0, 0)], [], ("KERBSET", "1.5707963267949", "1"),
               "<Point>X=20 Y=0 Z=0</Point>")])
    return ("<?xml version='1.0' encoding='UTF-8'?><kvr>"
            "<linetypes>" + lead("Linetypes") +
            '<CadLineType Name="CONTINUOUS" Description="Solid line" Data="A,0"/></linetypes>'
            "<DataEntity>" + lead("DataEntity") + data + "</DataEntity>"
            "<blocks>" + lead("Blocks") + kerb + pair + "</blocks></kvr>")


def ole_date(year, month, day, hour, minute):
    """A local date and time as days since 30 December 1899."""
    days = (datetime.date(year, month, day) - datetime.date(1899, 12, 30)).days
    return days + (hour * 60 + minute) / 1440.0


def job_history():
    """The job's activity history: the file and user names of its settings
    file (lower-cased; an event's index is the name's position) and the bytes
    of History.bin. The job was started on the office computer, where its
    folder was c:\\kvr\\jobs\\kvrsite."""
    folder = "c:\\kvr\\jobs\\kvrsite\\"
    files = [folder + "coord\\site.gpf", folder + "coord\\ground.dxf", folder + "street\\street.nst",
             folder + "coord\\site.bhf"]
    users = ["site surveyor on survey-pc", "office on cad-01"]
    # file, user, group, type, date and time, details
    events = [
        (0, 1, 16, 1, ole_date(2026, 11, 2, 8, 40), "KVRSITE: residential street, topographic survey"),
        (0, 0, 9, 6, ole_date(2026, 11, 3, 16, 5), "Ground shots, road sections and features from the data logger"),
        (0, 0, 6, 9, ole_date(2026, 11, 3, 16, 20), "Surfaces: ground, carriageway, footway"),
        (0, 0, 17, 0, ole_date(2026, 11, 3, 16, 31), "03 Nov 2026,Site Surveyor,First issue of the survey"),
        (1, 1, 9, 2, ole_date(2026, 11, 5, 10, 12), "Existing ground from the drawing office"),
        (2, 1, 17, 0, ole_date(2026, 11, 6, 14, 48), "06 Nov 2026,Office,Street centre line for the drive-through"),
        (0, 1, 14, 0, ole_date(2026, 11, 9, 9, 15), "Kerb levels checked against the design: within 10 mm"),
        (3, 0, 17, 0, ole_date(2026, 11, 10, 11, 2), "10 Nov 2026,Site Surveyor,Two trial pits logged"),
        (0, 0, 1, 8, ole_date(2026, 11, 12, 15, 40), "Trees and lamp posts along the northern fence"),
        (0, 0, 17, 0, ole_date(2026, 11, 12, 15, 52), "12 Nov 2026,Site Surveyor,Trees and lamp posts added"),
        # Editing events whose details the history list turns into sentences.
        (0, 0, 5, 3, ole_date(2026, 11, 13, 8, 10), "1012,501234.5,6001234.25,48.3,501235,6001234.75,48.35"),
        (0, 0, 19, 2, ole_date(2026, 11, 13, 8, 25), "0.25,-0.1,0"),
    ]
    out = b"KVR Binary File 2010" + struct.pack("<hi", 1, len(events) - 1)
    for file, user, group, kind, stamp, details in events:
        text = details.encode("cp1252")
        out += struct.pack("<hhhhhdH", 0, file, user, group, kind, stamp, len(text)) + text
    return files, users, out


def job_history_backup():
    """An archive of the job's history ("History_Backup.bin"): events moved
    out of History.bin, newest first behind a blank lead record, with the file
    and user indexes of the settings file. Undo Archive merges them back."""
    events = [
        (0, 0, 14, 0, ole_date(2026, 10, 29, 16, 45), "Control stations re-observed: closure 4 mm"),
        (0, 1, 14, 0, ole_date(2026, 10, 28, 9, 5), "Survey brief received from the client"),
    ]
    out = b"KVR Binary File 2010" + struct.pack("<hi", 1, len(events))
    out += struct.pack("<hhhhhdH", 0, 0, 0, 0, 0, 0.0, 0)
    for file, user, group, kind, stamp, details in events:
        text = details.encode("cp1252")
        out += struct.pack("<hhhhhdH", 0, file, user, group, kind, stamp, len(text)) + text
    return out


def shortcut_from_share(target_share, suffix, relative, description):
    """A Windows shortcut (.lnk) as one brought from a share: the header, the
    link information with the network share and the path suffix, then the
    description and relative path as ANSI strings."""
    import struct
    clsid = bytes([0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46])
    flags = 0x2 | 0x4 | 0x8  # link information, description, relative path
    head = struct.pack("<I", 0x4C) + clsid + struct.pack("<II", flags, 0x20) + bytes(24)
    head += struct.pack("<IiIHHII", 0, 0, 1, 0, 0, 0, 0)
    net = target_share.encode("cp1252") + b"\0"
    net_link = struct.pack("<IIIII", 0x14 + len(net), 2, 0x14, 0, 0x00020000) + net
    suffix_bytes = suffix.encode("cp1252") + b"\0"
    info_size = 0x1C + len(net_link) + len(suffix_bytes)
    info = struct.pack("<IIIIIII", info_size, 0x1C, 2, 0, 0, 0x1C, 0x1C + len(net_link)) + net_link + suffix_bytes

    def counted(text):
        data = text.encode("cp1252")
        return struct.pack("<H", len(data)) + data
    return head + info + counted(description) + counted(relative) + struct.pack("<I", 0)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
    root = os.path.abspath(root)
    pts = survey()
    for i, p in enumerate(pts, 1):
        p.label = str(1000 + i)
    xs = [p.x for p in pts]
    ys = [p.y for p in pts]
    tris = triangulate(xs, ys)
    adj = neighbours(tris)

    coord = os.path.join(root, "job", "Coord")
    gpf = [";KVR GROUND PLOT FILE VERSION 2"]
    for p in pts:
        gpf.append('%s,"%s",%.4f,%.4f,%.4f,"%s"' % (p.label, p.code, ORIGIN_E + p.x, ORIGIN_N + p.y, p.z, p.note))
    write(os.path.join(coord, "site.gpf"), crlf(gpf))

    tri = [zone(0).ljust(14) + zone(len(tris))]
    for (a, b, c), nb in zip(tris, adj):
        s = surface_of((xs[a] + xs[b] + xs[c]) / 3.0, (ys[a] + ys[b] + ys[c]) / 3.0)
        values = [a + 1, b + 1, c + 1] + nb + [-1.0 - s / 1000.0]
        tri.append(",".join(zone(v) for v in values))
    write(os.path.join(coord, "site.tri"), crlf(tri))

    green, asphalt, paving, red = 0x40A060, 0x5F5A5A, 0xA0AAB4, 0x0000FF
    prs = [";Presentation File - FORMAT V1.0", "",
           "[Surfaces]",
           " 0,16711680,255,-1,0,,0,-1",
           " 1,%d,%d,-1,0,Ground,0,-1" % (green, red),
           " 2,%d,%d,-1,0,Carriageway,0,-1" % (asphalt, red),
           " 3,%d,%d,-1,0,Footway,0,-1" % (paving, red),
           "[Surface Textures]", "0,", "1,", "2,", "3,",
           "[Column Text]",
           "; show, height, rotation, X offs, Y offs, follow, font, colour, layer, name",
           "[Features]", "Features File=",
           "[max layer]", "max layer= 3",
           "", "[zoom]", '"Site entrance",%.4f,%.4f,%.4f,%.4f' % (ORIGIN_E, ORIGIN_N, ORIGIN_E + 40, ORIGIN_N + 40),
           "", "", "[CAD Data Files]", "Line File=", "Point File=",
           "", "[CAD Background]", "DXF=",
           # The model's CAD layers: a name and a description holding commas
           # are quoted, a hidden layer.
           "", "[Layers]",
           "LAYER=Kerbs,CONTINUOUS,255,True,True,True,0.35,Kerb lines",
           '"LAYER=Trees, hedges",DASHED,32768,True,False,False,0.2,"Planting, both sides"',
           "LAYER=Services,HIDDEN,16711680,False,True,True,0.5,Buried services",
           "", "[grid]", "size=10", "show=False",
           # A dimension across the site entrance: plan distance, grade and
           # bearing, the dimension line 3 m to the left, filled red arrows.
           "[Dimensions]",
           "%.3f,%.3f,10.2,%.3f,%.3f,10.5,-3,1,0,1,1,0,Entrance,0.8,0.4,0.6,255,2,DejaVu Sans"
           % (ORIGIN_E + 5, ORIGIN_N + 5, ORIGIN_E + 35, ORIGIN_N + 25)]
    write(os.path.join(coord, "site.prs"), crlf(prs))

    features = [
        "[Points Header]",
        "Code=Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,"
        "Thickness,Text Position,Annotation Text,Layer,Decimal Places,Font,Code Plane,Height,Texture,Style,Manhole",
        "[Points]",
        'MH=SQR,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,"",Drainage,3,Arial,,0,0,,0,1,,0,',
        'GY=REC,16711680,1,-1,0,0,0.5,0,0,0.45,0.3,0.2,0,"",Drainage,3,Arial,,0,0,,0,0,,0,',
        'LP=C,65535,1,-1,0,0,0.5,0,0,0.3,0.3,0.2,0,"",Street Furniture,3,Arial,,0,6,,0,0,,0,',
        'TR=C,32768,1,-1,0,0,0.5,0,0,4,4,0.2,0,"",Vegetation,3,Arial,,0,6,tree.bmp,1,0,,0,',
        # Codes drawn from the symbol file and the built-in marker, as the
        # printed feature codes report shows them.
        'BX=.BOX,16711680,1,-1,0,0,0.5,0,0,0.5,0.5,0.35,0,"",Street Furniture,3,Arial,,0,0,,0,0,,0,',
        'XS=.CROSS,255,1,-1,0,0,0.5,0,0,0.5,0.5,0.35,0,"",Control,3,Arial,,0,0,,0,0,,0,',
        'SP=.POINT,128,1,-1,0,0,0.5,0,0,0.2,0.2,0.5,0,"",Control,3,Arial,,0,0,,0,0,,0,',
        "[Lines Header]",
        "Code=Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,"
        "Smoothing,Parallel,Thickness,Text Position,Annotation Text,Layer,Decimal Places,Font,Block,"
        "Scale To Next,Annotate 1st Only,Code Plane,Height,Texture,Pipe,Column Text",
        "[Lines]",
        'FE#=CONTINUOUS,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,"",Boundaries,3,Arial,0,0,0,,1.2,fence.bmp,,0,,,0,0',
        'FW#=CONTINUOUS,12632256,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,"",Road Edges,3,Arial,0,0,0,,0,,,0,,,0,0',
        'HE=-DASH,32768,1,-1,0,0,0.5,0,0,0,0,0,0,0.35,0,"",Hedges,3,Arial,0,0,0,,0,,,0,,,0,0',
        "[Breaklines Header]",
        "Code=Code Reference,Colour,Pen,Use,Layer No.,Def Annotation,Text Size,Text X,Text Y,Size X,Size Y,"
        "Smoothing,Breakline,Parallel,Thickness,Text Position,Annotation Text,Layer,Decimal Places,Font,Block,"
        "Scale To Next,Annotate 1st Only,Code Plane,Height,Pipe,Column Text",
        "[Break Lines]",
        'TK#=CONTINUOUS,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,"",Kerbs,3,Arial,0,0,0,,0,,,0,,,0,0',
        'BK#=CONTINUOUS,16711935,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,"",Kerbs,3,Arial,0,0,0,,0,,,0,,,0,0',
        'CL=DASHED,65280,1,0,0,0,0.5,0,0,0,0,0,1,0,0.2,0,"",Road Edges,3,Arial,0,0,0,,0,,,0,,,0,0',
        "[standard]", "REC=255,0.2,Symbols", "SQR=255,0.2,Symbols", "C=255,0.2,Symbols",
    ]
    write(os.path.join(coord, "FEATURES.INI"), crlf(features))
    # The program's own copy, used while no job is open.
    write(os.path.join(root, "support", "FEATURES.INI"), crlf(features))

    job = ["[settings]", "scale factor=1", "string scale factor=1", "bearing=0", "xfall interpollate=1",
           "Def Psion=Psion", "Def Coord=Coord", "Def Geod="]
    files, users, history = job_history()
    job += ["[History Files]"] + ["%s=%d" % (name, i) for i, name in enumerate(files)]
    job += ["[History Users]"] + ["%s=%d" % (name, i) for i, name in enumerate(users)]
    write(os.path.join(root, "job", CONTRACT + ".ini"), crlf(job))
    with open(os.path.join(root, "job", "History.bin"), "wb") as f:
        f.write(history)
    with open(os.path.join(root, "job", "History_Backup.bin"), "wb") as f:
        f.write(job_history_backup())
    # The tracking file of the job's older software: the archive dialog's
    # Import turns its lines into notes.
    write(os.path.join(root, "job", "tracking.inf"),
          crlf(["[tracking]", "site.gpf=27/10/2026 11:20:00,Site Surveyor,Site walked with the client",
                "street=30/10/2026 14:00:00,Office,Street design strings received"]))
    os.makedirs(os.path.join(root, "job", "Psion"), exist_ok=True)
    write(os.path.join(root, "job", "Psion", "README.txt"), crlf(["Field-data files of the job."]))

    # A scanned site plan to georeference in the Raster Manager: the site at
    # 0.5 m a pixel, north up, grass, the road with its footways, and two
    # control stations marked with red crosses whose grid coordinates (those
    # of the crosses' centre pixels) the README gives.
    raster = os.path.join(root, "job", "Raster")
    os.makedirs(raster, exist_ok=True)
    stations = (("STN1", 40, 160), ("STN2", 260, 40))

    def site_plan(x, y):
        for _, sx, sy in stations:
            if (x == sx and abs(y - sy) <= 4) or (y == sy and abs(x - sx) <= 4):
                return (255, 0, 0)
        northing = DEPTH - 0.5 * (y + 0.5)
        if abs(northing - ROAD_Y) < HALF_CW:
            return (96, 96, 96)
        if abs(northing - ROAD_Y) < HALF_CW + FOOTWAY:
            return (200, 200, 200)
        return (110, 170, 80)

    write_bmp(os.path.join(raster, "siteplan.bmp"), 300, 200, site_plan)
    write(os.path.join(raster, "README.txt"), crlf(
        ["siteplan.bmp: the site plan scanned at 0.5 m a pixel, north up.",
         "Control stations (centre pixel, grid coordinates):"] +
        ["%s pixel %d,%d  E %.3f  N %.3f" % (name, sx, sy, ORIGIN_E + 0.5 * (sx + 0.5),
                                              ORIGIN_N + DEPTH - 0.5 * (sy + 0.5)) for name, sx, sy in stations]))

    # A shortcut to the site's coordinates as kept with the job on the
    # office share; followed here through its relative path.
    os.makedirs(os.path.join(root, "job", "Shared"), exist_ok=True)
    with open(os.path.join(root, "job", "Shared", "site.gpf.lnk"), "wb") as f:
        f.write(shortcut_from_share("\\\\OFFICE\\Jobs", "KVRSITE\\Coord\\site.gpf", "..\\Coord\\site.gpf",
                                    "Site coordinates on the office share"))

    # The support folder. scripts/run writes the job folder of the copy it
    # makes into [jobs].
    # Plain grey surface defaults: the sample's colours come from site.prs.
    grey = 0x808080
    kvr = ["[when last seen]", "contract=" + CONTRACT, "operator=Site Surveyor",
           "[jobs]", CONTRACT + "=",
           "[settings]", "savesettings=-1", "scale factor=1", "string scale factor=1",
           "[DTM_VOLUMES]",
           "1=%d,%d,-1,,0,Surface 1" % (red, grey),
           "2=%d,%d,-1,,0,Surface 2" % (red, grey),
           "3=%d,%d,-1,,0,Surface 3" % (red, grey)]
    # The history report's saved print layout (report kind 46): its columns'
    # headings, widths in twips, printed flags and places (the Detail column
    # widened and headed "Details"), and the printout fitted to the page width.
    # Sections in the order a save leaves them.
    kvr += ["[Last Print History Layout_Settings]",
            "Fit To Print=True",
            "[Last Print History Layout]",
            "File=File,1800.000,-1,0",
            "Date=Date,1300.000,-1,1",
            "Time=Time,1000.000,-1,2",
            "User=User,1800.000,-1,3",
            "Event=Event,2200.000,-1,4",
            "Detail=Details,3600.000,-1,5"]
    write(os.path.join(root, "support", "kvr.ini"), crlf(kvr))
    lines = []
    for code, value in dxf_surface():
        lines += ["%3d" % code, value]
    write(os.path.join(coord, "ground.dxf"), crlf(lines))
    lines = []
    for code, value in cad_drawing():
        lines += ["%3d" % code, value]
    write(os.path.join(coord, "drawing.dxf"), crlf(lines))
    write(os.path.join(coord, "site.CAD"), cad_cache())
    render = ["[Displays]", "screen colour=%d" % 0x403028,
              "[Files]", "last path=", "File1=", "File2=", "File3=", "File4=",
              "[TexturePath]", "TexturePath="]
    write(os.path.join(root, "support", "render.ini"), crlf(render))
    # The feature symbol file: a cross, a box, and the circle "C" of twelve
    # strokes that the tree code draws.
    symbols = ['".CROSS"', "2", "-0.5,0,0.5,0", "0,-0.5,0,0.5",
               '".BOX"', "4", "-0.5,-0.5,0.5,-0.5", "0.5,-0.5,0.5,0.5", "0.5,0.5,-0.5,0.5", "-0.5,0.5,-0.5,-0.5",
               '".C"', "12"]
    for k in range(12):
        a, b = 2 * math.pi * k / 12, 2 * math.pi * (k + 1) / 12
        symbols.append("%.4f,%.4f,%.4f,%.4f" % (0.5 * math.cos(a), 0.5 * math.sin(a), 0.5 * math.cos(b),
                                                0.5 * math.sin(b)))
    # Two line styles of their own, so that the style pictures show patterns:
    # a fence (a run with a post across it) and a ditch bank (a zigzag).
    symbols += ['"-FENCE"', "3", "0,0,0.7,0", "0.85,-0.5,0.85,0.5", "0.7,0,1,0",
                '"-BANK"', "4", "0,0,0.25,0.5", "0.25,0.5,0.5,0", "0.5,0,0.75,-0.5", "0.75,-0.5,1,0"]
    write(os.path.join(root, "support", "FEATDATA.DAT"), crlf(symbols))
    os.makedirs(os.path.join(root, "support", "Textures"), exist_ok=True)
    write(os.path.join(root, "support", "Textures", "README.txt"), crlf(["Texture pictures of the program."]))
    # Feature pictures: fence boards for the fence line, a tree for the tree
    # points on white, the colour the program keys out of .bmp pictures.
    write_bmp(os.path.join(root, "support", "Textures", "fence.bmp"), 32, 32,
              lambda x, y: (150, 105, 60) if x % 8 < 6 else (60, 40, 25))
    # The tree stands upright: its crown in the upper part, the trunk below it.
    write_bmp(os.path.join(root, "support", "Textures", "tree.bmp"), 32, 32,
              lambda x, y: (40, 140, 40) if (x - 16) ** 2 + (y - 12) ** 2 < 110
              else (100, 70, 40) if abs(x - 16) < 2 and y > 12 else (255, 255, 255))
    # The same ground as a LandXML 1.2 surface, as other programs export it:
    # points by id (the point labels), northing first, faces by point id.
    lx = ['<?xml version="1.0" encoding="UTF-8"?>',
          '<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2" date="2024-06-11" time="12:00:00">',
          '  <Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" '
          'temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees" '
          'directionUnit="decimal degrees"/></Units>',
          '  <Surfaces>', '    <Surface name="Street survey">', '      <Definition surfType="TIN">', '        <Pnts>']
    for p in pts:
        lx.append('          <P id="%s">%.4f %.4f %.4f</P>' % (p.label, ORIGIN_N + p.y, ORIGIN_E + p.x, p.z))
    lx += ['        </Pnts>', '        <Faces>']
    for a, b, c in tris:
        lx.append('          <F>%s %s %s</F>' % (pts[a].label, pts[b].label, pts[c].label))
    lx += ['        </Faces>', '      </Definition>', '    </Surface>', '  </Surfaces>', '</LandXML>']
    write(os.path.join(coord, "site-surface.xml"), "".join(line + "\n" for line in lx))

    # Ground investigation beside the model: four boreholes and a trial pit
    # with their layers, one boundary point, and the materials database that
    # colours them.
    materials = ["Topsoil", "Clay", "Sand", "Gravel", "Chalk"]
    holes = [  # name, local x, y, note, trial pit, total depth, layers (material, index, top)
        ("BH1", 20.0, 80.0, "", False, 8.0, [(0, 0, 0.0), (1, 1, 0.4), (2, 0, 3.2), (4, 0, 5.5)]),
        ("BH2", 75.0, 85.0, "water struck at 2.5, rising to 1.9", False, 7.5,
         [(0, 0, 0.0), (1, 1, 0.3), (3, 0, 2.5), (4, 0, 4.8)]),
        ("BH3", 120.0, 20.0, "", False, 6.0, [(0, 0, 0.0), (2, 0, 0.5), (1, 2, 2.0), (4, 0, 4.0)]),
        ("12A", 60.0, 15.0, "", False, 5.0, [(0, 0, 0.0), (1, 1, 0.35), (3, 0, 3.0)]),
        ("TP1", 140.0, 80.0, "", True, 2.5, [(0, 0, 0.0), (2, 0, 0.3), (3, 0, 1.6)]),
    ]
    bhf = [";KVR Borehole File V1.0", "", "[materials]"] + [m + "=" for m in materials]
    bhf += ["", "[boreholes]", "%d,%d,%d" % (len(holes), len(holes) + 1, max(len(h[6]) for h in holes))]
    for name, x, y, note, pit, total, layers in holes + [("B1", 5.0, 95.0, "", False, 0.0, [])]:
        level = ground(x, y)
        bhf.append('"%s",%.4f,%.4f,%.4f%s,%d,%.3f,%s' % (
            name, ORIGIN_E + x, ORIGIN_N + y, level, '"%s"' % note if note else "", len(layers), total,
            "True" if pit else "False"))
        bhf += ["%d,%d,%.3f" % layer for layer in layers]
    write(os.path.join(coord, "site.bhf"), crlf(bhf))
    duvodove = ["[Materials]",
                "Topsoil=Excavation; 1262987", "Clay=Excavation,Deposition; 3381708",
                "Sand=Excavation,Deposition; 7194365", "Gravel=Excavation,Deposition; 8421504",
                "Chalk=Excavation; 15132390", "Type 1 Sub-base=Deposition; 10526880",
                "", "[categories.3d]",
                "Topsoil strip=Excavation, Disposal;  136,  255",
                "General fill=Deposition, Compaction;  34816,  65280"]
    write(os.path.join(root, "support", "DUVODOVE.INI"), crlf(duvodove))
    # The street's centre line as a design string for the drive-through: one
    # straight element heading east along the road, chainage 0 at local
    # easting 5, ending at chainage 140 (local easting 145).
    street = ["FORMAT - KVR NEW STRING FILE VERSION 2", "[HORIZONTAL ALIGNMENT]",
              "0,0,%.4f,%.4f,%.10f,0,0" % (ORIGIN_E + 5, ORIGIN_N + ROAD_Y, math.pi / 2),
              "140,140,%.4f,%.4f,%.10f,0,0" % (ORIGIN_E + 145, ORIGIN_N + ROAD_Y, math.pi / 2)]
    write(os.path.join(root, "job", "STREET", "STREET.NST"), crlf(street))

    # Exchange linetypes to import as CAD line styles (features editor,
    # File > Import AutoCAD Linetypes); lines end in LF as files made here do.
    lin = [";; Linetypes of the site drawings", "*KERB,Kerb line __ . __ . __", "A,.6,-.2,0,-.2",
           "*HEDGE,Hedge line -- -- --", "A,.3,-.15", "*SERVICE,Service duct ____  ____", "A,1,-.4",
           "*GASMAIN,Gas main ---GAS---", 'A,.5,-.2,["GAS",STANDARD,S=.1,X=-.1,Y=-.05],-.25']
    with open(os.path.join(coord, "site.lin"), "w", encoding="cp1252", newline="") as f:
        f.write("".join(line + "\n" for line in lin))
    print("%d points, %d triangles" % (len(pts), len(tris)))


if __name__ == "__main__":
    main()
