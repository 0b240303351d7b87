# Small subsets of Debian fonts for the round-trip tests, written to argv[1]
# with every name record, the glyph names, the Macintosh cmap subtable and
# the tables the subsetter keeps:
#   math.ttf        DejaVu Sans: A, parentheses, summation and radical with
#                   MATH, whose size variants no character maps; a glyph
#                   'keep.mark' no character maps, in GDEF's mark class.
#   nomath.ttf      the same without MATH, and a glyph 'unused' that
#                   nothing refers to.
#   condensed.ttf   DejaVu Sans Condensed (name IDs 16 and 17 differ from
#                   1 and 2; control codes mapped by the Macintosh subtable
#                   only).
#   oblique.ttf     FreeSans Oblique (fsSelection ITALIC and OBLIQUE).
#   boldoblique.ttf DejaVu Sans Condensed Bold Oblique.
#   regular.ttf     Liberation Sans Regular (REGULAR).
#   null.ttf        Noto Sans Regular, whose Unicode cmap maps U+0000 to
#                   the glyph NULL.
import os
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

out = sys.argv[1]
FONTS = '/usr/share/fonts/truetype/'
TEXT = 'AHOaeo'
# Glyphs only the Macintosh cmap subtable maps (codes 0, 8, 9, 13, 29).
MAC_ONLY = {'condensed': ('.null', 'nonmarkingreturn')}


def subsetted(path, unicodes, glyphs=()):
    font = TTFont(path)
    options = subset.Options()
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.glyph_names = True
    options.legacy_cmap = True
    options.notdef_outline = True
    options.layout_features = ['*']
    options.drop_tables = ['FFTM', 'kern', 'DSIG', 'PCLT']
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes, glyphs=glyphs)
    subsetter.subset(font)
    return font


def add_glyph(font, name, mark):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 100))
    pen.lineTo((100, 100))
    pen.closePath()
    order = font.getGlyphOrder() + [name]
    font['glyf'].glyphs[name] = pen.glyph()
    font['hmtx'].metrics[name] = (200, 0)
    font.setGlyphOrder(order)
    font['glyf'].glyphOrder = order
    font['maxp'].numGlyphs = len(order)
    if 'post' in font and font['post'].formatType == 2:
        font['post'].extraNames = []
        font['post'].mapping = {}
    if mark:
        font['GDEF'].table.GlyphClassDef.classDefs[name] = 3


math = subsetted(FONTS + 'dejavu/DejaVuSans.ttf', [ord(c) for c in 'A()'] + [0x2211, 0x221A])
add_glyph(math, 'keep.mark', True)
math.save(os.path.join(out, 'math.ttf'))
nomath = TTFont(os.path.join(out, 'math.ttf'))
del nomath['MATH']
add_glyph(nomath, 'unused', False)
nomath.save(os.path.join(out, 'nomath.ttf'))
for name, path in (('condensed', 'dejavu/DejaVuSansCondensed.ttf'), ('oblique', 'freefont/FreeSansOblique.ttf'),
                   ('boldoblique', 'dejavu/DejaVuSansCondensed-BoldOblique.ttf'),
                   ('regular', 'liberation2/LiberationSans-Regular.ttf')):
    subsetted(FONTS + path, [ord(c) for c in TEXT], MAC_ONLY.get(name, ())).save(os.path.join(out, name + '.ttf'))
subsetted(FONTS + 'noto/NotoSans-Regular.ttf', [0] + [ord(c) for c in TEXT]).save(os.path.join(out, 'null.ttf'))
