"""A maximal picture item sheet: 32762 items with texts of about 480 bytes, then the
flag line and the note, 32767 kept lines in all."""

PROGRAM = "pictureitemconv"

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "pictureitemconv": "9f27539b06deb225b7d19fbcce61233e847e6c4af7c9913a02913811953c6eef",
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
