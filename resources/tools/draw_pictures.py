#!/usr/bin/python3
"""Draws every picture the program embeds, writes them to resources/pictures/<Name>.png and lists
them in resources/pictures.qrc.

Everything here is drawn from scratch: each picture is an SVG text written by this script and
rasterised by rsvg-convert, then finished with Pillow where a screen needs a pixel-level
guarantee (the splash's hard silhouette, the wallpaper's one-off key colour). Run it again after
a change and commit the PNGs; the program's build never runs it. Needs resources/tools/setup-tools.sh.

Usage: resources/tools/draw_pictures.py [NAME ...]   (no names: every picture)
"""

import math
import random
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

RESOURCES = Path(__file__).resolve().parent.parent
PICTURES = RESOURCES / "pictures"
QRC = RESOURCES / "pictures.qrc"

# ---------------------------------------------------------------------------------------------
# The one look of the set: toolbar and button pictures are white glyphs with a soft shadow on a
# rounded tile whose colour says what kind of thing the button does.

TILES = {
    "green": ("#7cc96f", "#2e7d32"),   # insert, save
    "blue": ("#5aaef5", "#1559b3"),    # change, information
    "red": ("#f26b5b", "#b71c1c"),     # delete, cancel, exit
    "cyan": ("#3fc7d6", "#00727f"),    # reload
    "slate": ("#9aabb5", "#46596a"),   # print
    "orange": ("#ffb04a", "#e06000"),  # back
    "purple": ("#b86fd0", "#6a1b9a"),  # members
    "rose": ("#f0709a", "#ad1457"),    # activities
    "indigo": ("#8391dc", "#303f9f"),  # users
    "navy": ("#5f7d9c", "#1f3550"),    # lock
    "gold": ("#ffc24a", "#c26a00"),    # keys
    "coral": ("#ff9a6e", "#c9401a"),   # the program itself
    "teal": ("#56d39c", "#00704f"),    # back up
    "brown": ("#d9a066", "#7b4518"),   # restore
    "olive": ("#bccb55", "#5a6b0c"),   # check
    "steel": ("#8fa3c7", "#34486e"),   # settings
    "jade": ("#5fcf8e", "#1b6b3a"),    # export to a spreadsheet
    "plum": ("#c58bd8", "#5b2a86"),    # reports
    "graphite": ("#a3a6a9", "#404347"),  # anonymise
}

GOLD = ("#fff0b3", "#ffcf4d", "#d99a12")
SKIN = "#e8b796"


def svg(width, height, body, defs="", view=None):
    """An SVG document of the given pixel size; view is the user-space box (default: the pixels)."""
    view = view or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{width}" height="{height}" viewBox="{view}"><defs>{defs}</defs>{body}</svg>')


def drop_shadow(ident, blur, dx, dy, opacity):
    return (f'<filter id="{ident}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="b"/>'
            f'<feFlood flood-color="#1a1010" flood-opacity="{opacity}"/>'
            f'<feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def linear(ident, stops, x1=0, y1=0, x2=0, y2=1, units=""):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' if not isinstance(c, tuple) else
                f'<stop offset="{o}" stop-color="{c[0]}" stop-opacity="{c[1]}"/>' for o, c in stops)
    u = f' gradientUnits="{units}"' if units else ""
    return f'<linearGradient id="{ident}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>{s}</linearGradient>'


def radial(ident, stops, cx=0.5, cy=0.5, r=0.5, units=""):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' if not isinstance(c, tuple) else
                f'<stop offset="{o}" stop-color="{c[0]}" stop-opacity="{c[1]}"/>' for o, c in stops)
    u = f' gradientUnits="{units}"' if units else ""
    return f'<radialGradient id="{ident}" cx="{cx}" cy="{cy}" r="{r}"{u}>{s}</radialGradient>'


def tile(colour, glyph, size=64):
    """A toolbar picture: the glyph (drawn in a 64-unit box, `DARK` standing for the tile's dark
    colour) on a rounded tile of the named colour, rendered at size x size pixels."""
    top, bottom = TILES[colour]
    glyph = glyph.replace("DARK", bottom)
    defs = (linear("tile", [(0, top), (1, bottom)])
            + linear("gloss", [(0, ("#ffffff", 0.45)), (1, ("#ffffff", 0))])
            + drop_shadow("glyph", 1.1, 0, 1.6, 0.45)
            + '<filter id="under" x="-10%" y="-10%" width="120%" height="130%">'
              '<feGaussianBlur stdDeviation="1"/></filter>')
    body = (f'<rect x="3.5" y="4" width="57" height="58" rx="12" fill="#000" opacity=".28" filter="url(#under)"/>'
            f'<rect x="3" y="2.5" width="58" height="58" rx="12" fill="url(#tile)"/>'
            f'<path d="M15 3.5 H49 A11 11 0 0 1 60 14.5 V24 Q32 33 4 24 V14.5 A11 11 0 0 1 15 3.5 Z" '
            f'fill="url(#gloss)"/>'
            f'<rect x="3.5" y="3" width="57" height="57" rx="11.5" fill="none" stroke="{bottom}" '
            f'stroke-opacity=".6"/>'
            f'<g filter="url(#glyph)">{glyph}</g>')
    return svg(size, size, body, defs, view="0 0 64 64")


# --- glyphs, all in a 64 x 64 box ------------------------------------------------------------


def bust(cx, head_y, r, width, bottom, extra=""):
    """A person from the shoulders up: head of radius r at (cx, head_y), shoulders `width` wide
    each side of cx, body down to `bottom`."""
    sy = head_y + r * 1.45
    w = width
    return (f'<circle cx="{cx}" cy="{head_y}" r="{r}" {extra}/>'
            f'<path d="M{cx - w} {bottom} V{sy + w * 0.55} C{cx - w} {sy + w * 0.12} {cx - w * 0.55} {sy} {cx} {sy} '
            f'C{cx + w * 0.55} {sy} {cx + w} {sy + w * 0.12} {cx + w} {sy + w * 0.55} V{bottom} Z" {extra}/>')


def key_shape(fill, stroke="none", stroke_width=0, ornate=False):
    """A key with its bow centred on (0, 0) and its blade along +x, about 40 units long."""
    bow = ("M-9 0 A9 9 0 1 0 9 0 A9 9 0 1 0 -9 0 Z M-3.6 0 A3.6 3.6 0 1 1 3.6 0 A3.6 3.6 0 1 1 -3.6 0 Z")
    blade = "M7 -3 H31 Q33 -3 33 -1 V3 H30 V8 H26 V3 H23 V7 H19 V3 H7 Z"
    extra = f' stroke="{stroke}" stroke-width="{stroke_width}" paint-order="stroke" stroke-linejoin="round"'
    return f'<path d="{bow} {blade}" fill="{fill}" fill-rule="evenodd"{extra}/>'


def arc_arrow(cx, cy, r, a0, a1, width, head, colour):
    """A clockwise arc from angle a0 to a1 (degrees, screen coordinates) ending in an arrowhead."""
    def p(a, rr=r):
        return cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a))
    sx, sy = p(a0)
    ex, ey = p(a1 - 8)
    large = 1 if (a1 - 8 - a0) % 360 > 180 else 0
    arc = (f'<path d="M{sx:.2f} {sy:.2f} A{r} {r} 0 {large} 1 {ex:.2f} {ey:.2f}" fill="none" stroke="{colour}" '
           f'stroke-width="{width}" stroke-linecap="round"/>')
    t = math.radians(a1)
    tip = (cx + r * math.cos(t) + head * 0.9 * -math.sin(t), cy + r * math.sin(t) + head * 0.9 * math.cos(t))
    back = math.radians(a1 - 10)
    o = p(math.degrees(back), r + head)
    i = p(math.degrees(back), r - head)
    return arc + (f'<path d="M{tip[0]:.2f} {tip[1]:.2f} L{o[0]:.2f} {o[1]:.2f} L{i[0]:.2f} {i[1]:.2f} Z" '
                  f'fill="{colour}" stroke="{colour}" stroke-width="1.5" stroke-linejoin="round"/>')


