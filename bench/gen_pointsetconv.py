"""A large point set sheet: 160 points, 16000 entries and 16000 rows of 160 cells.

Every row holds one cell per point and must fit in one 511-byte line piece, so the
point count is what fits in a row (160 cells of at most three bytes); the entries and
rows fill the sheet up to 32328 of the 32767 kept lines it may hold.
"""

from shapes import signed

PROGRAM = "pointsetconv"

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "pointsetconv": "38a9381afa55a9b893e23076bc86eda88d0de2fe188077ac6b2b52246e7e112b",
}

# SHA-256 of each program's output on the sheet of other shapes (generate_other).
CHECKSUMS_OTHER = {
    "pointsetconv": "ba9ae6c45e16c34d1b66b5b0ce5a3b066ff1df6f767dd5abf047d14b12fb9a31",
}
POINTS = 160
GROUP_ENTRIES = 4000  # per group; the rows are as many as all entries together


def real(k, scale):
    return f"{(k * 7919 % 200001 - 100000) / scale:.4f}"


def generate(path):
    lines = ["# large point set\n", "title,Large point set\n", f"count,{POINTS}\n"]
    for k in range(POINTS):
        lines.append(f"p{k},{real(k, 997)},{real(k + 1, 13)},{real(k + 2, 3)}e1,Label{k}\n")
    for k in range(POINTS):
        lines.append(f"m{k},{real(k, 1000)},{real(k + 3, 10000)},{real(k + 5, 100)}\n")
    lines.append("First text/with/three lines\n")
    lines.append("Second text,\n")
    body = "/".join(f"part{i}" for i in range(20))
    for group in range(4):
        lines.append(f"{GROUP_ENTRIES},{group * 11}\n")
        for k in range(GROUP_ENTRIES):
            lines.append(f"entry{group}-{k},text{k},{k - 2000},{body}/{k}\n")
    for row in range(4 * GROUP_ENTRIES):
        cells = ",".join(str((row * 31 + cell * 17) % 100) for cell in range(POINTS))
        lines.append(f"row{row % 10},{cells}\n")
    with open(path, "w", encoding="ascii", newline="\n") as sheet:
        sheet.writelines(lines)


OTHER_POINTS = 80  # cells of up to six bytes and their commas fit a 511-byte piece


def generate_other(path):
    """The same kind of sheet with other shapes: table cells and entry numbers of one to
    five digits with signs, reals with and without exponents, texts mostly without "/"."""
    lines = ["# point set of other shapes\n", "title,Other point set\n", f"count,{OTHER_POINTS}\n"]
    for k in range(OTHER_POINTS):
        lines.append(f"p{k},{signed(k)}.5,{real(k + 7, 3)},{signed(k + 2)}e-2,Label {k}\n")
    for k in range(OTHER_POINTS):
        lines.append(f"m{k},{signed(k + 3)},{real(k, 7)},0.{k % 10}\n")
    lines.append("First text without slashes\n")
    lines.append("Second/text,\n")
    for group in range(4):
        lines.append(f"{GROUP_ENTRIES},{signed(group)}\n")
        for k in range(GROUP_ENTRIES):
            body = (f"body {k} " if k % 4 else f"part/{k}//end ") + "w" * (k % 100 + 150)
            lines.append(f"e{group}-{k},text {k},{signed(k)},{body}\n")
    for row in range(4 * GROUP_ENTRIES):
        cells = ",".join(signed(row * 31 + cell * 17) for cell in range(OTHER_POINTS))
        lines.append(f"row{row % 10},{cells}\n")
    assert max(len(line) for line in lines) < 511
    with open(path, "w", encoding="ascii", newline="\n") as sheet:
        sheet.writelines(lines)
