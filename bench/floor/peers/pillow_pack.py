#!/usr/bin/python3
"""The packing job done with Pillow, as a script writer would: pillow_pack.py LIST WIDTH OUT.png

Reads every picture of LIST (one path a line), places them in list order into rows of WIDTH
(a new row when the next one does not fit, the row as high as its tallest picture), pastes
them on a white RGB sheet, and writes the sheet as a PNG and the rectangles as OUT.json.
"""
import json
import sys

from PIL import Image


def main():
    listing, width, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(listing) as f:
        paths = [line.strip() for line in f if line.strip()]
    pictures = [Image.open(p) for p in paths]
    places, x, y, row = [], 0, 0, 0
    for p in pictures:
        w, h = p.size
        if x + w > width and x > 0:
            x, y, row = 0, y + row, 0
        places.append((x, y))
        x, row = x + w, max(row, h)
    sheet = Image.new('RGB', (width, y + row), (255, 255, 255))
    frames = {}
    for path, p, (px, py) in zip(paths, pictures, places):
        sheet.paste(p.convert('RGB'), (px, py))
        frames[path] = {'frame': {'x': px, 'y': py, 'w': p.size[0], 'h': p.size[1]}}
    sheet.save(out)
    with open(out.rsplit('.', 1)[0] + '.json', 'w') as f:
        json.dump({'frames': frames, 'meta': {'image': out, 'size': {'w': width, 'h': y + row}}}, f)


if __name__ == '__main__':
    main()
