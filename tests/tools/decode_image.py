#!/usr/bin/python3
"""Decode an image with Pillow (an oracle that did not write it).

Usage: decode_image.py IMAGE OUT
Writes to OUT one text line "FORMAT MODE WIDTH HEIGHT" followed by the pixels
as raw RGB bytes, rows top first. Exits 1 when Pillow cannot read the image.
"""
import sys

from PIL import Image


def main() -> int:
    try:
        with Image.open(sys.argv[1]) as image:
            image.load()
            fmt, mode = image.format, image.mode
            rgb = image.convert("RGB")
    except Exception as error:  # any decoder complaint means the file is bad
        print(f"pillow: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as out:
        out.write(f"{fmt} {mode} {rgb.width} {rgb.height}\n".encode())
        out.write(rgb.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
