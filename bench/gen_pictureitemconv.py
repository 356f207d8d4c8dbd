"""A maximal picture item sheet: 32762 items with texts of about 480 bytes, then the
flag line and the note, 32767 kept lines in all."""

from shapes import signed

PROGRAM = "pictureitemconv"

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "pictureitemconv": "9f27539b06deb225b7d19fbcce61233e847e6c4af7c9913a02913811953c6eef",
}

# SHA-256 of each program's output on the sheet of other shapes (generate_other).
CHECKSUMS_OTHER = {
    "pictureitemconv": "876ee53590ff2883075e84a2f879555f9c7b72f84d5e26660760f0ae17cc4072",
}


def generate(path):
    items = 32762
    lines = [b"head,Cat\n", b"file,img01\n", f"count,{items}\n".encode()]
    text = "\x82\xa0".encode("latin-1") * 200 + b"item" + b"x" * 70
    for k in range(items):
        lines.append(f"{k},{-k}".encode() + b"," + text + b"\n")
    lines += ["note,\u3042\u308a\n".encode("cp932"), b"A/B/" + b"n" * 400 + b"\n"]
    with open(path, "wb") as sheet:
        sheet.writelines(lines)


def generate_other(path):
    """The same size, other shapes: signed numbers of one to five digits and texts of
    many lengths, some with "/" runs and line breaks kept."""
    items = 32762
    lines = [b"head,Other/caption\n", b"file,picture_b\n", f"count,{items}\n".encode()]
    for k in range(items):
        text = "\x82\xa0".encode("latin-1") * (k % 40 + 205) + (b"/a//b" if k % 3 == 0 else b"plain")
        lines.append(f"{signed(k)},{signed(k + 1)}".encode() + b"," + text + b"\n")
        assert len(lines[-1]) < 511, len(lines[-1])
    lines += ["note,\u3042\u308a\n".encode("cp932"), b"note without slashes " + b"m" * 300 + b"\n"]
    with open(path, "wb") as sheet:
        sheet.writelines(lines)
