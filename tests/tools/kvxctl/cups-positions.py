#!/usr/bin/env python3
"""cups-positions.py TMP ROUTE: the bill's texts on the spooled PDF where the tool's own
page has them, within 0.5 mm. TMP holds direct.html/spooled.html (pdftotext -bbox),
direct.pgm/spooled.pgm (pdftoppm -r 300 -gray) and objects.json (bill render --objects)."""
import json
import re
import sys

tmp, route = sys.argv[1], sys.argv[2]
MM = 25.4 / 72  # pdftotext gives points
DPI = 300
TOLERANCE = 0.5  # mm


def words(path):
    text = open(path, encoding="utf-8").read()
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', text)
    out = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                         r'yMax="([\d.]+)">([^<]*)</word>', text):
        x0, y0, x1, y1 = (float(v) * MM for v in m.groups()[:4])
        out.append((m.group(5), x0, y0, x1, y1))
    return (float(page.group(1)) * MM, float(page.group(2)) * MM), out


def picture(path):
    data = open(path, "rb").read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    return int(m.group(1)), int(m.group(2)), data[m.end():]


def ink(pic, box):
    """The dark pixels' extent (mm) inside a box (mm), or None."""
    w, h, px = pic
    k = DPI / 25.4
    x0, y0 = max(0, int(box[0] * k)), max(0, int(box[1] * k))
    x1, y1 = min(w, int(box[2] * k) + 1), min(h, int(box[3] * k) + 1)
    rows = [y for y in range(y0, y1) if min(px[y * w + x0:y * w + x1], default=255) < 128]
    cols = [x for x in range(x0, x1) if any(px[y * w + x] < 128 for y in range(y0, y1))]
    if not rows or not cols:
        return None
    return cols[0] / k, rows[0] / k, (cols[-1] + 1) / k, (rows[-1] + 1) / k


def flat(objects):
    for o in objects:
        yield o
        yield from flat(o.get("children", []))


(dw, dh), direct = words(f"{tmp}/direct.html")
(sw, sh), spooled = words(f"{tmp}/spooled.html")
if abs(dw - sw) > TOLERANCE or abs(dh - sh) > TOLERANCE:
    sys.exit(f"FAIL: the spooled paper is {sw:.1f} x {sh:.1f} mm, the bill's {dw:.1f} x {dh:.1f}")
direct_pic, spooled_pic = picture(f"{tmp}/direct.pgm"), picture(f"{tmp}/spooled.pgm")

# The bill's own texts (mm from the paper's top-left edge), as the render lays them out.
PX = 25.4 / 96
texts = [o for o in flat(json.load(open(f"{tmp}/objects.json", encoding="utf-8")))
         if o.get("kind") == "text" and o.get("text", "").strip()]
if not texts:
    sys.exit("FAIL: the bill has no text objects")


def in_object(w):
    for o in texts:
        box = (o["x"] * PX, o["y"] * PX, (o["x"] + o["width"]) * PX, (o["y"] + o["height"]) * PX)
        if box[0] - 1 <= w[1] and w[3] <= box[2] + 1 and box[1] - 2 <= w[2] and w[4] <= box[3] + 2:
            return True
    return False


found = False
for want in (w for w in direct if in_object(w)):
    # cups-pdf's PostScript round trip keeps the glyphs and their places but not always
    # the characters' codes: there the word is known by its length and place.
    same = [w for w in spooled
            if (w[0] == want[0] if route == "file" else len(w[0]) == len(want[0]))]
    if not same and route != "file":
        same = spooled  # a word the round trip split: the one starting nearest
    got = min(same, key=lambda w: abs(w[1] - want[1]) + abs(w[2] - want[2]), default=None)
    if got is None:
        sys.exit(f"FAIL: \"{want[0]}\" is missing from the spooled PDF")
    dx = got[1] - want[1]
    if abs(dx) > TOLERANCE:
        sys.exit(f"FAIL: \"{want[0]}\" starts {dx:+.2f} mm across from {want[1]:.2f} mm")
    # Down the page by the ink, which does not depend on the embedded fonts' boxes.
    area = (want[1] - 0.5, want[2] - 1, want[3] + 0.5, want[4] + 1)
    a, b = ink(direct_pic, area), ink(spooled_pic, area)
    if a is None or b is None:
        sys.exit(f"FAIL: no ink for \"{want[0]}\" at ({want[1]:.2f}, {want[2]:.2f}) mm")
    # Where the text starts and the band it fills; its far end moves with the rasterised
    # glyphs' widths, not with the place.
    worst = max(abs(a[i] - b[i]) for i in (0, 1, 3))
    if worst > TOLERANCE:
        sys.exit(f"FAIL: the ink of \"{want[0]}\" lies {worst:.2f} mm off: {a} against {b}")
    found = True
if not found:
    sys.exit("FAIL: none of the bill's texts was found on the direct page")
print("texts on their positions within 0.5 mm")
