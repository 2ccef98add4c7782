"""Whether a shot's pixels equal a region of a reference grab of the screen.

  same_pixels.py SHOT REFERENCE LEFT TOP [SKIP_LEFT SKIP_TOP SKIP_WIDTH SKIP_HEIGHT]

The shot must be as large as the region of REFERENCE at LEFT, TOP that it
covers; the pixels must be equal but within the optional SKIP rectangle (in
the reference's coordinates). Prints the first difference and exits 1.
"""
import sys

from PIL import Image


def main(argv):
    shot = Image.open(argv[1]).convert("RGB")
    reference = Image.open(argv[2]).convert("RGB")
    left, top = int(argv[3]), int(argv[4])
    skip = tuple(int(v) for v in argv[5:9]) if len(argv) >= 9 else (0, 0, 0, 0)
    width, height = shot.size
    if left + width > reference.width or top + height > reference.height:
        print(f"shot {width}x{height} at {left},{top} leaves the reference {reference.size}")
        return 1
    region = reference.crop((left, top, left + width, top + height))
    got, want = shot.load(), region.load()
    for y in range(height):
        for x in range(width):
            rx, ry = x + left, y + top
            if skip[0] <= rx < skip[0] + skip[2] and skip[1] <= ry < skip[1] + skip[3]:
                continue
            if got[x, y] != want[x, y]:
                print(f"pixel {rx},{ry}: shot {got[x, y]}, screen {want[x, y]}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
