#!/usr/bin/python3
"""Makes the page's console font: DejaVu Sans Mono (Debian's fonts-dejavu-core)
subset to the characters that the programs can write on a terminal that
takes UTF-8 (printable ASCII, the glyphs of the home console's code page 850
and of its control bytes, the short hyphen that stands for 0xF0), and the
characters of the page's command line, as WOFF2. It also prints the font's
line height (ascent plus descent over the em), which the style uses so that
box-drawing characters join from line to line. Needs python3-fonttools and
python3-brotli.

    make-subset.py [FONT.ttf] [OUT.woff2]
"""
import sys
from fontTools import subset
from fontTools.ttLib import TTFont

CONTROL = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂"
source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
target = sys.argv[2] if len(sys.argv) > 2 else "DejaVuSansMono-console.woff2"
chars = set(chr(c) for c in range(0x20, 0x7F))
chars |= set(bytes(range(0x80, 0x100)).decode("cp850"))
chars |= set(CONTROL) | {"\u2010", "\u00a0", "$", "'", "\""}
options = subset.Options()
options.flavor = "woff2"
options.layout_features = []
options.hinting = False
options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # the licence stays in the font
options.notdef_outline = True
font = subset.load_font(source, options)
subsetter = subset.Subsetter(options)
subsetter.populate(text="".join(sorted(chars)))
subsetter.subset(font)
missing = sorted(c for c in chars if ord(c) not in font.getBestCmap())
subset.save_font(font, target, options)
hhea = font["hhea"]
print(f"{target}: {len(chars)} characters, missing {missing!r}; "
      f"line height {(hhea.ascent - hhea.descent) / font['head'].unitsPerEm}")
