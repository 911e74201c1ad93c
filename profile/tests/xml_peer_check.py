#!/usr/bin/env python3
"""Profiles mean the same to Python's standard XML parsers as to our engine: names holding every control
character XML 1.0 allows are saved by our engine and read by xml.etree and xml.dom, then written by
xml.etree and read by our engine, and every value arrives unchanged. Names holding characters XML 1.0 cannot
carry are saved as U+FFFD, which both read alike, and the save names each such entry in a warning.
Usage: xml_peer_check.py PEER"""

import pathlib
import subprocess
import sys
import tempfile
import xml.dom.minidom
import xml.etree.ElementTree as ET

peer = sys.argv[1]
controls = "\t\n\r\x7f" + "".join(chr(c) for c in range(0x80, 0xA0))
values = [controls, "a\tb\r\nc", "\r", "\n\n", "\r\n", "  x  ", "\t<&>\"'\t", "\u2028\u0085"] + list(controls)


def units(value):
    data = value.encode("utf-16-le", "surrogatepass")
    return " ".join("%x" % int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2))


def ours(path):
    out = subprocess.run([peer, "read", str(path)], check=True, capture_output=True, text=True).stdout
    return [bytes(b for u in line.split() for b in int(u, 16).to_bytes(2, "little")).decode("utf-16-le")
            for line in out.split("\n")[:-1]]


def compare(what, got, values=values):
    if got != values:
        bad = [(i, repr(v), repr(g)) for i, (v, g) in enumerate(zip(values, got)) if v != g]
        sys.exit(f"{what}: {len(got)} values, {len(values)} expected; differing: {bad[:5]}")


with tempfile.TemporaryDirectory() as folder:
    folder = pathlib.Path(folder)
    (folder / "values.txt").write_text("".join(units(v) + "\n" for v in values))
    written = folder / "ours.prf"
    subprocess.run([peer, "write", str(folder / "values.txt"), str(written)], check=True)

    tree = ET.parse(written)
    compare("xml.etree reading our file", [x.get("t1") for x in tree.getroot().find("PredefinedCombo/List")])
    dom = xml.dom.minidom.parse(str(written))
    combo = dom.getElementsByTagName("PredefinedCombo")[0].getElementsByTagName("List")[0]
    compare("xml.dom reading our file",
            [x.getAttribute("t1") for x in combo.childNodes if x.nodeType == x.ELEMENT_NODE])

    theirs = folder / "theirs.prf"
    tree.write(theirs, encoding="UTF-8", xml_declaration=True)
    compare("our engine reading xml.etree's file", ours(theirs))
    compare("our engine reading its own file", ours(written))
print(f"{len(values)} values agree")

# NUL, the C0 controls XML forbids, U+FFFE, U+FFFF and lone surrogates: each one saved as U+FFFD.
forbidden = ["\x00", "a\x01b", "\x08\x0b\x0c\x0e\x1f", "\ufffe", "x\uffff", "\ud800", "\udc00y", "ok"]
replaced = ["\ufffd", "a\ufffdb", "\ufffd" * 5, "\ufffd", "x\ufffd", "\ufffd", "\ufffdy", "ok"]
with tempfile.TemporaryDirectory() as folder:
    folder = pathlib.Path(folder)
    (folder / "forbidden.txt").write_text("".join(units(v) + "\n" for v in forbidden))
    written = folder / "forbidden.prf"
    warnings = subprocess.run([peer, "write", str(folder / "forbidden.txt"), str(written)], check=True,
                              capture_output=True, text=True).stdout.split("\n")[:-1]
    tree = ET.parse(written)
    compare("xml.etree reading names XML cannot carry", [x.get("t1") for x in tree.getroot().find("PredefinedCombo/List")],
            replaced)
    compare("our engine reading names XML cannot carry", ours(written), replaced)
    counts = [1, 1, 5, 1, 1, 1, 1]
    expected = [f'combination "{name}": {n} character{"s" if n > 1 else ""} that XML cannot hold saved as U+FFFD'
                for name, n in zip(replaced, counts)]
    if warnings != expected:
        sys.exit(f"warnings of the save: {warnings!r}, expected {expected!r}")
print(f"{len(forbidden)} names XML cannot carry saved as U+FFFD and named in warnings")
