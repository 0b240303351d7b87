# Small variable fonts for the variable import tests, written to argv[1]:
#   two_axes.ttf      wght (100..400..900) and wdth (75..100..125); glyph 'A'
#                     moves at wght = 1 and at wdth = -1, 'x' at the corner
#                     (wght, wdth) = (1, 1); instances with PostScript names;
#                     STAT with an 'ital' axis that fvar lacks and values of
#                     formats 1 to 4.
#   two_axes_nops.ttf the same without PostScript names (instanceSize 4n + 4).
#   many_peaks.ttf    one wght axis; glyph 'A' has 4,095 tuples, each with
#                     its own embedded peak.
#   some_peaks.ttf    the same 4,095 tuples over 300 distinct peaks.
#   three_masters.ttf varLib.build over three fontBuilder masters on wght
#                     with a designspace axis map (avar) and OS/2 metrics
#                     that differ (MVAR): the bold master's x-height is 20
#                     above the regular one's; underline and strikeout
#                     positions differ too.
#   corner_metrics.ttf varLib.build over four masters on wght (400..900) and
#                     wdth (100..125): x-height 500, 520 at either end, 530
#                     at the corner (not the 540 the two axes add up to), so
#                     MVAR has a region off the axes that no glyph has;
#                     each axis has a map (avar).
#   corner_glyphs.ttf varLib.build over four masters on wght (400..900) and
#                     wdth (75..100, default 100) whose glyphs 'x' and 'H'
#                     follow the x-height and cap height: 500/700, 520/720
#                     bold, 510/710 condensed, 560/740 at the corner, so gvar
#                     and MVAR both have a region there.
# Then prints, per font, what fontTools reads (see the tests).
import os
import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools import varLib

