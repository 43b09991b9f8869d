#!/usr/bin/python3
"""Cuts DejaVu Sans (regular and bold) down to the letters the renderer bakes (printable ASCII and
Latin-1) and any other character written in the game's sources and level files, for the page's data
file. Usage: subset-fonts.py SRC LEVELS OUT"""
import pathlib
import sys

from fontTools import subset

src, levels, out = (pathlib.Path(a) for a in sys.argv[1:4])
chars = {chr(c) for c in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))}
for folder, patterns in ((src, ("*.cpp", "*.h")), (levels, ("*.tmj", "*.json"))):
    for pattern in patterns:
        for f in folder.rglob(pattern):
            chars.update(c for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
text = "".join(sorted(chars))
out.mkdir(parents=True, exist_ok=True)
for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(f"/usr/share/fonts/truetype/dejavu/{name}", options)
    s = subset.Subsetter(options)
    s.populate(text=text)
    s.subset(font)
    subset.save_font(font, str(out / name), options)
