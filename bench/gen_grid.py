"""A maximal grid sheet, valid for all three grid programs: 32767 kept lines of
about 510 bytes, of which each program reads its first four or six."""

from shapes import signed

PROGRAM = ["grid3x8conv", "mixedgridconv", "grid4x8conv"]

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "grid3x8conv": "230ad187cfb9522448c16348fcdbca39263a5e4efdb86f1b96a092202408a339",
    "mixedgridconv": "111bff7cfebb6e69f05358e18edbb4f58b2ad38c2e902982d9258a76b6f4be91",
    "grid4x8conv": "8e378afed47fa60d5d40686ab2f32046a8ee30223965f61b8b667ccf1e68fd60",
}

# SHA-256 of each program's output on the sheet of other shapes (generate_other).
CHECKSUMS_OTHER = {
    "grid3x8conv": "ffaa845c412bc10c703de6f5b8113a220dcf2eab2f9794995118c20adf00ed16",
    "mixedgridconv": "fd49931dec96d46a5d76b3dd2b83e98f7bf46e534955886566f87ba3461cf61d",
    "grid4x8conv": "d69d95daba9019957b0d032b4bba23879c31c4458e3e327e6c8a8952b1dd627f",
}
LINE = 509  # bytes before the line break


def padded(text):
    return (text + "," + "x" * (LINE - len(text) - 1) + "\n").encode()


def generate(path):
    lines = [padded("name,Stage/One")]
    lines += [padded(f"r{k}," + ",".join(str(k * 10 + v) for v in range(1, 10))) for k in range(1, 6)]
    while len(lines) < 32767:
        lines.append(padded(f"unused,{len(lines)}"))
    assert max(len(line) for line in lines) < 511
    with open(path, "wb") as sheet:
        sheet.writelines(lines)


def generate_other(path):
    """The same size, other shapes: a caption without "/", rows and filler lines of
    signed integers of one to five digits."""
    lines = [padded("name,Plain caption")]
    lines += [padded(f"r{k}," + ",".join(signed(k * 10 + v) for v in range(1, 10))) for k in range(1, 6)]
    while len(lines) < 32767:
        k = len(lines)
        text = ",".join(signed(k + i) for i in range(60))[: LINE - 20]
        lines.append((text + "," + "y" * (LINE - len(text) - 1) + "\n").encode())
    assert max(len(line) for line in lines) < 511
    with open(path, "wb") as sheet:
        sheet.writelines(lines)
