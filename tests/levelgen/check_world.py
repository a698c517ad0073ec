#!/usr/bin/env python3
"""Checks a world that the level generator wrote, independently of the game's own code.

    check_world.py <world folder> [--tile LEVEL X Y TILE]...

- "bigmap.txt" lists the grid row by row (quoted names separated by ",", lines ending in CR LF);
  its names are exactly the level files of the folder that follow the grid's naming.
- Every level file is a binary level whose board decodes to 4096 tiles.
- Every neighbour in the grid has its edge link, the links come in pairs, and every link leads to a
  level that exists.
- Each --tile names a level file, a place on its board and the tile expected there.

Exit status 0 when every check passes; otherwise each failure is printed and the status is 1.
"""
import os
import re
import sys

MAGIC = b"OR-V1.03"
BOARD = 64


def decode_board(data, pos, bits):
    """The board bit stream: n-bit codes, least significant bit first. A code with its top bit set is
    a command: its low byte is a count, bit 8 asks for pairs; the next code (or two, for pairs) is
    repeated that often. Returns the tiles and the position after the last byte used, or None when
    the stream ends before 4096 tiles."""
    mask = (1 << bits) - 1
    command_bit = 1 << (bits - 1)
    buffer = have = 0
    count, pair, pending, first = 1, False, False, 0
    tiles = []
    while len(tiles) < BOARD * BOARD:
        while have < bits:
            if pos >= len(data):
                return None, pos
            buffer |= data[pos] << have
            pos += 1
            have += 8
        code = buffer & mask
        buffer >>= bits
        have -= bits
        if code & command_bit:
            count = code & 0xFF
            if code & 0x100:
                pair = True
        elif count == 1:
            tiles.append(code)
        elif not pair:
            tiles.extend([code] * count)
            count = 1
        elif not pending:
            first, pending = code, True
        else:
            tiles.extend([first, code] * count)
            pending, pair, count = False, False, 1
    return tiles[: BOARD * BOARD], pos


def read_level(path):
    """(tiles, links) of a binary level; links are the words of each link line."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != MAGIC:
        raise ValueError("magic %r" % data[:8])
    tiles, pos = decode_board(data, 8, 13)
    if tiles is None:
        raise ValueError("the board ends early")
    links = []
    while pos < len(data):
        end = data.find(b"\n", pos)
        end = len(data) if end < 0 else end
        line = data[pos:end].decode("latin-1")
        pos = end + 1
        if line in ("", "#"):
            break
        links.append(line.split())
    return tiles, links


def read_grid(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    problems = []
    if text and not text.endswith("\r\n"):
        problems.append("bigmap.txt: the last line does not end with CR LF")
    rows = []
    for line in text.split("\r\n"):
        if line == "":
            break
        if "\n" in line or "\r" in line:
            problems.append("bigmap.txt: a line does not end with CR LF")
        names = line.split(",")
        if not all(len(n) >= 2 and n[0] == '"' and n[-1] == '"' for n in names):
            problems.append("bigmap.txt: not every name is quoted: %r" % line)
        rows.append([n.strip('"') for n in names])
    return rows, problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    folder = argv[1]
    expected = []
    rest = argv[2:]
    while rest:
        if rest[0] != "--tile" or len(rest) < 5:
            print("unknown arguments: %s" % " ".join(rest))
            return 2
        expected.append((rest[1], int(rest[2]), int(rest[3]), int(rest[4])))
        rest = rest[5:]

    problems = []
    rows, grid_problems = read_grid(os.path.join(folder, "bigmap.txt"))
    problems += grid_problems
    if not rows:
        problems.append("bigmap.txt has no rows")
        rows = [[]]
    columns = len(rows[0])
    if any(len(r) != columns for r in rows):
        problems.append("bigmap.txt: rows of different lengths")
    # The grid's naming: prefix, the column's letter, "-", the row (two digits past 9 rows).
    m = re.match(r"^(.*)a-0?1\.orlum$", rows[0][0]) if rows[0] else None
    prefix = m.group(1) if m else None
    if prefix is None:
        problems.append("bigmap.txt: the first level is not named <prefix>a-1.orlum")
        prefix = ""
    for r, row in enumerate(rows):
        for c, name in enumerate(row):
            number = ("%02d" if len(rows) > 9 else "%d") % (r + 1)
            want = "%s%s-%s.orlum" % (prefix, chr(ord("a") + c), number)
            if name != want:
                problems.append("bigmap.txt: row %d column %d is %s, not %s" % (r + 1, c + 1, name, want))
    pattern = re.compile("^" + re.escape(prefix) + r"[a-z]-\d+\.orlum$")
    files = {f for f in os.listdir(folder) if pattern.match(f)}
    listed = {n for row in rows for n in row}
    if files != listed:
        problems.append("level files and bigmap.txt differ: only files %s, only listed %s"
                        % (sorted(files - listed), sorted(listed - files)))

    levels = {}
    for name in sorted(listed & files):
        try:
            levels[name] = read_level(os.path.join(folder, name))
        except (OSError, ValueError) as e:
            problems.append("%s: %s" % (name, e))

    # Edge links: left, right, up and down neighbours, each a pair.
    edge = {
        (-1, 0): ["0", "0", "1", "64", "61", "playery"],
        (1, 0): ["63", "0", "1", "64", "0", "playery"],
        (0, -1): ["0", "0", "64", "1", "playerx", "61"],
        (0, 1): ["0", "63", "64", "1", "playerx", "0"],
    }
    for r, row in enumerate(rows):
        for c, name in enumerate(row):
            if name not in levels:
                continue
            links = levels[name][1]
            for target in {l[0] for l in links}:
                if target not in files:
                    problems.append("%s links to %s, which does not exist" % (name, target))
            for (dc, dr), fields in edge.items():
                tc, tr = c + dc, r + dr
                if not (0 <= tr < len(rows) and 0 <= tc < len(rows[tr])):
                    continue
                other = rows[tr][tc]
                if [other] + fields not in links:
                    problems.append("%s has no link to its neighbour %s" % (name, other))
                back = edge[(-dc, -dr)]
                if other in levels and [name] + back not in levels[other][1]:
                    problems.append("the link from %s to %s has no way back" % (name, other))

    for name, x, y, tile in expected:
        if name not in levels:
            problems.append("--tile: no level %s" % name)
            continue
        got = levels[name][0][x + y * BOARD]
        if got != tile:
            problems.append("%s (%d, %d) is tile %d, not %d" % (name, x, y, got, tile))

    for p in problems:
        print(p)
    print("%s: %d levels in %d x %d, %d problem(s)" % (folder, len(levels), columns, len(rows), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
