#!/bin/bash
# Makes the decoding benchmark's pictures with Debian's image tools: a photo-like plasma with noise
# (not a flat gradient, which compresses and decodes unrealistically fast) as JPEG, PNG, WebP and
# HEIC, and a screenshot-like picture as PNG (flat areas, windows, lines of small text with
# antialiased edges, few colours; drawn by the script below, encoded by ImageMagick). The size
# defaults to 24 megapixels; the test command makes small ones for its smoke run.
# Usage: make-bench-pictures.sh folder [width x height]
set -euo pipefail
out=${1:?output folder}
size=${2:-6000x4000}
mkdir -p "$out"
cd "$out"
rm -f bench.*
im=/usr/bin/convert
$im -seed 7 -size "$size" plasma:fractal -attenuate 0.3 +noise Gaussian -depth 8 bench-src.png
$im bench-src.png -quality 90 bench.jpg
$im bench-src.png bench.png
cwebp -quiet -q 80 bench-src.png -o bench.webp
heif-enc -q 80 -o bench.heic bench-src.png >/dev/null
rm -f bench-src.png
python3 - "$size" <<'PY'
import sys
w, h = map(int, sys.argv[1].split('x'))
seed = 20240611
def rnd():
    global seed
    seed = (seed * 1103515245 + 12345) & 0x7fffffff
    return seed >> 8
INK, AA1, AA2, PAPER, FRAME = (28, 28, 32), (120, 120, 128), (196, 196, 200), (255, 255, 255), (90, 90, 96)
px = bytes
GW, GH = 8, 14
# 96 glyphs of strokes in 8 x 14 cells, with lighter pixels beside the ink.
glyphs = []
for g in range(96):
    ink = [[0] * GW for _ in range(GH)]
    for _ in range(2 + rnd() % 3):
        if rnd() % 2:
            x, y0 = 1 + rnd() % 5, 2 + rnd() % 4
            for y in range(y0, min(y0 + 3 + rnd() % 6, 12)): ink[y][x] = 1
        else:
            y, x0 = 2 + rnd() % 10, 1 + rnd() % 3
            for x in range(x0, min(x0 + 2 + rnd() % 4, 7)): ink[y][x] = 1
    rows = []
    for y in range(GH):
        row = bytearray()
        for x in range(GW):
            if ink[y][x]: c = INK
            elif (x > 0 and ink[y][x - 1]) or (x < GW - 1 and ink[y][x + 1]): c = AA1
            elif (y > 0 and ink[y - 1][x]) or (y < GH - 1 and ink[y + 1][x]): c = AA2
            else: c = PAPER
            row += px(c)
        rows.append(bytes(row))
    glyphs.append(rows)
space = [px(PAPER) * GW] * GH
def text_line(width):
    cells = []
    while len(cells) < width // GW:
        cells += [glyphs[rnd() % 96] for _ in range(2 + rnd() % 8)] + [space] * (1 + (rnd() % 20 if rnd() % 7 == 0 else 0))
    cells = cells[:width // GW]
    return [b''.join(c[y] for c in cells) for y in range(GH)]
# Windows (position, size, title colour) on a plain desktop, a task bar at the bottom.
windows = []
for i in range(6 + rnd() % 4):
    ww, wh = w // 4 + rnd() % (w // 2), h // 4 + rnd() % (h // 2)
    x, y = rnd() % max(1, w - ww), rnd() % max(1, h - wh - 48)
    windows.append((x, y, ww, wh, [(0, 90, 160), (60, 60, 70), (170, 40, 40), (30, 120, 60)][rnd() % 4], {}))
with open('bench-screen.ppm', 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (w, h))
    for y in range(h):
        if y >= h - 48:
            row = bytearray(px((24, 24, 28)) * w)
            if h - 40 <= y < h - 8:
                for i in range(min(20, (w - 48) // 48)):
                    row[3 * (16 + i * 48):3 * (48 + i * 48)] = px(((i * 53) % 256, (i * 97) % 256, (i * 31) % 256)) * 32
            f.write(row)
            continue
        row = bytearray(px((36, 72, 112)) * w)
        for (x, top, ww, wh, title, lines) in windows:
            r = y - top
            if r < 0 or r >= wh: continue
            inner = ww - 2
            if r == 0 or r == wh - 1: span = px(FRAME) * ww
            elif r < 30: span = px(FRAME) + px(title) * inner + px(FRAME)
            else:
                body = r - 30
                line, gy = divmod(body, 20)
                if gy < GH and body >= 8 and body + 40 < wh:
                    if line not in lines:
                        lines.clear()
                        lines[line] = text_line(inner - 24)
                    t = lines[line][gy]
                    span = px(FRAME) + px(PAPER) * 12 + t + px(PAPER) * (inner - 12 - len(t) // 3) + px(FRAME)
                elif gy == 17 and line % 5 == 4:
                    span = px(FRAME) + px(PAPER) * 12 + px((220, 220, 224)) * (inner - 24) + px(PAPER) * 12 + px(FRAME)
                else:
                    span = px(FRAME) + px(PAPER) * inner + px(FRAME)
            row[3 * x:3 * x + len(span)] = span[:3 * (w - x)]
        f.write(row)
PY
$im bench-screen.ppm PNG24:bench-screen.png
rm -f bench-screen.ppm
ls -l
