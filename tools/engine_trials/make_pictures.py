#!/usr/bin/env python3
"""Draws the pictures and the timing file the engine trials pack.

Usage: make_pictures.py OUTDIR
Writes OUTDIR/pictures/*.bmp (24-bit, white the transparent colour), OUTDIR/list.txt (the
pictures in the order they are packed) and OUTDIR/trial.timing. The set holds an animation
with times of its own ("run", one frame with a transparent band to trim), one whose frames
lie in the sheet in the reverse of their order ("jump", played there and back once), one in
an order of its own ("walk", played in reverse), and two single pictures ("tree", cut on
every side when trimmed, and "idle").
"""
import os
import struct
import sys

WHITE = (255, 255, 255)


def bmp_bytes(w, h, pixel):
    """pixel(x, y) -> (r, g, b), y from the top."""
    stride = (3 * w + 3) & ~3
    rows = []
    for y in reversed(range(h)):  # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + bytes(stride - 3 * w))
    size = stride * h
    head = struct.pack('<2sIHHI', b'BM', 54 + size, 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, size, 2835, 2835, 0, 0)
    return head + info + b''.join(rows)


def filled(colour, left=0, top=0, right=0, bottom=0):
    """A picture of one colour with transparent bands of the given widths at its edges."""
    def pixel(x, y, w, h):
        inside = left <= x < w - right and top <= y < h - bottom
        # A corner pixel of another colour shows a frame the wrong way round.
        if inside and x == left and y == top:
            return (0, 0, 0)
        return colour if inside else WHITE
    return pixel


# name, width, height, how it is drawn; in the order they are packed.
PICTURES = [
    ('run_1', 24, 32, filled((200, 40, 40))),
    ('run_2', 24, 32, filled((40, 200, 40))),
    ('run_3', 24, 32, filled((40, 40, 200), top=6)),
    ('run_4', 24, 32, filled((200, 200, 40))),
    ('jump-2', 20, 20, filled((40, 200, 200))),
    ('tree', 40, 56, filled((30, 120, 30), left=6, top=4, right=5, bottom=3)),
    ('jump-1', 20, 20, filled((200, 40, 200))),
    ('walk_10', 16, 24, filled((120, 60, 20))),
    ('walk_2', 16, 24, filled((20, 60, 120))),
    ('walk_1', 16, 24, filled((60, 120, 20))),
    ('idle', 16, 16, filled((90, 90, 90))),
]

TIMING = """# the trials' timing
frame 80 run_1
frame 120 run_2
frame 80 run_3
frame 120 run_4
frame 250 walk_10
animation pingpong once jump
animation reverse loop walk
"""


def main():
    out = sys.argv[1]
    folder = os.path.join(out, 'pictures')
    os.makedirs(folder, exist_ok=True)
    paths = []
    for name, w, h, draw in PICTURES:
        path = os.path.join(folder, name + '.bmp')
        with open(path, 'wb') as f:
            f.write(bmp_bytes(w, h, lambda x, y: draw(x, y, w, h)))
        paths.append(os.path.abspath(path))
    with open(os.path.join(out, 'list.txt'), 'w') as f:
        f.write('\n'.join(paths) + '\n')
    with open(os.path.join(out, 'trial.timing'), 'w') as f:
        f.write(TIMING)


if __name__ == '__main__':
    main()
