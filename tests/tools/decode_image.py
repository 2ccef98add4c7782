#!/usr/bin/python3
"""Decode images with Pillow (an oracle that did not write them).

Usage: decode_image.py IMAGE OUT
    Writes to OUT one text line "FORMAT MODE WIDTH HEIGHT" followed by the
    pixels as raw RGB bytes, rows top first. Exits 1 when Pillow cannot read
    the image.
Usage: decode_image.py --serve
    Decodes one image after another for a test process, so that a test with
    many cases pays for starting Python and Pillow once. Each request on
    stdin is the path's length in bytes as a decimal line, then the path.
    Each answer on stdout is either "OK FORMAT MODE WIDTH HEIGHT" and a line
    end, followed by the raw RGB bytes, or "ERR message" and a line end.
    Ends at the end of stdin.
"""
import os
import sys

from PIL import Image


def decode(path):
    """(format, mode, RGB image); raises on any decoder complaint."""
    with Image.open(path) as image:
        image.load()
        return image.format, image.mode, image.convert("RGB")


def serve() -> int:
    requests, answers = sys.stdin.buffer, sys.stdout.buffer
    while True:
        line = requests.readline()
        if not line:
            return 0
        path = os.fsdecode(requests.read(int(line)))
        try:
            fmt, mode, rgb = decode(path)
        except Exception as error:  # any decoder complaint means the file is bad
            print(f"pillow: {path}: {error}", file=sys.stderr)
            answers.write(b"ERR " + str(error).replace("\n", " ").encode() + b"\n")
        else:
            answers.write(f"OK {fmt} {mode} {rgb.width} {rgb.height}\n".encode())
            answers.write(rgb.tobytes())
        answers.flush()


def main() -> int:
    if sys.argv[1:] == ["--serve"]:
        return serve()
    try:
        fmt, mode, rgb = decode(sys.argv[1])
    except Exception as error:  # any decoder complaint means the file is bad
        print(f"pillow: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as out:
        out.write(f"{fmt} {mode} {rgb.width} {rgb.height}\n".encode())
        out.write(rgb.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
