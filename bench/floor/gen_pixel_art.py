#!/usr/bin/env python3
"""Deterministically generate N pixel-art BMP sprites of few colours plus a list file.

Standard library only. Sprites come in animations of 4 to 8 frames: a character drawn on a
coarse grid, mirrored left to right, outlined, its cells in colours of one fixed palette
(--colours, default 16, at most 255), on a white (0xFFFFFF) transparent background; from frame
to frame its lower part steps sideways and its eyes blink, as a walk cycle would. Sides are 16
to 64 pixels, the grid's cells 1 to 3 pixels. Together with white, a sheet of them has at most
--colours + 1 colours.

Usage: gen_pixel_art.py N OUTDIR [--seed S] [--colours 16]
Writes OUTDIR/sprites/pNNNNN.bmp and OUTDIR/list.txt (absolute paths, in order).
Same N, seed and colours -> byte-identical files.
"""
import argparse
import math
import os
import random

from gen_sprites import bmp_bytes

WHITE = b'\xff\xff\xff'


def palette(rng, count):
    """`count` distinct non-white colours, B,G,R; the first is the dark outline."""
    colours = [b'\x20\x18\x18']
    seen = {WHITE, colours[0]}
    while len(colours) < count:
        c = bytes(rng.randrange(0, 256, 17) for _ in range(3))
        if c not in seen:
            seen.add(c)
            colours.append(c)
    return colours


def design(rng, cols, rows, colours):
    """The character's left half as grid cells: a colour index, or None for background. The
    body is banded in three colours, dithered where the bands meet, with spots of two more."""
    half = (cols + 1) // 2
    bands = [rng.choice(colours[1:]) for _ in range(3)]
    spots = [rng.choice(colours[1:]) for _ in range(2)]
    cells = [[None] * half for _ in range(rows)]
    for y in range(rows):
        reach = half * (0.25 + 0.55 * math.sin(math.pi * (y + 0.5) / rows)) + rng.uniform(-0.8, 0.8)
        for x in range(half):
            if half - 1 - x >= reach:
                continue
            band = min(2, (y * 3 + ((x + y) % 2)) // rows)
            cells[y][x] = rng.choice(spots) if rng.random() < 0.12 else bands[band]
    return cells


def frame_cells(cells, frame, cols):
    """The whole grid of one frame: mirrored, the lower third stepped sideways, eyes blinking."""
    rows = len(cells)
    half = len(cells[0])
    grid = []
    for y in range(rows):
        left = cells[y]
        right = list(reversed(left[:cols - half]))
        row = left + right
        shift = (-1, 0, 1, 0)[frame % 4]
        if y >= rows * 2 // 3 and shift:
            row = row[shift:] + row[:shift]
        grid.append(row)
    return grid


def outlined(grid, outline):
    """Background cells beside the character take the outline colour."""
    rows, cols = len(grid), len(grid[0])
    out = [row[:] for row in grid]
    for y in range(rows):
        for x in range(cols):
            if grid[y][x] is not None:
                continue
            for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                ny, nx = y + dy, x + dx
                if 0 <= ny < rows and 0 <= nx < cols and grid[ny][nx] not in (None, outline):
                    out[y][x] = outline
                    break
    return out


def rendered(grid, cell, eyes, blink):
    rows = []
    for y, line in enumerate(grid):
        pixels = bytearray()
        for x, c in enumerate(line):
            if (y, x) in eyes:
                c = eyes[(y, x)] if not blink else line[x]
            pixels += (c or WHITE) * cell
        for _ in range(cell):
            rows.append(bytearray(pixels))
    return rows


def animation(rng, colours, frames):
    cell = rng.randint(1, 3)
    cols = rng.randint(16 // cell, 64 // cell)
    rows = rng.randint(16 // cell, 64 // cell)
    cells = design(rng, cols, rows, colours)
    eye_colour = rng.choice(colours[1:])
    eye_y = rows // 4
    eyes = {(eye_y, cols // 2 - 2): eye_colour, (eye_y, cols - 1 - (cols // 2 - 2)): eye_colour}
    sprites = []
    for f in range(frames):
        grid = outlined(frame_cells(cells, f, cols), colours[0])
        sprites.append((cols * cell, rows * cell, rendered(grid, cell, eyes, f % 4 == 2)))
    return sprites


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('n', type=int)
    ap.add_argument('outdir')
    ap.add_argument('--seed', type=int, default=12345)
    ap.add_argument('--colours', type=int, default=16)
    a = ap.parse_args()
    if a.n < 0 or not 2 <= a.colours <= 255:
        ap.error('need n >= 0 and 2 <= colours <= 255')
    rng = random.Random(a.seed)
    colours = palette(rng, a.colours)
    sdir = os.path.join(os.path.abspath(a.outdir), 'sprites')
    os.makedirs(sdir, exist_ok=True)
    paths = []
    while len(paths) < a.n:
        for w, h, rows in animation(rng, colours, rng.randint(4, 8))[:a.n - len(paths)]:
            p = os.path.join(sdir, 'p%05d.bmp' % len(paths))
            with open(p, 'wb') as f:
                f.write(bmp_bytes(w, h, rows))
            paths.append(p)
    with open(os.path.join(os.path.abspath(a.outdir), 'list.txt'), 'w') as f:
        f.write(''.join(p + '\n' for p in paths))


if __name__ == '__main__':
    main()
