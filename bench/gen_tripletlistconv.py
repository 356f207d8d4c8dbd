"""A maximal triplet list sheet: 32767 kept lines of about 510 bytes."""

PROGRAM = "tripletlistconv"

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "tripletlistconv": "2e591a09785470b8e1f6a55a28dcd23f398efb2534286ad091e7e24f7948a21b",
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
