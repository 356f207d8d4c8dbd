"""A maximal grid sheet, valid for all three grid programs: 32767 kept lines of
about 510 bytes, of which each program reads its first four or six."""

PROGRAM = ["grid3x8conv", "mixedgridconv", "grid4x8conv"]
LINE = 509  # bytes before the line break


def padded(text):
    return (text + "," + "x" * (LINE - len(text) - 1) + "\n").encode()


def generate(path):
    lines = [padded("name,Stage/One")]
    lines += [padded(f"r{k}," + ",".join(str(k * 10 + v) for v in range(1, 10))) for k in range(1, 6)]
    while len(lines) < 32767:
        lines.append(padded(f"unused,{len(lines)}"))
    with open(path, "wb") as sheet:
        sheet.writelines(lines)
