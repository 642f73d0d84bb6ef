#!/usr/bin/python3
"""Draws the start-up splash picture, resources/skribolo-logo.jpg (550 × 400).

A developer's tool, not part of the build (which uses the committed JPEG);
needs Debian's python3-pil and fonts-dejavu-core, and the rendered program
icon (tools/render-icons.sh first).
    /usr/bin/python3 resources/tools/make-splash.py
The splash window shows only the top 550 × 399 pixels, so the bottom row
carries nothing but ground.
"""
from pathlib import Path
from PIL import Image, ImageDraw, ImageFont

RESOURCES = Path(__file__).resolve().parent.parent
FONTS = Path("/usr/share/fonts/truetype/dejavu")
WIDTH, HEIGHT, SHOWN_HEIGHT = 550, 400, 399

SKY_TOP = (226, 239, 252)
SKY_BOTTOM = (184, 214, 243)
INK = (31, 64, 112)
SOFT_INK = (63, 96, 140)
FRAME = (120, 160, 205)


def font(name: str, size: int) -> ImageFont.FreeTypeFont:
    return ImageFont.truetype(str(FONTS / name), size)


def centred(draw: ImageDraw.ImageDraw, y: int, text: str, face, fill) -> None:
    left, _, right, _ = draw.textbbox((0, 0), text, font=face)
    draw.text(((WIDTH - (right - left)) / 2 - left, y), text, font=face, fill=fill)


def main() -> None:
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        draw.line([(0, y), (WIDTH, y)],
                  fill=tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)))

    icon = Image.open(RESOURCES / "icons/hicolor/128x128/apps/skribolo.png").convert("RGBA")
    image.paste(icon, ((WIDTH - icon.width) // 2, 34), icon)

    centred(draw, 168, "Skribolo", font("DejaVuSans-Bold.ttf", 64), INK)
    centred(draw, 250, "Textový editor se šifrováním souborů", font("DejaVuSans.ttf", 21), INK)
    centred(draw, 280, "Šifruje a dešifruje soubory", font("DejaVuSans.ttf", 16), SOFT_INK)

    draw.line([(175, 323), (WIDTH - 175, 323)], fill=FRAME, width=1)
    centred(draw, 338, "Počkejte prosím, aplikace se spouští...",
            font("DejaVuSans-Oblique.ttf", 15), SOFT_INK)
    version = font("DejaVuSans.ttf", 11)
    draw.text((WIDTH - 14, SHOWN_HEIGHT - 12), "Verze 1.03", font=version, fill=SOFT_INK, anchor="rs")

    # A hairline frame around the part the window shows, so the borderless
    # splash stands apart from whatever lies behind it.
    draw.rectangle([(0, 0), (WIDTH - 1, SHOWN_HEIGHT - 1)], outline=FRAME)

    image.save(RESOURCES / "skribolo-logo.jpg", "JPEG", quality=94, subsampling=0, optimize=True)


if __name__ == "__main__":
    main()
