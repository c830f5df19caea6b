#!/usr/bin/env python3
"""Writes the fuzzers' starting corpus: small BMP and PNG files of every kind the readers take
and a few catalogues. Run once to (re)make corpus/bmp, corpus/png and corpus/catalogue; inputs
found by fuzzing are added beside them by hand."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bits, rows, palette=b"", compression=0, header=40, masks=b""):
    """Bottom-up unless height < 0; `rows` are the pixel bytes as stored."""
    info_size = header
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, abs(height), 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression,
                           len(rows), 2835, 2835, len(palette) // 4, 0)
        info += masks + bytes(max(0, info_size - 40 - len(masks)))
    offset = 14 + len(info) + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return file_header + info + palette + rows


def padded(row):
    return row + bytes(-len(row) % 4)


def grey_palette(n, entry=4):
    return b"".join(bytes([i * 255 // max(1, n - 1)] * 3 + [0] * (entry - 3)) for i in range(n))


def bmp_seeds():
    w, h = 5, 3
    yield "bits1", bmp(w, h, 1, b"".join(padded(bytes([0b10101000])) for _ in range(h)), grey_palette(2))
    yield "bits4", bmp(w, h, 4, b"".join(padded(bytes([0x01, 0x23, 0x40])) for _ in range(h)), grey_palette(16))
    yield "bits8", bmp(w, h, 8, b"".join(padded(bytes(range(y, y + w))) for y in range(h)), grey_palette(256))
    yield "bits8_top_down", bmp(w, -h, 8, b"".join(padded(bytes(range(w))) for _ in range(h)), grey_palette(8))
    yield "rle8", bmp(w, h, 8, bytes([5, 1, 0, 0, 2, 2, 3, 3, 0, 0, 0, 2, 1, 1, 0, 1]), grey_palette(4), compression=1)
    yield "rle4", bmp(w, h, 4, bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 3, 0x11, 0, 1]), grey_palette(16), compression=2)
    yield "bits16", bmp(w, h, 16, b"".join(padded(struct.pack("<5H", *(i * 0x1999 for i in range(5)))) for _ in range(h)))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    yield "bits16_565", bmp(w, h, 16, b"".join(padded(struct.pack("<5H", *(i * 0x3333 for i in range(5)))) for _ in range(h)),
                             compression=3, header=56, masks=masks565 + struct.pack("<I", 0))
    yield "bits24", bmp(w, h, 24, b"".join(padded(bytes((x * 50 + y * 7 + c) % 256 for x in range(w) for c in range(3)))
                                          for y in range(h)))
    yield "bits32", bmp(w, h, 32, bytes((i * 13) % 256 for i in range(w * h * 4)))
    argb = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    yield "bits32_v5_alpha", bmp(w, h, 32, bytes((i * 29) % 256 for i in range(w * h * 4)),
                                  compression=3, header=124, masks=argb)
    yield "os2_bits8", bmp(w, h, 8, b"".join(padded(bytes(range(w))) for _ in range(h)),
                           b"".join(bytes([i, i, i]) for i in range(8)), header=12)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour_type, rows, extra=b"", interlaced=False):
    """`rows` are the filtered scanlines as stored, each with its filter byte."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def png_seeds():
    w, h = 5, 3
    rgba = b"".join(bytes([1]) + bytes((x * 60 + y * 9 + c * 70) % 256 for x in range(w) for c in range(4))
                    for y in range(h))
    yield "rgba8_sub", png(w, h, 8, 6, rgba)
    yield "grey1", png(w, h, 1, 0, b"".join(bytes([0, 0b10110000]) for _ in range(h)))
    yield "rgb16", png(w, h, 16, 2, b"".join(bytes([0]) + bytes((x * 31 + c) % 256 for x in range(w * 6) for c in [0])
                                              for _ in range(h)))
    palette = chunk(b"PLTE", bytes(range(12))) + chunk(b"tRNS", bytes([0, 255]))
    yield "palette2_trns", png(w, h, 2, 3, b"".join(bytes([0, 0b00011011, 0b01000000]) for _ in range(h)), palette)
    # The Adam7 passes of a 3 x 3 picture of grey with alpha, as (rows, pixels a row).
    passes = [(1, 1), (0, 0), (0, 0), (1, 1), (1, 2), (2, 1), (1, 3)]
    interlaced = b"".join(bytes([0]) + bytes((n * 40 + i) % 256 for i in range(pixels * 2))
                          for n, (lines, pixels) in enumerate(passes) for _ in range(lines))
    yield "grey_alpha_interlaced", png(3, 3, 8, 4, interlaced, interlaced=True)
    yield from every_png_kind()


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
# Adam7: first column and row, and steps between them, of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def scanlines(width, height, bits, seed):
    """Rows of varied bytes, each behind one of the five filters."""
    size = (width * bits + 7) // 8
    return b"".join(bytes([y % 5]) + bytes((x * 37 + y * 11 + seed) % 256 for x in range(size))
                    for y in range(height))


def every_png_kind():
    """Every colour type at every bit depth, plain and interlaced, with transparency where it
    can have its own chunk."""
    for colour_type, depths in DEPTHS.items():
        for depth in depths:
            bits = CHANNELS[colour_type] * depth
            extra = b""
            if colour_type == 3:
                entries = 1 << depth
                extra = chunk(b"PLTE", bytes((i * 7 + c * 50) % 256 for i in range(entries) for c in range(3)))
                extra += chunk(b"tRNS", bytes(range(0, 256, 256 // entries))[:entries])
            elif colour_type in (0, 2):
                extra = chunk(b"tRNS", bytes([0, 1] * CHANNELS[colour_type]))
            name = f"type{colour_type}_depth{depth}"
            yield name, png(5, 3, depth, colour_type, scanlines(5, 3, bits, depth), extra)
            w = h = 9  # every pass has pixels
            passes = b"".join(scanlines(-(-(w - x0) // dx), -(-(h - y0) // dy), bits, n)
                              for n, (x0, y0, dx, dy) in enumerate(ADAM7))
            yield name + "_interlaced", png(w, h, depth, colour_type, passes, extra, interlaced=True)


def text(s):
    codes = s.encode("cp932")
    out, i = [], 0
    while i < len(codes):
        if codes[i] >= 0x80 and codes[i] not in range(0xA1, 0xE0):
            out.append(struct.unpack("<h", bytes([codes[i + 1], codes[i]]))[0])
            i += 2
        else:
            out.append(codes[i])
            i += 1
    return struct.pack("<h", len(out)) + b"".join(struct.pack("<i", c) for c in out)


def catalogue(records, width=64):
    head = struct.pack("<iiihiihhi", width, 0x808080, 0, 0, 80, 80, 0, 1, len(records))
    body = b"".join(text(path) + text(name) + struct.pack("<iiii", *rect) for path, name, rect in records)
    return head + body + struct.pack("<hii", 1, 0xFFFFFF, 0x0000FF)


def catalogue_seeds():
    yield "empty", catalogue([], width=0)
    yield "one", catalogue([("/home/a/walk.bmp", "walk", (0, 0, 16, 24))])
    yield "japanese", catalogue([("C:\\素材\\歩き1.bmp", "歩きｱﾆﾒ1", (0, 0, 32, 32)),
                                 ("C:\\素材\\歩き2.bmp", "歩き2", (32, 0, 32, 32))])


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
    write(os.path.join(root, "bmp"), bmp_seeds())
    write(os.path.join(root, "png"), png_seeds())
    write(os.path.join(root, "catalogue"), catalogue_seeds())