out = sys.argv[1]
ORDER = ['.notdef', 'A', 'x', 'H', 'I']
CMAP = {0x41: 'A', 0x78: 'x', 0x48: 'H', 0x49: 'I'}


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def base_font(weight_add=0, xheight=500, capheight=700, ascender=800, underline=-100, strikeout=250):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    w = weight_add
    glyphs = {'.notdef': box(50, 0, 450, 700), 'A': box(100, 0, 500 + w, 700),
              'x': box(60, 0, 440 + w, xheight), 'H': box(80, 0, 520 + w, capheight), 'I': box(100, 0, 200 + w, 700)}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (600 + w, glyphs[g].xMin) for g in ORDER})
    fb.setupHorizontalHeader(ascent=ascender, descent=-200)
    fb.setupNameTable({'familyName': 'Varin', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=ascender, sTypoDescender=-200, usWinAscent=ascender, usWinDescent=200,
                sxHeight=xheight, sCapHeight=capheight, yStrikeoutPosition=strikeout, yStrikeoutSize=50)
    fb.setupPost(underlinePosition=underline, underlineThickness=50)
    return fb


def two_axes(path, with_ps):
    fb = base_font()
    axes = [('wght', 100, 400, 900, 'Weight'), ('wdth', 75, 100, 125, 'Width')]
    instances = [dict(location=dict(wght=400, wdth=100), stylename='Regular'),
                 dict(location=dict(wght=700, wdth=100), stylename='Bold'),
                 dict(location=dict(wght=900, wdth=75), stylename='Black Condensed')]
    if with_ps:
        for i in instances:
            i['postscriptfontname'] = 'Varin-' + i['stylename'].replace(' ', '')
    fb.setupFvar(axes, instances)
    # A: 5 entries (4 points + 4 phantoms = 8); deltas on every entry.
    a_bold = [(40, 0), (40, 0), (80, 0), (80, 0), (0, 0), (60, 0), (0, 0), (0, 0)]
    a_narrow = [(0, 0), (0, 0), (-50, 0), (-50, 0), (0, 0), (-50, 0), (0, 0), (0, 0)]
    x_corner = [(0, 0), (0, 30), (10, 30), (10, 0), (0, 0), (10, 0), (0, 0), (0, 0)]
    fb.setupGvar({'A': [TupleVariation({'wght': (0, 1, 1)}, a_bold), TupleVariation({'wdth': (-1, -1, 0)}, a_narrow)],
                  'x': [TupleVariation({'wght': (0, 1, 1), 'wdth': (0, 1, 1)}, x_corner)]})
    fb.setupStat([
        dict(tag='wght', name='Weight', ordering=0, values=[
            dict(value=400, name='Regular', flags=0x2, linkedValue=700),
            dict(nominalValue=700, rangeMinValue=550, rangeMaxValue=800, name='Bold'),
            dict(value=100, name='Thin')]),
        dict(tag='wdth', name='Width', ordering=1, values=[dict(value=100, name='Normal', flags=0x2)]),
        dict(tag='ital', name='Italic', ordering=2, values=[dict(value=0, name='Roman', flags=0x2)]),
    ], locations=[dict(name='Black Condensed', location=dict(wght=900, wdth=75))])
    fb.save(path)


def three_masters(folder):
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name = 'wght', 'Weight'
    axis.minimum, axis.default, axis.maximum = 100, 400, 900
    axis.map = [(100, 20), (400, 80), (700, 130), (900, 150)]
    doc.addAxis(axis)
    masters = [('Light', 20, -40, 490, 690, 790, -90, 240), ('Regular', 80, 0, 500, 700, 800, -100, 250),
               ('Bold', 150, 60, 520, 720, 830, -130, 280)]
    for name, design, add, xh, cap, asc, underline, strikeout in masters:
        path = os.path.join(folder, 'master_%s.ttf' % name)
        base_font(add, xh, cap, asc, underline, strikeout).save(path)
        source = SourceDescriptor()
        source.path, source.styleName = path, name
        source.location = {'Weight': design}
        doc.addSource(source)
    for name, user in (('Regular', 400), ('SemiBold', 600), ('Bold', 700)):
        instance = InstanceDescriptor()
        instance.styleName, instance.familyName = name, 'Varin'
        instance.location = {'Weight': axis.map_forward(user)}
        doc.addInstance(instance)
    font, _, _ = varLib.build(doc)
    font.save(os.path.join(folder, 'three_masters.ttf'))


def corner_metrics(folder):
    doc = DesignSpaceDocument()
    for tag, name, minimum, maximum, middle in (('wght', 'Weight', 400, 900, (600, 700)),
                                                ('wdth', 'Width', 100, 125, (110, 120))):
        axis = AxisDescriptor()
        axis.tag, axis.name = tag, name
        axis.minimum, axis.default, axis.maximum = minimum, minimum, maximum
        axis.map = [(minimum, minimum), middle, (maximum, maximum)]
        doc.addAxis(axis)
    masters = [('Regular', 400, 100, 0, 500), ('Bold', 900, 100, 60, 520), ('Wide', 400, 125, 0, 520),
               ('BoldWide', 900, 125, 60, 530)]
    for name, weight, width, add, xh in masters:
        path = os.path.join(folder, 'corner_%s.ttf' % name)
        fb = base_font(add)  # the glyph 'x' as tall everywhere: only MVAR sees the corner
        fb.font['OS/2'].sxHeight = xh
        fb.save(path)
        source = SourceDescriptor()
        source.path, source.styleName = path, name
        source.location = {'Weight': weight, 'Width': width}
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    font.save(os.path.join(folder, 'corner_metrics.ttf'))


def corner_glyphs(folder):
    doc = DesignSpaceDocument()
    for tag, name, minimum, default, maximum in (('wght', 'Weight', 400, 400, 900), ('wdth', 'Width', 75, 100, 100)):
        axis = AxisDescriptor()
        axis.tag, axis.name = tag, name
        axis.minimum, axis.default, axis.maximum = minimum, default, maximum
        doc.addAxis(axis)
    masters = [('Regular', 400, 100, 0, 500, 700), ('Bold', 900, 100, 60, 520, 720),
               ('Condensed', 400, 75, 0, 510, 710), ('BoldCondensed', 900, 75, 60, 560, 740)]
    for name, weight, width, add, xh, cap in masters:
        path = os.path.join(folder, 'cornerglyphs_%s.ttf' % name)
        base_font(add, xh, cap).save(path)
        source = SourceDescriptor()
        source.path, source.styleName = path, name
        source.location = {'Weight': weight, 'Width': width}
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    font.save(os.path.join(folder, 'corner_glyphs.ttf'))


def peaks(path, distinct):
    fb = base_font()
    fb.setupFvar([('wght', 100, 400, 900, 'Weight')], [])
    deltas = [(1, 0), (1, 0), (2, 0), (2, 0), (0, 0), (1, 0), (0, 0), (0, 0)]
    fb.setupGvar({'A': [TupleVariation({'wght': (0, (1 + k % distinct) / 4096, (1 + k % distinct) / 4096)}, deltas)
                        for k in range(4095)]})
    fb.save(path)


two_axes(os.path.join(out, 'two_axes.ttf'), True)
peaks(os.path.join(out, 'many_peaks.ttf'), 4095)
peaks(os.path.join(out, 'some_peaks.ttf'), 300)
two_axes(os.path.join(out, 'two_axes_nops.ttf'), False)
three_masters(out)
corner_metrics(out)
corner_glyphs(out)
