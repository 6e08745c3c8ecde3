#!/usr/bin/env python3
"""Draws the Vireon icon: a pixel-font "V" inside a dotted red selection, on a 16 x 16 grid.

Run it from this folder to rewrite vireon-48.png and vireon-256.png.
"""
import struct
import zlib

V_GLYPH = [
    "#.....#",
    "#.....#",
    ".#...#.",
    ".#...#.",
    "..#.#..",
    "..#.#..",
    "...#...",
]
SQUARE = (35, 49, 63, 255)
RED = (230, 40, 40, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def cell(row, column):
    # A dark square of cells 1..14 with cut corners, a dotted red selection along
    # rows/columns 2 and 13, and the glyph centred in it.
    if not (1 <= row <= 14 and 1 <= column <= 14) or (row in (1, 14) and column in (1, 14)):
        return CLEAR
    on_edge = row in (2, 13) and 2 <= column <= 13 or column in (2, 13) and 2 <= row <= 13
    if on_edge and (row + column) % 2 == 0:
        return RED
    glyph_row, glyph_column = row - 4, column - 4
    if 0 <= glyph_row < 7 and 0 <= glyph_column < 7 and V_GLYPH[glyph_row][glyph_column] == "#":
        return WHITE
    return SQUARE


def write_png(path, size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(cell(y * 16 // size, x * 16 // size))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png("vireon-48.png", 48)
    write_png("vireon-256.png", 256)
