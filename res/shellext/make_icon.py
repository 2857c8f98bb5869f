#!/usr/bin/env python3
"""Writes kvnshell.ico: the file-manager entry's menu picture, 48, 32, 24 and 16 pixels square,
each at 8 and at 32 bits per pixel. Run it again only to change the picture."""
import struct
import sys

SIZES = (48, 32, 24, 16)
BLUE = (0x2F, 0x6F, 0xC8)
WHITE = (0xFF, 0xFF, 0xFF)


def pixel(x, y, n):
    """RGBA of the picture at (x, y), top-down: a rounded blue tile with a white 'K'."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    r = 0.18
    cx, cy = min(max(u, r), 1 - r), min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    stroke = 0.13
    stem = 0.27 <= u <= 0.27 + stroke and 0.2 <= v <= 0.8
    # The two arms of the K: distance to the lines from the stem's middle to the corners.
    arm = False
    for (x1, y1) in ((0.76, 0.2), (0.76, 0.8)):
        x0, y0 = 0.36, 0.5
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        if (u - px) ** 2 + (v - py) ** 2 <= (stroke / 2) ** 2:
            arm = True
    return WHITE + (255,) if stem or arm else BLUE + (255,)


def image(n, bits):
    rows = [[pixel(x, y, n) for x in range(n)] for y in range(n)]
    palette = [(0, 0, 0), BLUE, WHITE] + [(0, 0, 0)] * 253
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, bits, 0, 0, 0, 0, 256 if bits == 8 else 0, 0)
    body = b''
    if bits == 8:
        body += b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    for row in reversed(rows):
        if bits == 32:
            body += b''.join(struct.pack('<BBBB', b, g, r, a) for (r, g, b, a) in row)
        else:
            line = bytes(0 if a == 0 else (2 if (r, g, b) == WHITE else 1) for (r, g, b, a) in row)
            body += line + b'\0' * ((4 - len(line) % 4) % 4)
    mask_stride = ((n + 31) // 32) * 4
    for row in reversed(rows):
        bitsrow = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bitsrow[x // 8] |= 0x80 >> (x % 8)
        body += bytes(bitsrow)
    return header + body


def main(path):
    images = [(n, bits, image(n, bits)) for n in SIZES for bits in (8, 32)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, bits, data in images:
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, _, data in images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'kvnshell.ico')
