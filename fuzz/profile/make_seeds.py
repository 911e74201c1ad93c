#!/usr/bin/env python3
"""Writes the structure-aware seeds of fuzz_profile: the valid profile fuzz/seeds/profile/small.prf with one
field broken in each, small cases of damage the reader must bound (deep lists, stray end tags, sparse
item numbers) and the same profile in UTF-16 without a byte-order mark; and the encoding seeds of fuzz_xml. Run it from anywhere after changing the cases; the seeds are committed."""

import pathlib

seeds = pathlib.Path(__file__).resolve().parent.parent / "seeds" / "profile"
base = (seeds / "small.prf").read_bytes()

# name, text to find in small.prf (its first occurrence), replacement
broken_fields = [
    ("level-exponent", b'Level="1"', b'Level="1e9"'),
    ("level-two", b'Level="1"', b'Level="2"'),
    ("mode-99", b'Mode="3"', b'Mode="99"'),
    ("mode-empty", b'Mode="3"', b'Mode=""'),
    ("key-id-82", b'KEY ID="2"', b'KEY ID="82"'),
    ("key-id-spaces", b'KEY ID="2"', b'KEY ID=" 2 "'),
    ("hwcode-huge", b'HWCode="30"', b'HWCode="99999999999"'),
    ("hwcode-sign-only", b'HWCode="30"', b'HWCode="-"'),
    ("red-300", b'Red="255"', b'Red="300"'),
    ("green-negative", b'Green="0"', b'Green="-5"'),
    ("blue-text", b'Blue="16"', b'Blue="sixteen"'),
    ("area-id-0", b'AREA ID="1"', b'AREA ID="0"'),
    ("item-id-negative", b'x ID="2"', b'x ID="-2"'),
    ("item-id-over-limit", b'x ID="2"', b'x ID="16384"'),
    ("item-id-sparse", b'x ID="2"', b'x ID="16383"'),
    ("item-id-hex", b'x ID="2"', b'x ID="0x2"'),
    ("cycles-suffix", b'Cycles="2"', b'Cycles="2x"'),
    ("delay-overflow", b'Delay="500"', b'Delay="4294967296"'),
    ("cursor-plus", b'CursorPos="1"', b'CursorPos="+1"'),
    ("text-entity", b't1="C"', b't1="&#0;&#x110000;&amp"'),
    ("item-in-deepest-list", b'<List SizeOfView="5" ViewStartAt="0" CursorPos="0" Cycles="1" IsAutoInterval="0" '
     b'Delay="30" PlayMode="0"/>', b'<List><x ID="0" t1="too deep"/></List>'),
    ("list-end-missing", b"</List>\r\n</x>", b"</x>"),
    ("stray-end-tag", b"<CurrentSettings>", b"<CurrentSettings></KEY></List>"),
    ("root-cut", b"</CurrentSettings>\r\n</Orvo>", b"</CurrentSettings>"),
    ("sections-reversed", b"<PredefinedCombo>", b"<CurrentSettings/><PredefinedCombo>"),
    ("level-space", b'Level="1"', b'Level=" 1"'),
    ("level-plus", b'Level="1"', b'Level="+1"'),
    ("level-zero", b'Level="1"', b'Level="01"'),
    ("hwcode-minus-one", b'HWCode="30"', b'HWCode="-1"'),
    ("attribute-repeated", b'Mode="3"', b'Mode="3" Mode="4"'),
    ("text-white-space", b't1="C"', b't1="a&#9;b&#13;&#10;c\td"'),
    ("text-long-references", b't1="C"', b't1="&#000000065;&#x00000000042;&#00000001114112;"'),
    ("text-latin1", b'<?xml version="1.0" encoding="UTF-8"?>\r\n', b""),
]
for name, old, new in broken_fields:
    assert old in base, name
    (seeds / f"broken-{name}.prf").write_bytes(base.replace(old, new, 1))
latin1 = seeds / "broken-text-latin1.prf"
latin1.write_bytes(latin1.read_bytes().replace(b't1="C"', b't1="\xE9t\xE9"', 1))
# UTF-16 without a byte-order mark, declared and not.
text = base.decode("utf-8")
(seeds / "utf16le-no-mark.prf").write_bytes(text.replace("UTF-8", "UTF-16", 1).replace('t1="C"', 't1="\xe9\u4e2d"')
                                            .encode("utf-16-le"))
(seeds / "utf16be-no-mark.prf").write_bytes(text.split("\n", 1)[1].encode("utf-16-be"))

head = b'<?xml version="1.0" encoding="UTF-8"?>\r\n<Orvo>'
(seeds / "deep-lists.prf").write_bytes(
    head + b"<PredefinedMacro>" + b"<List><x>" * 200 + b"</x></List>" * 200 + b"</PredefinedMacro></Orvo>")
(seeds / "stray-end-tags.prf").write_bytes(
    head + b"<CurrentSettings>" + b"<a>" * 300 + b"</b>" * 600 + b"</CurrentSettings></Orvo>")
(seeds / "sparse-items.prf").write_bytes(
    head + b"<PredefinedMacro><List>" +
    b"".join(b'<x ID="%d"><List><x ID="16383"/></List></x>' % e for e in range(2)) +
    b"</List></PredefinedMacro></Orvo>")
(seeds / "many-elements.prf").write_bytes(head + b"<a/>" * 2000 + b"</Orvo>")

# fuzz_xml: encodings and references.
xml = seeds.parent / "xml"
(xml / "utf16le-no-mark.xml").write_bytes('<?xml version="1.0" encoding="UTF-16"?><a x="\xe9\u4e2d"/>'.encode("utf-16-le"))
(xml / "utf16be-no-mark.xml").write_bytes(' \n<a x="\xe9"><b/></a>'.encode("utf-16-be"))
(xml / "latin1-undeclared.xml").write_bytes(b'<a x="\xE9">\xE9\xC3</a>')
(xml / "references.xml").write_bytes(b'<a x="&#0000000065;&#x0000000000041;&#00000001114112;&#9;&#13;&#10;" '
                                     b'y="a\tb\r\nc" x="repeated">&#000000066;</a>')
