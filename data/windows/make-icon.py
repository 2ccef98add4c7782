#!/usr/bin/python3
"""Builds a Windows icon file from the program's PNG pictures.

Usage: make-icon.py OUTPUT.ico PICTURE-16.png PICTURE-32.png PICTURE-48.png

Every size goes in three times, at 4, 8 and 32 bits per pixel, as classic
device-independent bitmaps with their transparency mask, so that every
Windows version and display depth finds an entry drawn for it.
"""
import struct
import sys

from PIL import Image


def rows_bottom_up(data_rows):
    return b"".join(reversed(data_rows))


def pad(row):
    return row + b"\0" * (-len(row) % 4)


def mask_rows(image):
    """The AND mask: 1 where the picture lets the screen show through."""
    alpha = image.getchannel("A")
    width, height = image.size
    rows = []
    for y in range(height):
        bits = bytearray((width + 7) // 8)
        for x in range(width):
            if alpha.getpixel((x, y)) < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(pad(bytes(bits)))
    return rows


def entry(image, bits):
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, 0, 0, 0, 0, 0)
    if bits == 32:
        colours = b""
        rows = []
        for y in range(height):
            row = b""
            for x in range(width):
                red, green, blue, alpha = image.getpixel((x, y))
                row += struct.pack("BBBB", blue, green, red, alpha)
            rows.append(pad(row))
    else:
        count = 1 << bits
        # Colours from the opaque pixels; the mask hides the others.
        flat = Image.new("RGB", image.size, (0, 0, 0))
        flat.paste(image.convert("RGB"), mask=image.getchannel("A"))
        indexed = flat.quantize(colors=count, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        palette = indexed.getpalette()[: 3 * count]
        palette += [0] * (3 * count - len(palette))
        colours = b"".join(struct.pack("BBBB", palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0)
                           for i in range(count))
        rows = []
        for y in range(height):
            values = [indexed.getpixel((x, y)) for x in range(width)]
            if bits == 8:
                rows.append(pad(bytes(values)))
            else:
                values += [0] * (len(values) % 2)
                rows.append(pad(bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2))))
    return header + colours + rows_bottom_up(rows) + rows_bottom_up(mask_rows(image))


def main():
    output, pictures = sys.argv[1], sys.argv[2:]
    images = [Image.open(path).convert("RGBA") for path in pictures]
    entries = []
    for bits in (4, 8, 32):
        for image in images:
            entries.append((image.size, bits, entry(image, bits)))
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    data = b""
    for (width, height), bits, body in entries:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 16 if bits == 4 else 0, 0, 1,
                                 bits, len(body), offset + len(data))
        data += body
    with open(output, "wb") as out:
        out.write(directory + data)


if __name__ == "__main__":
    main()
