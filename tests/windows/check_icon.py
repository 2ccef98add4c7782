#!/usr/bin/python3
"""Checks icon files against the PNG pictures they were made from.

Usage: check_icon.py ICON.ico PICTURE-STEM [ICON.ico PICTURE-STEM ...]

Each icon must hold 16, 32 and 48 pixels square at 4, 8 and 32 bits per
pixel. Read with a parser of its own: the 32-bit entries show the PNG's
pixels exactly (colour wherever the PNG is not fully transparent), and
every entry's mask lets the screen through exactly where the PNG is less
than half opaque.
"""
import struct
import sys

from PIL import Image


def entries(path):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind) == (0, 1), "%s: not an icon file" % path
    for i in range(count):
        width, height, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        yield width or 256, height or 256, bits, data[offset:offset + size]


def pixel_rows(width, height, bits, body):
    header_size, w, h2, _, header_bits = struct.unpack_from("<IiiHH", body, 0)
    assert (w, h2, header_bits) == (width, 2 * height, bits), "header disagrees with directory"
    table = body[header_size:header_size + 4 * (1 << bits)] if bits <= 8 else b""
    stride = (width * bits + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    start = header_size + len(table)
    colours = body[start:start + stride * height]
    mask = body[start + stride * height:start + stride * height + mask_stride * height]
    assert len(mask) == mask_stride * height, "mask cut short"
    for y in range(height):
        row = colours[(height - 1 - y) * stride:(height - y) * stride]
        mask_row = mask[(height - 1 - y) * mask_stride:(height - y) * mask_stride]
        out = []
        for x in range(width):
            clear = bool(mask_row[x // 8] & (0x80 >> (x % 8)))
            if bits == 32:
                b, g, r, a = row[4 * x:4 * x + 4]
            else:
                index = row[x] if bits == 8 else (row[x // 2] >> (4 if x % 2 == 0 else 0)) & 15
                b, g, r = table[4 * index:4 * index + 3]
                a = None
            out.append(((r, g, b, a), clear))
        yield out


def check(icon, stem):
    found = set()
    for width, height, bits, body in entries(icon):
        found.add((width, bits))
        picture = Image.open("%s-%d.png" % (stem, width)).convert("RGBA")
        assert picture.size == (width, height)
        for y, row in enumerate(pixel_rows(width, height, bits, body)):
            for x, ((r, g, b, a), clear) in enumerate(row):
                want = picture.getpixel((x, y))
                where = "%s %dx%d at %d bits, pixel %d,%d" % (icon, width, height, bits, x, y)
                assert clear == (want[3] < 128), where + ": mask"
                if bits == 32 and want[3] > 0:
                    assert (r, g, b, a) == want, where + ": %s, expected %s" % ((r, g, b, a), want)
    wanted = {(size, bits) for size in (16, 32, 48) for bits in (4, 8, 32)}
    assert found == wanted, "%s holds %s" % (icon, sorted(found))


def main():
    arguments = sys.argv[1:]
    for icon, stem in zip(arguments[::2], arguments[1::2]):
        check(icon, stem)


if __name__ == "__main__":
    main()