def database(cx=22.5, top=13.5, bottom=44.5, rx=14, ry=5.5):
    """The register: a white cylinder of three stacked discs, its top face rimmed in DARK."""
    body = (f'<path d="M{cx - rx} {top} V{bottom} A{rx} {ry} 0 0 0 {cx + rx} {bottom} V{top} '
            f'A{rx} {ry} 0 0 0 {cx - rx} {top} Z" fill="#ffffff"/>'
            f'<ellipse cx="{cx}" cy="{top}" rx="{rx}" ry="{ry}" fill="#ffffff"/>'
            f'<ellipse cx="{cx}" cy="{top}" rx="{rx - 2.2}" ry="{ry - 1.6}" fill="none" stroke="DARK" '
            f'stroke-opacity=".45" stroke-width="1.4"/>')
    step = (bottom - top) / 3
    seams = "".join(f'<path d="M{cx - rx} {top + step * k:.2f} A{rx} {ry} 0 0 0 {cx + rx} {top + step * k:.2f}" '
                    f'fill="none" stroke="DARK" stroke-width="2.4"/>' for k in (1, 2))
    return body + seams


def turning_back(cx, cy, r, width, head, a0, sweep):
    """A thick counter-clockwise arc with an arrowhead, as one white shape rimmed in DARK: it starts at
    angle a0 (degrees, screen coordinates) and turns back through `sweep` degrees."""
    def p(a, rr):
        return cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a))
    a1 = a0 - sweep
    h = math.radians(a1)
    tangent = (math.sin(h), -math.cos(h))   # the way a counter-clockwise turn runs at a1
    ro, ri = r + width / 2, r - width / 2
    large = 1 if sweep > 180 else 0
    (ox0, oy0), (ox1, oy1) = p(a0, ro), p(a1, ro)
    (ix0, iy0), (ix1, iy1) = p(a0, ri), p(a1, ri)
    (hx0, hy0), (hx1, hy1) = p(a1, r + head), p(a1, r - head)
    bx, by = p(a1, r)
    tx, ty = bx + tangent[0] * head * 1.25, by + tangent[1] * head * 1.25
    d = (f"M{ox0:.2f} {oy0:.2f} A{ro} {ro} 0 {large} 0 {ox1:.2f} {oy1:.2f} L{hx0:.2f} {hy0:.2f} "
         f"L{tx:.2f} {ty:.2f} L{hx1:.2f} {hy1:.2f} L{ix1:.2f} {iy1:.2f} "
         f"A{ri} {ri} 0 {large} 1 {ix0:.2f} {iy0:.2f} Z")
    return (f'<path d="{d}" fill="#ffffff" stroke="DARK" stroke-width="3" stroke-linejoin="round" '
            f'paint-order="stroke"/>')


def asterisk(cx, cy, r, width, colour):
    """A six-spoked asterisk of radius r, the mark that stands in for a hidden letter."""
    spokes = "".join(f"M{cx - r * math.sin(math.radians(a)):.2f} {cy - r * math.cos(math.radians(a)):.2f} "
                     f"L{cx + r * math.sin(math.radians(a)):.2f} {cy + r * math.cos(math.radians(a)):.2f} "
                     for a in (0, 60, 120))
    return (f'<path d="{spokes}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round"/>')


W = 'fill="#ffffff"'
# A heart about 48 wide and 43 high, centred near (80, 82).
HEART = ("M80 104 C66 94 56 85 56 74 C56 66 62 61 68.5 61 C74 61 78 64.5 80 69 "
         "C82 64.5 86 61 91.5 61 C98 61 104 66 104 74 C104 85 94 94 80 104 Z")

