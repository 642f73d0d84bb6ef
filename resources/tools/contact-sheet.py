#!/usr/bin/python3
"""Builds an enlarged contact sheet of the rendered icons for reviewing them.

A developer's tool (needs Debian's python3-pil); the sheet is not committed.
    /usr/bin/python3 resources/tools/contact-sheet.py /tmp/sheet.png
Each row shows an icon at 16 px and at 32 px, both enlarged with hard pixel
edges, on a light and on a dark ground, followed by the true-size renderings.
"""
import sys
from pathlib import Path
from PIL import Image

ICONS = Path(__file__).resolve().parent.parent / "icons"
ZOOM16, ZOOM32 = 6, 3          # both show as 96 × 96
GROUNDS = [(240, 240, 240), (255, 255, 255), (60, 63, 65)]


def main(out: str) -> None:
    pngs = sorted(p for p in (ICONS / "listSeznamObrazku").glob("[0-9][0-9].png"))
    extra = [ICONS / "skribolo.png", ICONS / "about.png"]
    rows = [(p, p.with_name(p.stem + "@2x.png")) for p in pngs]
    rows += [(p, None) for p in extra if p.exists()]
    cell = 100
    cols_per_row = 2 * len(GROUNDS) + 1
    sheet = Image.new("RGB", (2 * cell * cols_per_row, cell * ((len(rows) + 1) // 2)), (200, 200, 200))
    for n, (small, large) in enumerate(rows):
        ox, oy = (n % 2) * cell * cols_per_row, (n // 2) * cell
        images = [Image.open(small).convert("RGBA")]
        if large is not None:
            images.append(Image.open(large).convert("RGBA"))
        x = ox
        for ground in GROUNDS:
            for im in images:
                zoom = 96 // im.width
                big = im.resize((im.width * zoom, im.height * zoom), Image.NEAREST)
                tile = Image.new("RGBA", big.size, ground + (255,))
                tile.alpha_composite(big)
                sheet.paste(tile.convert("RGB"), (x + 2, oy + 2))
                x += cell
        tile = Image.new("RGBA", (96, 96), GROUNDS[0] + (255,))
        for i, im in enumerate(images):
            tile.alpha_composite(im, (4 + i * 40, 4))
        sheet.paste(tile.convert("RGB"), (x + 2, oy + 2))
    sheet.save(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/skribolo-icons.png")
