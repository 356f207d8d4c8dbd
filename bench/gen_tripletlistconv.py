"""A maximal triplet list sheet: 32767 kept lines of about 510 bytes."""

from shapes import signed

PROGRAM = "tripletlistconv"

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "tripletlistconv": "2e591a09785470b8e1f6a55a28dcd23f398efb2534286ad091e7e24f7948a21b",
}

# SHA-256 of each program's output on the sheet of other shapes (generate_other).
CHECKSUMS_OTHER = {
    "tripletlistconv": "05072319763bdf5290ac63c02a598f1e521a3f7a1cec0ebb28555653f35d3f91",
}
LINE = 509  # bytes before the line break


def padded(text):
    text += ",7" * ((LINE - len(text)) // 2)
    return (text + "x" * (LINE - len(text)) + "\n").encode()


def generate(path):
    lead, tail = 16000, 16000
    values = 100
    lines = [padded(f"lead,{lead}")]
    lines += [padded(f"{i},{-i},{i * 7}") for i in range(lead)]
    lines.append(padded(f"values,{values}"))
    lines.append(padded("list," + ",".join(str(i) for i in range(values))))
    lines.append(padded(f"tail,{tail}"))
    lines += [padded(f"{i},{i + 1},{i + 2}") for i in range(tail)]
    lines.append(padded("100,-1"))
    while len(lines) < 32767:
        lines.append(padded("trailing,ignored"))
    with open(path, "wb") as sheet:
        sheet.writelines(lines)


def generate_other(path):
    """The same size, other shapes: triples, values and filler of signed integers of
    one to five digits."""
    def filled(text, k):
        while len(text) < LINE - 8:
            text += "," + signed(k)
            k += 1
        return (text + "," + "z" * (LINE - len(text) - 1) + "\n").encode()

    lead, tail = 16000, 16000
    values = 80
    lines = [filled(f"lead,{lead}", 0)]
    lines += [filled(f"{signed(i)},{signed(i + 1)},{signed(i + 2)}", i) for i in range(lead)]
    lines.append(filled(f"values,{values}", 1))
    lines.append(filled("list," + ",".join(signed(i) for i in range(values)), 2))
    lines.append(filled(f"tail,{tail}", 3))
    lines += [filled(f"{signed(i + 5)},{signed(i + 6)},{signed(i + 7)}", i) for i in range(tail)]
    lines.append(filled("100,-1", 4))
    while len(lines) < 32767:
        lines.append(filled("trailing,ignored", len(lines)))
    assert max(len(line) for line in lines) < 511
    with open(path, "wb") as sheet:
        sheet.writelines(lines)