GLYPHS = {
    "plus": f'<rect x="27" y="12" width="10" height="40" rx="3" {W}/>'
            f'<rect x="12" y="27" width="40" height="10" rx="3" {W}/>',
    "pencil": '<g transform="rotate(-45 32 30)">'
              '<path d="M20 25 H46 V35 H20 Z" fill="#ffffff"/>'
              '<path d="M20 30 H46" stroke="DARK" stroke-opacity=".35" stroke-width="1.2"/>'
              '<path d="M46 25 H50 V35 H46 Z" fill="#cfd8dc"/>'
              '<path d="M50 25 H52 Q55 25 55 28 V32 Q55 35 52 35 H50 Z" fill="#ff8a80"/>'
              '<path d="M20 25 L9 30 L20 35 Z" fill="#ffe0b2" stroke="#ffe0b2" stroke-width="1" '
              'stroke-linejoin="round"/>'
              '<path d="M13.4 28 L9 30 L13.4 32 Z" fill="#37474f"/></g>'
              '<path d="M11 53 H40" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>',
    "trash": '<rect x="26" y="9.5" width="12" height="7" rx="2.5" fill="none" stroke="#ffffff" stroke-width="3"/>'
             '<rect x="14" y="15" width="36" height="6" rx="2.5" fill="#ffffff"/>'
             '<path d="M18 23.5 H46 L43.2 51 Q42.8 55 38.8 55 H25.2 Q21.2 55 20.8 51 Z" fill="#ffffff"/>'
             '<rect x="24.5" y="28" width="3.4" height="22" rx="1.7" fill="DARK"/>'
             '<rect x="30.3" y="28" width="3.4" height="22" rx="1.7" fill="DARK"/>'
             '<rect x="36.1" y="28" width="3.4" height="22" rx="1.7" fill="DARK"/>',
    "reload": arc_arrow(32, 32, 16, 195, 345, 6.5, 7, "#ffffff") + arc_arrow(32, 32, 16, 15, 165, 6.5, 7, "#ffffff"),
    "printer": '<rect x="19" y="9" width="26" height="18" rx="1.5" fill="#ffffff"/>'
               '<rect x="8" y="23" width="48" height="24" rx="5" fill="#ffffff"/>'
               '<rect x="14" y="38" width="36" height="4" rx="2" fill="DARK"/>'
               '<circle cx="48.5" cy="30" r="2.6" fill="#7cd35a"/>'
               '<path d="M18 40 H46 V55 H18 Z" fill="#ffffff" stroke="DARK" stroke-width="1.6" '
               'stroke-linejoin="round"/>'
               '<rect x="22" y="45" width="20" height="2.4" rx="1.2" fill="DARK" opacity=".7"/>'
               '<rect x="22" y="49.6" width="13" height="2.4" rx="1.2" fill="DARK" opacity=".7"/>',
    "back": '<path d="M10 32 L29 13 V24 H49 Q54 24 54 29 V35 Q54 40 49 40 H29 V51 Z" fill="#ffffff" '
            'stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round"/>',
    "group": bust(17, 22, 6.2, 10.5, 50, 'fill="#ffffff" fill-opacity=".82"')
             + bust(47, 22, 6.2, 10.5, 50, 'fill="#ffffff" fill-opacity=".82"')
             + bust(32, 25, 8, 14, 54, 'fill="#ffffff" stroke="DARK" stroke-width="2.6" paint-order="stroke"'),
    "calendar": '<rect x="10" y="14" width="44" height="40" rx="5" fill="#ffffff"/>'
                '<path d="M10 27 V19 A5 5 0 0 1 15 14 H49 A5 5 0 0 1 54 19 V27 Z" fill="DARK"/>'
                '<rect x="19" y="9" width="5" height="11" rx="2.5" fill="#ffffff" stroke="DARK" stroke-width="1.5"/>'
                '<rect x="40" y="9" width="5" height="11" rx="2.5" fill="#ffffff" stroke="DARK" stroke-width="1.5"/>'
                + "".join(f'<rect x="{15 + 9.2 * c:.1f}" y="{31 + 7.4 * r:.1f}" width="6" height="5" rx="1.2" '
                          f'fill="DARK" opacity=".45"/>'
                          for r in range(3) for c in range(4) if (r, c) != (1, 2))
                + '<path d="M36.8 33.2 L38.5 37 L42.6 37.4 L39.5 40.1 L40.4 44.2 L36.8 42.1 L33.2 44.2 L34.1 40.1 '
                  'L31 37.4 L35.1 37 Z" fill="#ffc21a" stroke="#e08a00" stroke-width=".8" stroke-linejoin="round" '
                  'transform="translate(-0.2 0.6) scale(1) "/>',
    "user": bust(32, 22, 9.5, 17, 54, 'fill="#ffffff"'),
    "user_key": bust(27, 22, 9.5, 16, 54, 'fill="#ffffff"')
                + '<g transform="translate(42 46) rotate(-40) scale(.78)">'
                + key_shape("#ffc928", "DARK", 4.5) + '</g>',
    "padlock": '<path d="M21.5 31 V22 A10.5 10.5 0 0 1 42.5 22 V31" fill="none" stroke="#eef2f5" stroke-width="6"/>'
               '<rect x="13" y="28" width="38" height="27" rx="5" fill="url(#lockbody)" stroke="#b36b00" '
               'stroke-width="1.2"/>'
               '<circle cx="32" cy="38.5" r="4" fill="#6d3f12"/>'
               '<path d="M30.2 40 L28.6 48.5 H35.4 L33.8 40 Z" fill="#6d3f12"/>',
    "exit": '<path d="M36 12 H17 Q13 12 13 16 V48 Q13 52 17 52 H36" fill="none" stroke="#ffffff" '
            'stroke-width="4.5" stroke-linejoin="round" stroke-linecap="round"/>'
            '<path d="M13.5 13 L29 18 V58 L13.5 51 Z" fill="#ffffff" stroke="#ffffff" stroke-width="1.5" '
            'stroke-linejoin="round"/>'
            '<circle cx="25" cy="37" r="2" fill="DARK"/>'
            '<path d="M33 29 H45 V21 L58 33 L45 45 V37 H33 Z" fill="#ffffff" stroke="DARK" stroke-width="1.6" '
            'stroke-linejoin="round" paint-order="stroke"/>',
    "check": '<path d="M15 33 L27 45 L49 19" fill="none" stroke="#ffffff" stroke-width="8.5" '
             'stroke-linecap="round" stroke-linejoin="round"/>',
    "cross": '<path d="M19 19 L45 45 M45 19 L19 45" fill="none" stroke="#ffffff" stroke-width="8.5" '
             'stroke-linecap="round"/>',
    "key": '<g transform="translate(19 45) rotate(-45) scale(1.28)">' + key_shape("#ffffff") + '</g>',
    "info": '<circle cx="32" cy="16.5" r="5.5" fill="#ffffff"/>'
            '<path d="M24 27 H36 V47 H40 V53 H24 V47 H28 V33 H24 Z" fill="#ffffff" stroke="#ffffff" '
            'stroke-width="1.5" stroke-linejoin="round"/>',
    # The register's three pictures share one cylinder; each sign on it is rimmed in DARK so it
    # stays apart from the cylinder when the menus scale it down to 16 px.
    "backup": database()
              + '<rect x="30.5" y="37.5" width="26" height="18" rx="3.5" fill="#ffffff" stroke="DARK" '
                'stroke-width="3" paint-order="stroke"/>'
              + '<rect x="36" y="49" width="15" height="3" rx="1.5" fill="DARK"/>'
              + '<path d="M40.5 8 H46.5 V29.5 H52.5 L43.5 42.5 L34.5 29.5 H40.5 Z" fill="#ffffff" stroke="DARK" '
                'stroke-width="3" stroke-linejoin="round" paint-order="stroke"/>',
    "restore": database()
               + '<circle cx="43" cy="41.5" r="15.5" fill="DARK"/>'
               + turning_back(43, 41.5, 10.3, 6, 7, 90, 270),
    "verify": database()
              + '<path d="M46 46 L53 53" stroke="DARK" stroke-width="10.5" stroke-linecap="round"/>'
              + '<path d="M46 46 L53 53" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>'
              + '<circle cx="39.5" cy="38.5" r="13" fill="DARK"/>'
              + '<circle cx="39.5" cy="38.5" r="10" fill="none" stroke="#ffffff" stroke-width="4.5"/>'
              + '<path d="M34.5 39 L38 42.5 L44.5 35" fill="none" stroke="#ffffff" stroke-width="3.2" '
                'stroke-linecap="round" stroke-linejoin="round"/>',
    "gear": "".join(f'<rect x="27.5" y="8" width="9" height="13" rx="2" fill="#ffffff" '
                    f'transform="rotate({a} 32 32)"/>' for a in range(0, 360, 45))
            + '<circle cx="32" cy="32" r="16.5" fill="#ffffff"/>'
            + '<circle cx="32" cy="32" r="7" fill="DARK"/>',
    # A sheet of cells with an arrow leaving it: the list going out to a spreadsheet.
    "export": '<rect x="8" y="10" width="34" height="44" rx="3" fill="#ffffff"/>'
              + "".join(f'<rect x="{12 + 14 * c}" y="{16 + 8 * r}" width="12" height="5.5" rx="1" fill="DARK" '
                        f'opacity="{.75 if r == 0 else .4}"/>' for r in range(5) for c in range(2))
              + '<path d="M34 27 H46 V18 L60 32 L46 46 V37 H34 Z" fill="#ffffff" stroke="DARK" stroke-width="2.2" '
                'stroke-linejoin="round" paint-order="stroke"/>',
    # Bars of a chart on a sheet: the reports.
    "chart": '<rect x="9" y="8" width="46" height="48" rx="4" fill="#ffffff"/>'
             '<path d="M15 49 H49" stroke="DARK" stroke-width="2.4" stroke-linecap="round"/>'
             '<rect x="17" y="33" width="7" height="15" rx="1.2" fill="DARK" opacity=".55"/>'
             '<rect x="28.5" y="22" width="7" height="26" rx="1.2" fill="DARK"/>'
             '<rect x="40" y="28" width="7" height="20" rx="1.2" fill="DARK" opacity=".75"/>'
             '<rect x="15" y="13" width="20" height="3.2" rx="1.6" fill="DARK" opacity=".5"/>',
    # A person whose eyes are barred out and whose name plate shows only asterisks: the record
    # stays, the personal data in it does not.
    "anonymise": bust(32, 20.5, 10.5, 17, 55, 'fill="#ffffff"')
                 + '<rect x="18" y="17.5" width="28" height="6" rx="2" fill="DARK"/>'
                 + '<rect x="16" y="40.5" width="32" height="12" rx="3" fill="DARK"/>'
                 + "".join(asterisk(x, 46.5, 3.2, 2.1, "#ffffff") for x in (23.5, 32, 40.5)),
    # A folder holding one person's papers: everything the register keeps on them.
    "dossier": '<path d="M8 17 Q8 13 12 13 H25 L29 17.5 H52 Q56 17.5 56 21.5 V49 Q56 53 52 53 H12 Q8 53 8 49 Z" '
               'fill="#ffffff" fill-opacity=".7"/>'
               '<path d="M8 25 Q8 22 11 22 H53 Q56 22 56 25 V49 Q56 53 52 53 H12 Q8 53 8 49 Z" fill="#ffffff"/>'
               + bust(32, 32, 5.8, 10.5, 48, 'fill="DARK"'),
    "program": f'<path d="{HEART}" fill="#ffffff" transform="translate(32 19) scale(.5) translate(-80 -82)"/>'
               + bust(20, 36, 6.2, 10.5, 56, 'fill="#ffffff"') + bust(44, 36, 6.2, 10.5, 56, 'fill="#ffffff"'),
}

