"""A maximal grid sheet, valid for all three grid programs: 32767 kept lines of
about 510 bytes, of which each program reads its first four or six."""

PROGRAM = ["grid3x8conv", "mixedgridconv", "grid4x8conv"]

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "grid3x8conv": "230ad187cfb9522448c16348fcdbca39263a5e4efdb86f1b96a092202408a339",
    "mixedgridconv": "111bff7cfebb6e69f05358e18edbb4f58b2ad38c2e902982d9258a76b6f4be91",
    "grid4x8conv": "8e378afed47fa60d5d40686ab2f32046a8ee30223965f61b8b667ccf1e68fd60",
}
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
