#!/usr/bin/python3
"""Builds "accents.ttf", the accent font of the glyph post-processing step,
from DejaVu Sans (fonts-dejavu-core) with fontTools.

  make_accents.py DejaVuSans.ttf OUTPUT.ttf

The font holds .notdef and the twelve spacing accents at 2048 units per em.
The two accents hanging below the baseline (ogonek, cedilla) are scaled so
that together they span y -418..0; the ten above are scaled and moved so
that together they span y 1078..1434. Character maps (0,3), (1,0) with the
Mac Roman codes and (3,1). The family name is our own (the DejaVu licence
asks that modified fonts name neither "Bitstream" nor "Vera"); name IDs 0, 7
and 13 carry the licence's copyright, trademark and permission notices.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4, cmap_format_6

UNITS_PER_EM = 2048
ABOVE = [0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x02DA, 0x02D8, 0x02C7, 0x02DD, 0x02D9]
BELOW = [0x02DB, 0x00B8]
ACCENTS = [0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x02DA, 0x02DB, 0x00B8, 0x02D8, 0x02C7, 0x02DD, 0x02D9]
ABOVE_BAND = (1078, 1434)
BELOW_BAND = (-418, 0)

FAMILY = "Glyphtide Accents"
TRADEMARK = "Bitstream Vera is a trademark of Bitstream, Inc."


def glyph_bounds(source, name):
    glyph = source["glyf"][name]
    glyph.recalcBounds(source["glyf"])
    return glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax


def band_transform(source, names, band):
    """Scale and vertical offset that map the glyphs' joint y span onto band."""
    lows, highs = zip(*((glyph_bounds(source, n)[1], glyph_bounds(source, n)[3]) for n in names))
    low, high = min(lows), max(highs)
    scale = (band[1] - band[0]) / (high - low)
    return scale, band[0] - low * scale


def transformed_glyph(source, name, scale, dy):
    pen = TTGlyphPen(source.getGlyphSet())
    source.getGlyphSet()[name].draw(TransformPen(pen, (scale, 0, 0, scale, 0, dy)))
    glyph = pen.glyph()
    # Exact band edges after rounding: the transform maps the joint span's
    # edges onto integers, every other point rounds inside.
    glyph.coordinates.toInt(round=round)
    return glyph


def cmap_subtable(fmt, platform, encoding, mapping):
    table = cmap_format_4(fmt) if fmt == 4 else cmap_format_6(fmt)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    table.cmap = dict(mapping)
    return table


def mac_roman_code(codepoint):
    return chr(codepoint).encode("mac_roman")[0]


def name_text(source, name_id):
    record = source["name"].getName(name_id, 3, 1, 0x409)
    return record.toUnicode() if record else None


def build(source_path, output_path):
    source = TTFont(source_path)
    if source["head"].unitsPerEm != UNITS_PER_EM:
        raise SystemExit(f"{source_path}: {source['head'].unitsPerEm} units per em, expected {UNITS_PER_EM}")
    best = source.getBestCmap()
    names = {cp: best[cp] for cp in ACCENTS}
    transforms = {}
    for group, band in ((ABOVE, ABOVE_BAND), (BELOW, BELOW_BAND)):
        transform = band_transform(source, [names[cp] for cp in group], band)
        transforms.update({cp: transform for cp in group})

    glyph_order = [".notdef"] + [names[cp] for cp in ACCENTS]
    # Outlines only: the source's instructions are not carried over.
    glyphs = {".notdef": transformed_glyph(source, ".notdef", 1, 0)}
    metrics = {".notdef": source["hmtx"][".notdef"]}
    for cp in ACCENTS:
        scale, dy = transforms[cp]
        glyph = transformed_glyph(source, names[cp], scale, dy)
        glyph.recalcBounds(None)
        glyphs[names[cp]] = glyph
        metrics[names[cp]] = (round(source["hmtx"][names[cp]][0] * scale), glyph.xMin)

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(glyph_order)
    builder.setupCharacterMap({cp: names[cp] for cp in ACCENTS})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    hhea = source["hhea"]
    builder.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    builder.setupNameTable({
        "copyright": name_text(source, 0),
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.000",
        "fullName": FAMILY + " Regular",
        "version": "Version 1.000",
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "trademark": TRADEMARK,
        "licenseDescription": name_text(source, 13),
    }, mac=False)
    os2 = source["OS/2"]
    builder.setupOS2(sTypoAscender=os2.sTypoAscender, sTypoDescender=os2.sTypoDescender,
                     sTypoLineGap=os2.sTypoLineGap, usWinAscent=os2.usWinAscent, usWinDescent=os2.usWinDescent,
                     achVendID="QVRN", fsType=0)
    builder.setupPost()
    builder.setupMaxp()

    font = builder.font
    # The three character maps: Unicode BMP, Mac Roman, Windows Unicode BMP.
    mapping = {cp: names[cp] for cp in ACCENTS}
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [
        cmap_subtable(4, 0, 3, mapping),
        cmap_subtable(6, 1, 0, {mac_roman_code(cp): names[cp] for cp in ACCENTS}),
        cmap_subtable(4, 3, 1, mapping),
    ]
    font["cmap"] = cmap
    # Reproducible bytes: the source's dates instead of the build's clock.
    font["head"].created = source["head"].created
    font["head"].modified = source["head"].modified
    font["head"].fontRevision = 1.0
    # Baseline at y 0, left side bearing at x = xMin; no hinting flags.
    font["head"].flags = 0x0003
    font.save(output_path, reorderTables=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    build(sys.argv[1], sys.argv[2])