LOCK_BODY = linear("lockbody", [(0, "#ffe27a"), (1, "#f29d00")])


def tile_picture(colour, glyph, size=64):
    text = tile(colour, GLYPHS[glyph], size)
    if glyph == "padlock":
        text = text.replace("<defs>", "<defs>" + LOCK_BODY, 1)
    return text


# --- photograph-like pictures ----------------------------------------------------------------


def flowers(rng, x0, x1, y0, y1, count, size, palette):
    out = []
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        c = rng.choice(palette)
        s = size * rng.uniform(0.7, 1.2)
        out.append(f'<path d="M{x:.1f} {y + s * 3:.1f} Q{x + rng.uniform(-2, 2):.1f} {y + s * 1.5:.1f} '
                   f'{x:.1f} {y:.1f}" stroke="#3d7a2e" stroke-width="{s * 0.35:.2f}" fill="none"/>')
        for k in range(5):
            a = 2 * math.pi * k / 5
            out.append(f'<circle cx="{x + s * 0.7 * math.cos(a):.1f}" cy="{y + s * 0.7 * math.sin(a):.1f}" '
                       f'r="{s * 0.62:.2f}" fill="{c}"/>')
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{s * 0.42:.2f}" fill="#ffd54a"/>')
    return "".join(out)


def grass(rng, x0, x1, base, height, count, colours):
    out = []
    for _ in range(count):
        x = rng.uniform(x0, x1)
        h = height * rng.uniform(0.5, 1.1)
        lean = rng.uniform(-0.4, 0.4) * h
        out.append(f'<path d="M{x - 1.6:.1f} {base} Q{x + lean * 0.3:.1f} {base - h * 0.6:.1f} {x + lean:.1f} '
                   f'{base - h:.1f} Q{x + lean * 0.3 + 1:.1f} {base - h * 0.5:.1f} {x + 1.6:.1f} {base} Z" '
                   f'fill="{rng.choice(colours)}"/>')
    return "".join(out)


def canopy(rng, blobs, dark, mid, light):
    """A tree's foliage from (x, y, r) blobs: a dark mass, a lit layer shifted up-left, highlights."""
    parts = [f'<circle cx="{x}" cy="{y}" r="{r}" fill="{dark}"/>' for x, y, r in blobs]
    parts += [f'<circle cx="{x - r * 0.15:.1f}" cy="{y - r * 0.18:.1f}" r="{r * 0.82:.1f}" fill="{mid}"/>'
              for x, y, r in blobs]
    for x, y, r in blobs:
        for _ in range(3):
            a = rng.uniform(math.pi * 1.0, math.pi * 1.6)
            d = r * rng.uniform(0.25, 0.55)
            parts.append(f'<circle cx="{x + d * math.cos(a):.1f}" cy="{y + d * math.sin(a):.1f}" '
                         f'r="{r * rng.uniform(0.18, 0.3):.1f}" fill="{light}" opacity=".7"/>')
    return "".join(parts)


def terceira_idade():
    """An elderly couple on a park bench, seen from behind, looking over the hills at a soft
    late-afternoon sun. The top band stays light sky: the About window writes blue text there."""
    rng = random.Random(3)
    w, h = 506, 337
    defs = (linear("sky", [(0, "#cfe5f6"), (0.45, "#e9eef0"), (0.68, "#fbe8cc"), (1, "#f8cf97")])
            + radial("sun", [(0, "#fffdf2"), (0.12, ("#fff3c6", 0.95)), (0.45, ("#ffe3a0", 0.35)),
                             (1, ("#ffe3a0", 0))])
            + linear("far", [(0, "#a7c2bf"), (1, "#c6d3bd")])
            + linear("mid", [(0, "#93bd78"), (1, "#6d9f57")])
            + linear("near", [(0, "#7fb65b"), (1, "#4a8233")])
            + linear("trunk", [(0, "#5a3b28"), (0.5, "#7b5237"), (1, "#4a2f20")], 0, 0, 1, 0)
            + linear("his", [(0, "#5d809c"), (1, "#3d5a73")])
            + radial("hishair", [(0, "#dedbd6"), (0.7, "#cbc7c1"), (1, "#b4afa8")], cx=0.5, cy=0.35, r=0.65)
            + linear("hers", [(0, "#d493a2"), (1, "#a8677a")])
            + linear("plank", [(0, "#a26a42"), (0.5, "#8a5634"), (1, "#6b4026")])
            + radial("vignette", [(0.6, ("#3a2410", 0)), (1, ("#3a2410", 0.32))], r=0.75)
            + '<filter id="soft"><feGaussianBlur stdDeviation="6"/></filter>'
            + '<filter id="blur2"><feGaussianBlur stdDeviation="2"/></filter>')
    clouds = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#ffffff" opacity=".55" '
                     f'filter="url(#soft)"/>'
                     for x, y, rx, ry in [(90, 120, 70, 12), (150, 110, 45, 10), (330, 132, 80, 11),
                                          (40, 60, 40, 8), (300, 105, 30, 7)])
    birds = "".join(f'<path d="M{x} {y} q{s} {-s * 0.7} {s * 2} 0 q{s} {-s * 0.7} {s * 2} 0" fill="none" '
                    f'stroke="#6b5a52" stroke-width="1.3" stroke-linecap="round"/>'
                    for x, y, s in [(168, 118, 4), (186, 108, 3.2), (150, 128, 2.6)])
    tree = (f'<path d="M452 337 C458 290 456 240 448 200 C444 180 430 165 420 150 L428 146 C440 160 452 172 '
            f'458 186 C462 160 470 130 476 110 L486 114 C478 150 474 200 478 250 C480 290 488 320 494 337 Z" '
            f'fill="url(#trunk)"/>'
            + canopy(rng, [(486, 52, 44), (462, 96, 40), (506, 104, 44), (428, 138, 32), (470, 150, 36),
                           (500, 168, 30), (446, 62, 22), (505, 10, 36)],
                     "#2f5e2a", "#4a8a3c", "#8cc46a"))
    scene = (f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
             f'<circle cx="360" cy="206" r="150" fill="url(#sun)"/>'
             + clouds + birds
             + '<path d="M0 208 C60 196 120 204 190 199 C260 193 330 189 400 198 C450 203 480 198 506 194 V337 H0 Z" '
               'fill="url(#far)"/>'
             + '<ellipse cx="372" cy="226" rx="86" ry="6" fill="#fbecd2" opacity=".85"/>'
             + '<path d="M0 230 C80 218 160 228 250 224 C320 221 350 230 330 236 C420 226 470 222 506 226 V337 H0 Z" '
               'fill="url(#mid)"/>'
             + '<path d="M0 262 C120 252 260 258 380 254 C440 252 480 256 506 258 V337 H0 Z" fill="url(#near)"/>'
             + tree
             + '<ellipse cx="455" cy="300" rx="70" ry="10" fill="#2c4f20" opacity=".35" filter="url(#blur2)"/>'
             + '<ellipse cx="252" cy="326" rx="130" ry="9" fill="#2c4f20" opacity=".45" filter="url(#blur2)"/>')
    # Him: flat cap, grey hair at the nape, slate cardigan; his arm round her shoulders.
    him = ('<path d="M174 310 C173 262 178 236 205 229 C232 236 238 262 237 310 Z" fill="url(#his)"/>'
           '<path d="M198.5 214 H211.5 L213 234 H197 Z" fill="#d9a583"/>'
           '<path d="M194 229 Q205 237 216 229 L214 236 Q205 241 196 236 Z" fill="#eee6d8"/>'
           f'<ellipse cx="189.8" cy="208" rx="3.5" ry="5.5" fill="{SKIN}"/>'
           f'<ellipse cx="220.2" cy="208" rx="3.5" ry="5.5" fill="{SKIN}"/>'
           '<path d="M190 205 Q190 190 205 190 Q220 190 220 205 Q220 218 213 221 Q205 223 197 221 Q190 218 190 205 Z" '
           'fill="url(#hishair)"/>'
           '<path d="M188 203 Q189 185 205 184 Q222 185 223 203 Q214 198 205 198 Q195 198 188 203 Z" fill="#6e5c4c"/>'
           '<path d="M188 203 Q205 196 223 203" fill="none" stroke="#57483b" stroke-width="2"/>')
    her = ('<g transform="rotate(-9 283 232)">'
           '<path d="M258 310 C257 262 263 242 283 236 C303 242 309 262 308 310 Z" fill="url(#hers)"/>'
           '<path d="M277.5 218 H288.5 L290 238 H276 Z" fill="#dcaa8a"/>'
           f'<ellipse cx="270.5" cy="215" rx="3" ry="5" fill="{SKIN}"/>'
           f'<ellipse cx="295.5" cy="215" rx="3" ry="5" fill="{SKIN}"/>'
           '<path d="M270 212 Q270 199 283 199 Q296 199 296 212 Q296 222 290 225 Q283 227 276 225 Q270 222 270 212 Z" '
           'fill="#efeeeb"/>'
           + "".join(f'<path d="M{x} 224 Q{x + (283 - x) * 0.2} 214 283 204" fill="none" stroke="#d4d2cd" '
                     f'stroke-width="1.1" stroke-linecap="round"/>' for x in (274, 278.5, 283, 287.5, 292))
           + '<circle cx="283" cy="201" r="8" fill="#e2e0dc" stroke="#cac7c1" stroke-width="1"/>'
           '<path d="M277.5 199 Q283 204 288.5 199 M278.5 203.5 Q283 207 287.5 203.5" fill="none" stroke="#c9c6c0" '
           'stroke-width="1"/>'
           '<path d="M278 236 Q283 239 288 236" fill="none" stroke="#c0b7c8" stroke-width="2"/></g>')
    arm = ('<path d="M227 243 C248 236 276 236 298 245" fill="none" stroke="#4a6b86" stroke-width="9.5" '
           'stroke-linecap="round"/>'
           '<path d="M228 240 C248 233 276 233 297 242" fill="none" stroke="#6d8ea8" stroke-width="2" '
           'stroke-linecap="round" opacity=".6"/>'
           f'<ellipse cx="300" cy="247" rx="5" ry="4.2" fill="{SKIN}"/>')
    bench = ('<rect x="160" y="256" width="9" height="76" rx="2" fill="#5b3820"/>'
             '<rect x="333" y="256" width="9" height="76" rx="2" fill="#5b3820"/>'
             + "".join(f'<rect x="148" y="{y}" width="206" height="11" rx="2.5" fill="url(#plank)"/>'
                       f'<rect x="148" y="{y}" width="206" height="2" rx="1" fill="#c48a5c" opacity=".8"/>'
                       for y in (262, 278, 294))
             + '<rect x="146" y="310" width="210" height="6" rx="2" fill="#5b3820"/>')
    cane = ('<path d="M361 330 L352 262 Q350 250 360 249 Q369 249 368 258" fill="none" stroke="#6b4430" '
            'stroke-width="4.2" stroke-linecap="round"/>')
    front = (grass(rng, 0, w, 338, 22, 160, ["#3f7a2e", "#4f8c36", "#5f9d40", "#35692a"])
             + flowers(rng, 0, 140, 312, 330, 9, 3.2, ["#ffffff", "#f48fb1", "#ffd0e0"])
             + flowers(rng, 370, 506, 312, 330, 9, 3.2, ["#ffffff", "#f7a1c0", "#fff2a8"]))
    body = (scene + her + him + arm + bench + cane + front
            + f'<rect width="{w}" height="{h}" fill="url(#vignette)"/>')
    return svg(w, h, body, defs)


