# FontForge's glyph validation as the oracle of the outline issue lists:
# the validation flags that our lists also judge (intersection 0x4, wrong
# direction 0x8, missing extremum 0x20; glyf paths are never open) of every
# glyph in the ranges of glyph ids and of every glyph their members name,
# members of members included.
#
# usage: validate_oracle.py FONT FIRST_GID END_GID [FIRST_GID END_GID ...]
# output: "em UNITS_PER_EM", then "v GID FLAGS" per glyph with contours or
# references (FLAGS in hexadecimal, without the validated bit), by glyph id,
# then "glyphs N".
import importlib
import os
import sys

INTERSECTING, DIRECTION, EXTREMA = 0x4, 0x8, 0x20


def quietly(work):
    """work(), without FontForge's notes on its start and on the font's
    tables and names."""
    saved, null = os.dup(2), os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 2)
    os.close(null)
    try:
        return work()
    finally:
        os.dup2(saved, 2)
        os.close(saved)


fontforge = quietly(lambda: importlib.import_module("fontforge"))

font_path, bounds = sys.argv[1], [int(value) for value in sys.argv[2:]]
ranges = list(zip(bounds[0::2], bounds[1::2]))
font = quietly(lambda: fontforge.open(font_path))
wanted = [glyph for glyph in font.glyphs() if any(first <= glyph.originalgid < end for first, end in ranges)]
flags = {}
while wanted:
    glyph = wanted.pop()
    if glyph.originalgid in flags:
        continue
    if len(glyph.foreground) == 0 and not glyph.references:
        flags[glyph.originalgid] = None
        continue
    flags[glyph.originalgid] = glyph.validate(True) & (INTERSECTING | DIRECTION | EXTREMA)
    wanted.extend(font[name] for name, _, _ in glyph.references)
lines = ["v %d %x" % (gid, value) for gid, value in sorted(flags.items()) if value is not None]
print("em", font.em)
print("\n".join(lines))
print("glyphs", len(lines))
