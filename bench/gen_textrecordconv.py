"""A maximal text record sheet: a header line and 32766 record lines.

Every line stays under 511 bytes, so each is one stored line. Texts mix Shift-JIS
and ASCII and carry "/" runs, so every record goes through the join; every 64th
record has a Text2 line over 34 bytes, so checkedtextrecordconv warns (with
standard input at its end its waits return at once).
"""

from shapes import signed

PROGRAM = ["textrecordconv", "checkedtextrecordconv"]

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "textrecordconv": "876485892181927b6830ab771eea98853952640e40973ddae08db611f0758048",
    "checkedtextrecordconv": "876485892181927b6830ab771eea98853952640e40973ddae08db611f0758048",
}

# SHA-256 of each program's output on the sheet of other shapes (generate_other).
CHECKSUMS_OTHER = {
    "textrecordconv": "947b300428b26ba52bcdab0909505ad5b0d3969a22c06105e2617a2633f4eb93",
    "checkedtextrecordconv": "947b300428b26ba52bcdab0909505ad5b0d3969a22c06105e2617a2633f4eb93",
}

RECORDS = 32766


def _record(k):
    kana = "あいうえおかきくけこ".encode("cp932")
    wide = "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲ".encode("cp932")  # 36 bytes
    text2 = wide + b"/" + kana if k % 64 == 0 else kana[:20] + b"//" + kana[:12]
    texts = [
        b"name%05d/" % k + kana * 3,
        text2,
        kana * 4 + b"/" + b"x" * 40,
        b"/" + kana * 2 + b"/",
        b"plain ascii text number %d" % k,
        kana * 4 + b"//" + kana * 3,
        b"/",
    ]
    fields = [b"%d" % (k * 7 % 70000)] + texts + [b"/%d" % (k % 1000 - 500), b"%d/" % (k % 97)]
    return b",".join(fields) + b"\n"


def generate(path):
    with open(path, "wb") as sheet:
        sheet.write(b"# maximal text record sheet\n12345,header\n")
        for k in range(1, RECORDS + 1):
            line = _record(k)
            assert len(line) < 511, len(line)
            sheet.write(line)


if __name__ == "__main__":
    import sys

    generate(sys.argv[1] if len(sys.argv) > 1 else "textrecordconv-bench.txt")


def _other_record(k):
    kana = "さしすせそたちつてと".encode("cp932")
    slash = k % 4 == 0  # one record in four has "/" runs, the rest none
    texts = [
        b"item %d " % k + kana * (k % 5 + 4),
        kana[: (k % 10) * 2 + 2] + (b"/" + kana[:6] if slash else b""),
        b"a" * (k % 30 + 1),
        kana * 3 + (b"//x" if slash else b" y"),
        b"%d" % (k * 31 % 100000),
        b"z",
        kana * (k % 7 + 4),
    ]
    fields = [signed(k).encode()] + texts + [signed(k + 1).encode(), signed(k + 2).encode()]
    return b",".join(fields) + b"\n"


def generate_other(path):
    """The same number of records, other shapes: signed numbers of one to five digits,
    texts of many lengths, most of them without "/"."""
    with open(path, "wb") as sheet:
        sheet.write(b"# text record sheet of other shapes\n-123,header\n")
        for k in range(1, RECORDS + 1):
            line = _other_record(k)
            assert len(line) < 511, len(line)
            sheet.write(line)