def keys01():
    """A ring of keys and a leather heart hanging from a brass hook on warm wooden planks."""
    rng = random.Random(7)
    w, h = 317, 452
    planks = []
    x = -4
    shades = ["#a46a40", "#99603a", "#ab7146", "#925b36", "#a06843", "#9b633c"]
    i = 0
    while x < w:
        pw = rng.uniform(58, 70)
        planks.append(f'<rect x="{x:.1f}" y="0" width="{pw:.1f}" height="{h}" fill="{shades[i % len(shades)]}"/>')
        for _ in range(9):
            gx = x + rng.uniform(4, pw - 4)
            amp = rng.uniform(1.5, 4)
            segs = "".join(f' Q{gx + amp * (1 if k % 2 else -1):.1f} {k * 60 + 30} {gx:.1f} {k * 60 + 60}'
                           for k in range(8))
            planks.append(f'<path d="M{gx:.1f} 0{segs}" fill="none" stroke="#5e3519" '
                          f'stroke-opacity="{rng.uniform(0.12, 0.28):.2f}" stroke-width="{rng.uniform(0.6, 1.8):.1f}"/>')
        if rng.random() < 0.7:
            kx, ky = x + rng.uniform(12, pw - 12), rng.uniform(40, h - 40)
            planks.append(f'<ellipse cx="{kx:.1f}" cy="{ky:.1f}" rx="4" ry="8" fill="#6a3d1f" opacity=".5"/>'
                          f'<ellipse cx="{kx:.1f}" cy="{ky:.1f}" rx="8" ry="15" fill="none" stroke="#6a3d1f" '
                          f'stroke-opacity=".25" stroke-width="1.2"/>')
        planks.append(f'<rect x="{x + pw - 1.5:.1f}" y="0" width="3" height="{h}" fill="#3b2212" opacity=".75"/>')
        x += pw
        i += 1
    defs = (radial("light", [(0, ("#ffe2b0", 0.55)), (0.55, ("#ffd8a0", 0.12)), (1, ("#ffd8a0", 0))],
                   cx=0.42, cy=0.3, r=0.7)
            + radial("vignette", [(0.55, ("#2a1608", 0)), (1, ("#2a1608", 0.6))], r=0.72)
            + linear("gold", [(0, GOLD[0]), (0.35, GOLD[1]), (0.7, GOLD[2]), (1, "#f5c84a")], 0, 0, 1, 0.3)
            + linear("brass", [(0, "#f6d98b"), (0.5, "#c89a3c"), (1, "#8a6420")], 0, 0, 1, 1)
            + linear("silver", [(0, "#f7f9fa"), (0.45, "#c4ccd2"), (0.8, "#8d979e"), (1, "#d5dbe0")], 0, 0, 1, 0.3)
            + linear("leather", [(0, "#d2484f"), (1, "#8e1f2a")], 0, 0, 1, 1)
            + drop_shadow("shadow", 4, 7, 9, 0.5))
    hook = ('<circle cx="158" cy="62" r="15" fill="url(#brass)" stroke="#6d4c16" stroke-width="1.2"/>'
            '<circle cx="158" cy="62" r="4" fill="#7a5a22"/><path d="M154.5 62 H161.5" stroke="#f6d98b" stroke-width="1.5"/>'
            '<path d="M158 74 V104 A13 13 0 0 0 184 104 V96" fill="none" stroke="url(#brass)" stroke-width="7.5" '
            'stroke-linecap="round"/>')
    ring = ('<circle cx="171" cy="148" r="30" fill="none" stroke="#7e878e" stroke-width="6.5"/>'
            '<circle cx="171" cy="148" r="30" fill="none" stroke="url(#silver)" stroke-width="4.5"/>')
    # The big old key: an ornate bow with three holes, a long shaft and a toothed bit.
    big = ('<g transform="rotate(4 171 178)">'
           '<path d="M171 176 V188" stroke="#8d979e" stroke-width="5"/>'
           '<path d="M171 186 C150 186 138 200 142 216 C130 222 130 244 144 250 C140 266 156 282 171 276 '
           'C186 282 202 266 198 250 C212 244 212 222 200 216 C204 200 192 186 171 186 Z" fill="url(#gold)" '
           'stroke="#8a5d08" stroke-width="1.6"/>'
           '<circle cx="171" cy="213" r="8" fill="#6d4a10"/><circle cx="156" cy="236" r="8" fill="#6d4a10"/>'
           '<circle cx="186" cy="236" r="8" fill="#6d4a10"/><circle cx="171" cy="232" r="4" fill="#8a5d08"/>'
           '<rect x="164" y="274" width="14" height="14" rx="3" fill="url(#gold)" stroke="#8a5d08" stroke-width="1.4"/>'
           '<rect x="166" y="286" width="10" height="118" fill="url(#gold)" stroke="#8a5d08" stroke-width="1.4"/>'
           '<rect x="163" y="318" width="16" height="6" rx="2" fill="url(#gold)" stroke="#8a5d08" stroke-width="1.2"/>'
           '<path d="M176 372 H200 V382 H194 V390 H200 V404 H176 Z" fill="url(#gold)" stroke="#8a5d08" '
           'stroke-width="1.4" stroke-linejoin="round"/>'
           '<circle cx="171" cy="406" r="6" fill="url(#gold)" stroke="#8a5d08" stroke-width="1.4"/></g>')
    silver = ('<g transform="rotate(28 146 168)">'
              '<path d="M146 166 V176" stroke="#7e878e" stroke-width="4"/>'
              '<path d="M128 176 H164 Q170 176 170 182 V204 Q170 210 164 210 H128 Q122 210 122 204 V182 Q122 176 128 176 Z '
              'M139 184 A6 6 0 1 0 153 184 A6 6 0 1 0 139 184 Z" fill="url(#silver)" fill-rule="evenodd" '
              'stroke="#6c767d" stroke-width="1.3"/>'
              '<path d="M138 210 H154 V298 L146 306 L138 298 V288 L132 284 L138 278 V268 L131 262 L138 256 V246 '
              'L132 242 L138 236 Z" fill="url(#silver)" stroke="#6c767d" stroke-width="1.3" stroke-linejoin="round"/>'
              '<path d="M148 214 V294" stroke="#7e878e" stroke-width="1.2"/></g>')
    heart = ('<g transform="rotate(-24 197 168)">'
             '<path d="M197 166 V186" stroke="#7e878e" stroke-width="3" stroke-dasharray="4 2"/>'
             '<circle cx="197" cy="189" r="4" fill="none" stroke="url(#silver)" stroke-width="2.5"/>'
             '<path d="M197 250 C178 236 164 224 164 209 C164 199 172 193 180 193 C188 193 194 198 197 205 '
             'C200 198 206 193 214 193 C222 193 230 199 230 209 C230 224 216 236 197 250 Z" fill="url(#leather)" '
             'stroke="#6c1620" stroke-width="1.3"/>'
             '<path d="M197 242 C182 231 171 221 171 209 C171 202 176 199 181 199 C187 199 193 203 197 211 '
             'C201 203 207 199 213 199 C218 199 223 202 223 209 C223 221 212 231 197 242 Z" fill="none" '
             'stroke="#f3c7a0" stroke-width="1.2" stroke-dasharray="3 2.4"/>'
             '<ellipse cx="181" cy="207" rx="6" ry="3.5" fill="#ffffff" opacity=".25" transform="rotate(-30 181 207)"/>'
             '</g>')
    body = ("".join(planks) + f'<rect width="{w}" height="{h}" fill="url(#light)"/>'
            + f'<g filter="url(#shadow)">{hook}</g>'
            + f'<g filter="url(#shadow)">{silver}{heart}{big}{ring}</g>'
            + f'<rect width="{w}" height="{h}" fill="url(#vignette)"/>')
    return svg(w, h, body, defs)


