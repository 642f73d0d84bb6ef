#!/bin/bash
# Renders the committed icon PNGs from their SVG sources. A developer's tool,
# not part of the build (which uses the committed PNGs); needs rsvg-convert
# from Debian's librsvg2-bin.
#   bash resources/tools/render-icons.sh
set -euo pipefail
icons="$(cd "$(dirname "$0")/../icons" && pwd)"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }

render() { # <svg> <size> <png>
    mkdir -p "$(dirname "$3")"
    rsvg-convert --width "$2" --height "$2" --format png "$1" --output "$3"
}

# The toolbar and menu image list: 16 × 16 and the 2× rendering for HiDPI screens.
out="$icons/listSeznamObrazku"
rm -f "$out"/*.png
for svg in "$icons"/src/[0-9][0-9]-*.svg; do
    index="$(basename "$svg" | cut -c1-2)"
    render "$svg" 16 "$out/$index.png"
    render "$svg" 32 "$out/$index@2x.png"
done

# The program icon, for the window and for the desktop's icon theme.
render "$icons/skribolo.svg" 32 "$icons/skribolo.png"
# The smallest size has a drawing of its own on the 16-pixel grid.
render "$icons/skribolo-16.svg" 16 "$icons/hicolor/16x16/apps/skribolo.png"
for size in 32 48 64 128 256; do
    render "$icons/skribolo.svg" "$size" "$icons/hicolor/${size}x${size}/apps/skribolo.png"
done
mkdir -p "$icons/hicolor/scalable/apps"
cp "$icons/skribolo.svg" "$icons/hicolor/scalable/apps/skribolo.svg"

# The about box's own picture (shown stretched to 33 × 33, so render it larger).
render "$icons/about.svg" 64 "$icons/about.png"
