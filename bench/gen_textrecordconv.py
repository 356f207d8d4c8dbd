"""A maximal text record sheet: a header line and 32766 record lines.

Every line stays under 511 bytes, so each is one stored line. Texts mix Shift-JIS
and ASCII and carry "/" runs, so every record goes through the join; every 64th
record has a Text2 line over 34 bytes, so checkedtextrecordconv warns (with
standard input at its end its waits return at once).
"""

PROGRAM = ["textrecordconv", "checkedtextrecordconv"]

# SHA-256 of each program's output on the generated sheet.
CHECKSUMS = {
    "textrecordconv": "876485892181927b6830ab771eea98853952640e40973ddae08db611f0758048",
    "checkedtextrecordconv": "876485892181927b6830ab771eea98853952640e40973ddae08db611f0758048",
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