def bloqueado():
    """A big closed padlock, to be shown on black."""
    defs = (linear("body", [(0, "#ffe88f"), (0.5, "#ffbf26"), (1, "#d98400")], 0, 0, 0.3, 1)
            + linear("steel", [(0, "#f4f6f7"), (1, "#9aa4ab")], 0, 0, 1, 0)
            + radial("glow", [(0, ("#ffb347", 0.35)), (1, ("#ffb347", 0))]))
    body = ('<circle cx="128" cy="140" r="124" fill="url(#glow)"/>'
            '<path d="M78 124 V86 A50 50 0 0 1 178 86 V124" fill="none" stroke="#6f7a82" stroke-width="30"/>'
            '<path d="M78 124 V86 A50 50 0 0 1 178 86 V124" fill="none" stroke="url(#steel)" stroke-width="24"/>'
            '<path d="M70 120 V86 A58 58 0 0 1 105 33" fill="none" stroke="#ffffff" stroke-opacity=".55" '
            'stroke-width="4" stroke-linecap="round"/>'
            '<rect x="40" y="112" width="176" height="128" rx="24" fill="#a35f00"/>'
            '<rect x="42" y="112" width="172" height="124" rx="22" fill="url(#body)"/>'
            '<rect x="52" y="121" width="152" height="30" rx="15" fill="#ffffff" opacity=".28"/>'
            '<circle cx="128" cy="168" r="18" fill="#5a3410"/>'
            '<path d="M120 176 L113 214 H143 L136 176 Z" fill="#5a3410"/>'
            '<circle cx="128" cy="168" r="18" fill="none" stroke="#fff0b8" stroke-opacity=".6" stroke-width="2" '
            'stroke-dasharray="40 200" transform="rotate(150 128 168)"/>')
    return svg(256, 256, body, defs)


def couple_silhouette(colour):
    """An elderly couple walking hand in hand, he with a cane; about 115 units tall, feet at y=364."""
    s = f'fill="none" stroke="{colour}" stroke-linecap="round" stroke-linejoin="round"'
    return (f'<g fill="{colour}">'
            '<circle cx="214" cy="259" r="11.5"/>'
            '<path d="M202 254 Q214 240 226 254 Z"/><path d="M198 255 H230 L226 251 H202 Z"/>'
            '<path d="M199 276 Q214 268 230 276 L235 332 H195 Z"/>'
            '<circle cx="283" cy="265" r="10.5"/><circle cx="291" cy="259" r="5.5"/>'
            '<path d="M269 281 Q283 273 297 281 L308 338 H258 Z"/></g>'
            f'<path d="M207 330 L203 362 M223 330 L228 360" {s} stroke-width="8.5"/>'
            f'<path d="M202 281 L191 318" {s} stroke-width="7"/>'
            f'<path d="M190 316 L184 364 M190 316 Q192 306 199 308" {s} stroke-width="3.4"/>'
            f'<path d="M228 282 L247 316" {s} stroke-width="7"/>'
            f'<path d="M272 287 L251 317" {s} stroke-width="6"/>'
            f'<path d="M296 287 L303 318" {s} stroke-width="6"/>'
            f'<path d="M275 336 L273 362 M290 336 L294 361" {s} stroke-width="6"/>')


