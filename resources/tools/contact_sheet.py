#!/usr/bin/python3
"""Puts every picture listed in resources/pictures.qrc on one PNG, at its real size and in the
file's order, each with its name and size underneath, so the whole set can be reviewed at a
glance. A picture with transparent areas stands on a checkerboard, so what is see-through shows.

Usage: resources/tools/contact_sheet.py [OUTPUT]   (default: resources/contact-sheet.png)
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

RESOURCES = Path(__file__).resolve().parent.parent
QRC = RESOURCES / "pictures.qrc"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SHEET_WIDTH = 1060
MARGIN = 16
GAP = 14
CAPTION = 34
BACKGROUND = (236, 236, 236)   # about the button face the toolbars sit on
CARD = (250, 250, 250)


def pictures():
    """(name, path) for every file of the resource list, in its order."""
    root = ElementTree.parse(QRC).getroot()
    for f in root.iter("file"):
        path = RESOURCES / f.text
        yield Path(f.get("alias") or f.text).stem, path


def checkerboard(width, height, step=8):
    board = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(board)
    for y in range(0, height, step):
        for x in range(0, width, step):
            if (x // step + y // step) % 2:
                draw.rectangle([x, y, x + step - 1, y + step - 1], fill=(205, 205, 205))
    return board


def card(name, image, font, bold):
    """The picture at 1:1 with its name and size below it."""
    image = image.convert("RGBA")
    width = max(image.width, 86)
    out = Image.new("RGB", (width + 8, image.height + 8 + CAPTION), CARD)
    if image.getextrema()[3][0] < 255:
        out.paste(checkerboard(image.width, image.height), (4 + (width - image.width) // 2, 4))
    out.paste(image, (4 + (width - image.width) // 2, 4), image)
    draw = ImageDraw.Draw(out)
    draw.rectangle([0, 0, out.width - 1, out.height - 1], outline=(200, 200, 200))
    cx = out.width // 2
    draw.text((cx, image.height + 10), name, fill=(30, 30, 30), font=bold, anchor="mt")
    draw.text((cx, image.height + 25), f"{image.width} × {image.height}", fill=(110, 110, 110), font=font,
              anchor="mt")
    return out


def main(output):
    font, bold = ImageFont.truetype(FONT, 10), ImageFont.truetype(FONT_BOLD, 11)
    cards = [card(name, Image.open(path), font, bold) for name, path in pictures()]

    # Fill rows left to right; a card that does not fit starts the next row.
    rows, row, used = [], [], MARGIN
    for c in cards:
        if row and used + c.width > SHEET_WIDTH - MARGIN:
            rows.append(row)
            row, used = [], MARGIN
        row.append(c)
        used += c.width + GAP
    rows.append(row)

    title_height = 30
    height = MARGIN + title_height + sum(max(c.height for c in r) + GAP for r in rows) + MARGIN
    sheet = Image.new("RGB", (SHEET_WIDTH, height), BACKGROUND)
    draw = ImageDraw.Draw(sheet)
    draw.text((MARGIN, MARGIN), f"Program pictures: {len(cards)}, each at its real size",
              fill=(30, 30, 30), font=ImageFont.truetype(FONT_BOLD, 15))
    y = MARGIN + title_height
    for r in rows:
        x = MARGIN
        tallest = max(c.height for c in r)
        for c in r:
            sheet.paste(c, (x, y + tallest - c.height))
            x += c.width + GAP
        y += tallest + GAP
    sheet.save(output, optimize=True)
    print(f"{output}: {len(cards)} pictures")


if __name__ == "__main__":
    main(Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES / "contact-sheet.png")