def splash_orq():
    """A round emblem: sunrise over a hill, an elderly couple walking hand in hand, and a ribbon
    with the program's name. Its outside is fully transparent: the splash shows only the emblem."""
    c = 251
    defs = (linear("sky", [(0, "#7fbbe8"), (0.45, "#cfe3ee"), (0.66, "#fde2b2"), (0.8, "#f9b56c")],
                   0, 15, 0, 487, units="userSpaceOnUse")
            + radial("sunglow", [(0, ("#fffbe6", 1)), (0.18, ("#fff1bf", 0.95)), (0.5, ("#ffd27a", 0.35)),
                                 (1, ("#ffd27a", 0))])
            + linear("ring", [(0, "#ffe9a6"), (0.5, "#f2b640"), (1, "#b9740f")])
            + linear("back", [(0, "#9ec3a4"), (1, "#7fae85")])
            + linear("hill", [(0, "#86c061"), (1, "#3f7d2c")])
            + linear("ribbon", [(0, "#d9534a"), (1, "#a3261d")])
            + linear("ribbonend", [(0, "#b33a30"), (1, "#7d1d16")])
            + f'<clipPath id="inside"><circle cx="{c}" cy="{c}" r="222"/></clipPath>'
            + drop_shadow("lift", 2.5, 0, 3, 0.45))
    rays = "".join(f'<path d="M251 345 L{251 + 330 * math.cos(math.radians(a - 2.2)):.1f} '
                   f'{345 + 330 * math.sin(math.radians(a - 2.2)):.1f} L{251 + 330 * math.cos(math.radians(a + 2.2)):.1f} '
                   f'{345 + 330 * math.sin(math.radians(a + 2.2)):.1f} Z" fill="#ffffff" opacity=".16"/>'
                   for a in range(190, 355, 15))
    birds = "".join(f'<path d="M{x} {y} q{s} {-s * 0.7} {s * 2} 0 q{s} {-s * 0.7} {s * 2} 0" fill="none" '
                    f'stroke="#4a3a36" stroke-width="2.2" stroke-linecap="round"/>'
                    for x, y, s in [(150, 150, 7), (176, 132, 5.5), (330, 168, 6)])
    scene = (f'<g clip-path="url(#inside)"><rect x="0" y="0" width="502" height="502" fill="url(#sky)"/>'
             + rays
             + '<circle cx="251" cy="345" r="190" fill="url(#sunglow)"/>'
             + '<circle cx="251" cy="345" r="52" fill="#fff3c2"/>'
             + birds
             + '<path d="M0 350 C80 320 150 334 220 340 C300 346 380 318 502 336 V502 H0 Z" fill="url(#back)"/>'
             + '<path d="M0 420 C70 378 170 360 251 361 C340 362 430 384 502 420 V502 H0 Z" fill="url(#hill)"/>'
             + couple_silhouette("#3b2a24")
             + '</g>')
    ring = (f'<circle cx="{c}" cy="{c}" r="236" fill="url(#ring)"/>'
            f'<circle cx="{c}" cy="{c}" r="229" fill="none" stroke="#fff3c4" stroke-width="2" stroke-opacity=".7"/>'
            f'<circle cx="{c}" cy="{c}" r="223" fill="#9a5f0c"/>')
    ribbon = ('<g filter="url(#lift)">'
              '<path d="M20 408 H92 V462 H20 L38 435 Z" fill="url(#ribbonend)"/>'
              '<path d="M482 408 H410 V462 H482 L464 435 Z" fill="url(#ribbonend)"/>'
              '<path d="M66 452 L92 462 V452 Z M436 452 L410 462 V452 Z" fill="#5e140f"/>'
              '<path d="M66 396 Q251 380 436 396 V452 Q251 436 66 452 Z" fill="url(#ribbon)"/>'
              '<path d="M66 400 Q251 384 436 400" fill="none" stroke="#ffd2a0" stroke-opacity=".6" stroke-width="1.5"/>'
              '</g>'
              '<text x="251" y="431" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" '
              'font-size="27" fill="#fff8ec" letter-spacing=".5">Register of Associates</text>')
    return svg(502, 502, ring + scene + ribbon, defs)


def wallpaper():
    """A wide, soft landscape: sky, layered hills, poplars and a flowering meadow. The screen
    stretches it over the whole main window, so it keeps to gentle horizontal forms."""
    rng = random.Random(11)
    w, h = 990, 102
    defs = (linear("sky", [(0, "#bcdcf3"), (0.5, "#e3edf0"), (0.75, "#f8ead2")])
            + radial("sun", [(0, ("#fffbe8", 1)), (0.3, ("#fff0c4", 0.8)), (1, ("#fff0c4", 0))])
            + linear("far", [(0, "#a9c6c4"), (1, "#bcd2bf")])
            + linear("mid", [(0, "#95c17a"), (1, "#78aa5e")])
            + linear("near", [(0, "#86bb62"), (1, "#5a9440")])
            + '<filter id="soft"><feGaussianBlur stdDeviation="3 1.2"/></filter>')

    def ridge(base, amp, waves, seed):
        r = random.Random(seed)
        pts = []
        for i in range(0, w + 11, 10):
            y = base + sum(a * math.sin(i / l + p) for a, l, p in waves) + r.uniform(-amp, amp) * 0.2
            pts.append((i, y))
        d = f"M0 {h} L" + " L".join(f"{x} {y:.1f}" for x, y in pts) + f" L{w} {h} Z"
        return d

    clouds = "".join(f'<ellipse cx="{rng.uniform(0, w):.0f}" cy="{rng.uniform(8, 30):.0f}" rx="{rng.uniform(40, 90):.0f}" '
                     f'ry="{rng.uniform(3, 6):.1f}" fill="#ffffff" opacity=".6" filter="url(#soft)"/>'
                     for _ in range(9))
    trees = []
    for _ in range(26):
        x = rng.uniform(10, w - 10)
        base = 64 + 5 * math.sin(x / 90)
        th = rng.uniform(12, 22)
        tw = th * rng.uniform(0.22, 0.32)
        g = rng.choice(["#4d7f3e", "#5a8f47", "#44733a"])
        trees.append(f'<path d="M{x:.1f} {base:.1f} V{base - 3:.1f}" stroke="#5b4030" stroke-width="1.4"/>'
                     f'<ellipse cx="{x:.1f}" cy="{base - th / 2 - 2:.1f}" rx="{tw:.1f}" ry="{th / 2:.1f}" fill="{g}"/>'
                     f'<ellipse cx="{x - tw * 0.3:.1f}" cy="{base - th / 2 - 4:.1f}" rx="{tw * 0.45:.1f}" '
                     f'ry="{th * 0.3:.1f}" fill="#8cbf6a" opacity=".55"/>')
    body = (f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
            + '<ellipse cx="780" cy="50" rx="170" ry="40" fill="url(#sun)"/>'
            + clouds
            + f'<path d="{ridge(52, 6, [(5, 140, 0.3), (3, 60, 1.1)], 1)}" fill="url(#far)"/>'
            + f'<path d="{ridge(62, 4, [(4, 110, 2.0), (2, 45, 0.4)], 2)}" fill="url(#mid)"/>'
            + "".join(trees)
            + f'<path d="{ridge(76, 3, [(3, 170, 0.8), (1.5, 50, 2.2)], 3)}" fill="url(#near)"/>'
            + grass(rng, 0, w, 103, 10, 420, ["#4f8c36", "#5f9d40", "#3f7a2e"])
            + flowers(rng, 0, w, 86, 98, 46, 1.6, ["#ffffff", "#f48fb1", "#fff29a", "#ce93d8"]))
    return svg(w, h, body, defs)


FRAME_COLOURS = ["#ff9f1c", "#2ec4b6", "#c77dff"]


def anima_frame(n):
    """Frame n (1..16) of the About animation: six people holding hands in a ring around a beating
    heart. The ring turns a third of a circle per cycle, which brings the colours back into place,
    so frame 16 runs on into frame 1 without a jump."""
    phase = (n - 1) / 16
    turn = 120 * phase
    beat = 1 + 0.09 * math.sin(2 * math.pi * phase) ** 2
    # Neighbours' hands meet halfway between them, a little lower than their shoulders.
    hx, hy = 80 + 44 * math.cos(math.radians(-60)), 80 + 44 * math.sin(math.radians(-60))
    people = []
    for k in range(6):
        col = FRAME_COLOURS[k % 3]
        a = turn + 60 * k
        people.append(
            f'<g transform="rotate({a:.3f} 80 80)">'
            f'<path d="M88 33 Q98 34 {hx:.2f} {hy:.2f} M72 33 Q62 34 {160 - hx:.2f} {hy:.2f}" fill="none" '
            f'stroke="{col}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M71 33 Q71 29.5 75 29.5 H85 Q89 29.5 89 33 L87 45 H73 Z" fill="{col}"/>'
            f'<path d="M76 44 V57 M84 44 V57" stroke="{col}" stroke-width="6" stroke-linecap="round"/>'
            f'<circle cx="80" cy="18" r="10" fill="{col}"/>'
            f'<circle cx="76.8" cy="14.8" r="3" fill="#ffffff" opacity=".45"/></g>')
    heart = (f'<g transform="translate(80 82) scale({0.74 * beat:.4f}) translate(-80 -82)">'
             f'<path d="{HEART}" fill="url(#heart)"/>'
             '<ellipse cx="68" cy="70" rx="5" ry="3" fill="#ffffff" opacity=".5" transform="rotate(-35 68 70)"/></g>')
    defs = linear("heart", [(0, "#ff6b6b"), (1, "#c81d3a")])
    return svg(160, 160, "".join(people) + heart, defs)


# ---------------------------------------------------------------------------------------------
# The set, in the order the contact sheet shows it. Kinds: "tile" keeps alpha (rounded corners),
# "photo" is flattened to opaque RGB, "alpha" keeps its transparent areas, "splash" gets a hard
# silhouette, "wallpaper" gets a key colour of its own.

SET = [
    ("Associados", 64, 64, "tile", lambda: tile_picture("purple", "group")),
    ("Atividades", 64, 64, "tile", lambda: tile_picture("rose", "calendar")),
    ("usuario", 64, 64, "tile", lambda: tile_picture("indigo", "user_key")),
    ("BloqueMain", 64, 64, "tile", lambda: tile_picture("navy", "padlock")),
    ("sair_programa", 66, 66, "tile", lambda: tile_picture("red", "exit", 66)),
    ("Copia", 64, 64, "tile", lambda: tile_picture("teal", "backup")),
    ("Restaura", 64, 64, "tile", lambda: tile_picture("brown", "restore")),
    ("Verifica", 64, 64, "tile", lambda: tile_picture("olive", "verify")),
    ("Ajustes", 64, 64, "tile", lambda: tile_picture("steel", "gear")),
    ("Incluir", 64, 64, "tile", lambda: tile_picture("green", "plus")),
    ("Alterar", 64, 64, "tile", lambda: tile_picture("blue", "pencil")),
    ("Excluir", 64, 64, "tile", lambda: tile_picture("red", "trash")),
    ("Anonimizar", 64, 64, "tile", lambda: tile_picture("graphite", "anonymise")),
    ("Atualizar", 64, 64, "tile", lambda: tile_picture("cyan", "reload")),
    ("Imprimir", 64, 64, "tile", lambda: tile_picture("slate", "printer")),
    ("Exportar", 64, 64, "tile", lambda: tile_picture("jade", "export")),
    ("Relatorios", 64, 64, "tile", lambda: tile_picture("plum", "chart")),
    ("Voltar", 64, 64, "tile", lambda: tile_picture("orange", "back")),
    ("Grava", 32, 32, "tile", lambda: tile_picture("green", "check", 32)),
    ("Cancela", 32, 32, "tile", lambda: tile_picture("red", "cross", 32)),
    ("KEYS02", 32, 32, "tile", lambda: tile_picture("gold", "key", 32)),
    ("ORQ", 32, 32, "tile", lambda: tile_picture("coral", "program", 32)),
    ("ORQ_NEW", 32, 32, "tile", lambda: tile_picture("blue", "info", 32)),
    ("user", 32, 32, "tile", lambda: tile_picture("indigo", "user", 32)),
    ("Dossie", 32, 32, "tile", lambda: tile_picture("plum", "dossier", 32)),
    ("keys01", 317, 452, "photo", keys01),
    ("Bloqueado", 256, 256, "alpha", bloqueado),
    ("SplashORQ", 502, 502, "splash", splash_orq),
    ("wallpaper", 990, 102, "wallpaper", wallpaper),
    ("Terceira_Idade", 506, 337, "photo", terceira_idade),
] + [(f"A{n:02d}", 160, 160, "alpha", (lambda n=n: anima_frame(n))) for n in range(1, 17)]


def render(text, width, height):
    with tempfile.TemporaryDirectory() as tmp:
        src, out = Path(tmp) / "p.svg", Path(tmp) / "p.png"
        src.write_text(text, encoding="utf-8")
        subprocess.run(["rsvg-convert", "-f", "png", "-o", str(out), str(src)], check=True)
        image = Image.open(out).convert("RGBA")
        image.load()
    if image.size != (width, height):
        raise SystemExit(f"rendered {image.size}, wanted {width}x{height}")
    return image


def hard_silhouette(image):
    """Every pixel either fully opaque or fully transparent, and no opaque pixel pure black: the
    splash screen keys out black, and a half-transparent edge would turn into a dark fringe."""
    px = image.load()
    for y in range(image.height):
        for x in range(image.width):
            r, g, b, a = px[x, y]
            if a < 128:
                px[x, y] = (0, 0, 0, 0)
            else:
                # Undo the edge's premultiplied darkening, then keep it off the key colour.
                if a < 255:
                    r, g, b = (min(255, round(v * 255 / a)) for v in (r, g, b))
                px[x, y] = (r, g, b, 255) if (r, g, b) != (0, 0, 0) else (1, 1, 1, 255)
    return image


def own_key_colour(image):
    """Gives the top-left pixel a colour no other pixel has, so drawing with it as the transparent
    key leaves out that one pixel and nothing else."""
    image = image.convert("RGB")
    px = image.load()
    used = set(image.getdata())
    r, g, b = px[0, 0]
    for dr in range(1, 64):
        candidate = (r, g, max(0, b - dr))
        if candidate not in used:
            px[0, 0] = candidate
            return image
    raise SystemExit("no free key colour near the top-left pixel")


def draw(name, width, height, kind, make):
    image = render(make(), width, height)
    if kind == "photo":
        image = image.convert("RGB")
    elif kind == "splash":
        image = hard_silhouette(image)
    elif kind == "wallpaper":
        image = own_key_colour(image)
    image.save(PICTURES / f"{name}.png", optimize=True)


def write_qrc():
    lines = ['<!DOCTYPE RCC>', '<!-- Written by tools/draw_pictures.py: every picture the program embeds. -->',
             '<RCC version="1.0">', '    <qresource prefix="/pictures">']
    lines += [f'        <file alias="{name}.png">pictures/{name}.png</file>' for name, *_ in SET]
    lines += ['    </qresource>', '</RCC>', '']
    QRC.write_text("\n".join(lines), encoding="utf-8")


def main(names):
    PICTURES.mkdir(exist_ok=True)
    wanted = {n.lower() for n in names}
    for name, width, height, kind, make in SET:
        if not wanted or name.lower() in wanted:
            draw(name, width, height, kind, make)
            print(f"{name}.png {width}x{height}")
    write_qrc()


if __name__ == "__main__":
    main(sys.argv[1:])
