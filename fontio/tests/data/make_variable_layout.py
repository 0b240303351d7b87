# A variable font whose kerning, single adjustments, mark anchors, ligature
# mark anchors, cursive anchors and ligature carets differ between three masters on wght
# (100, 400 = default, 900), built by varLib from fontBuilder masters with
# feaLib features: GPOS VariationIndex devices, format 3 anchors and
# carets, GDEF 1.3 with its item variation store. kerning_masters.ttf holds
# only the kerning and single adjustments (no anchors, no carets).
#   argv[1]        folder: writes layout_masters.ttf and kerning_masters.ttf
#   argv[2:]       user wght values: per value, instancer's static font as
#                  "loc W", "pair L R xadv", "single G xpla ypla",
#                  "base G x y", "mark G x y", "lig G component x y",
#                  "entry G x y", "exit G x y",
#                  "caret G component x"
# With argv[2] "--report", builds nothing and reports the static fonts
# argv[3:] in the same form, each after "file N" (N its position).
import os
import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools import varLib

ORDER = ['.notdef', 'A', 'V', 'T', 'o', 'f', 'i', 'f_i', 'acutecomb']
CMAP = {0x41: 'A', 0x56: 'V', 0x54: 'T', 0x6F: 'o', 0x66: 'f', 0x69: 'i', 0x301: 'acutecomb'}
KERN = '''
languagesystem DFLT dflt;
languagesystem latn dflt;
@LEFT = [V f];
@RIGHT = [A i];
feature kern {{
  pos A V {av};
  pos T o {to};
  pos @LEFT @RIGHT {cls};
  pos i <{ix} {iy} 0 0>;
}} kern;
'''
MARKS = '''
markClass acutecomb <anchor {mx} {my}> @TOP;
feature mark {{
  pos base A <anchor {ax} {ay}> mark @TOP;
  pos base o <anchor {ox} 520> mark @TOP;
  pos ligature f_i <anchor {l0} 700> mark @TOP ligComponent <anchor {l1} {l1y}> mark @TOP;
}} mark;
feature curs {{
  pos cursive T <anchor {ce} 300> <anchor {cx} 320>;
}} curs;
table GDEF {{
  GlyphClassDef [A V T o f i], [f_i], [acutecomb], ;
  LigatureCaretByPos f_i {caret};
}} GDEF;
'''
MASTERS = [
    ('Light', 100, dict(mx=-120, my=500, av=-60, to=-40, cls=-20, ix=5, iy=10, ax=290, ay=700, ox=240,
                        l0=140, l1=420, l1y=690, caret=240, ce=40, cx=560)),
    ('Regular', 400, dict(mx=-150, my=500, av=-80, to=-60, cls=-30, ix=10, iy=20, ax=300, ay=710, ox=250,
                          l0=150, l1=450, l1y=700, caret=260, ce=50, cx=600)),
    ('Bold', 900, dict(mx=-190, my=530, av=-130, to=-75, cls=-55, ix=30, iy=20, ax=360, ay=730, ox=290,
                       l0=170, l1=510, l1y=720, caret=300, ce=70, cx=660)),
]


def box(x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, 0))
    pen.closePath()
    return pen.glyph()


def master(values, widen, anchors):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    glyphs = {g: box(450 + widen, 700) for g in ORDER}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (0 if g == 'acutecomb' else 600 + widen, 50) for g in ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Varlayout', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.addOpenTypeFeatures((KERN + MARKS if anchors else KERN).format(**values))
    return fb


def build(folder, name, anchors):
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name = 'wght', 'Weight'
    axis.minimum, axis.default, axis.maximum = 100, 400, 900
    doc.addAxis(axis)
    for k, (style, location, values) in enumerate(MASTERS):
        path = os.path.join(folder, '%s_master_%s.ttf' % (name, style))
        master(values, 40 * k, anchors).save(path)
        source = SourceDescriptor()
        source.path, source.styleName = path, style
        source.location = {'Weight': location}
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    path = os.path.join(folder, '%s_masters.ttf' % name)
    font.save(path)
    return path


def subtables(gpos, kind):
    for lookup in gpos.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType == kind:
                yield sub


def pair(gpos, left, right):
    for sub in subtables(gpos, 2):
        if left not in sub.Coverage.glyphs:
            continue
        if sub.Format == 1:
            for record in sub.PairSet[sub.Coverage.glyphs.index(left)].PairValueRecord:
                if record.SecondGlyph == right:
                    return record.Value1.XAdvance or 0
        else:
            c1 = sub.ClassDef1.classDefs.get(left, 0)
            c2 = sub.ClassDef2.classDefs.get(right, 0)
            value = sub.Class1Record[c1].Class2Record[c2].Value1
            if value is not None and getattr(value, 'XAdvance', 0):
                return value.XAdvance
    return 0


def report(static, user):
    gpos, gdef = static['GPOS'].table, static['GDEF'].table if 'GDEF' in static else None
    print('loc %g' % user)
    for left, right in (('A', 'V'), ('T', 'o'), ('V', 'A'), ('f', 'i'), ('V', 'i')):
        print('pair %s %s %d' % (left, right, pair(gpos, left, right)))
    for sub in subtables(gpos, 1):
        if 'i' in sub.Coverage.glyphs:
            value = sub.Value if sub.Format == 1 else sub.Value[sub.Coverage.glyphs.index('i')]
            print('single i %d %d' % (getattr(value, 'XPlacement', 0), getattr(value, 'YPlacement', 0)))
    for sub in subtables(gpos, 4):
        for glyph, record in zip(sub.BaseCoverage.glyphs, sub.BaseArray.BaseRecord):
            print('base %s %d %d' % (glyph, record.BaseAnchor[0].XCoordinate, record.BaseAnchor[0].YCoordinate))
        for glyph, record in zip(sub.MarkCoverage.glyphs, sub.MarkArray.MarkRecord):
            print('mark %s %d %d' % (glyph, record.MarkAnchor.XCoordinate, record.MarkAnchor.YCoordinate))
    for sub in subtables(gpos, 5):
        for glyph, attach in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
            for k, component in enumerate(attach.ComponentRecord):
                anchor = component.LigatureAnchor[0]
                print('lig %s %d %d %d' % (glyph, k, anchor.XCoordinate, anchor.YCoordinate))
    for sub in subtables(gpos, 3):
        for glyph, record in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
            print('entry %s %d %d' % (glyph, record.EntryAnchor.XCoordinate, record.EntryAnchor.YCoordinate))
            print('exit %s %d %d' % (glyph, record.ExitAnchor.XCoordinate, record.ExitAnchor.YCoordinate))
    carets = gdef.LigCaretList if gdef else None
    for glyph, lig in zip(carets.Coverage.glyphs, carets.LigGlyph) if carets else ():
        for k, value in enumerate(lig.CaretValue):
            print('caret %s %d %d' % (glyph, k, value.Coordinate))


if sys.argv[2:3] == ['--report']:
    for k, static in enumerate(sys.argv[3:]):
        print('file %d' % k)
        report(TTFont(static), 0)
else:
    build(sys.argv[1], 'kerning', False)
    path = build(sys.argv[1], 'layout', True)
    for user in sys.argv[2:]:
        report(instancer.instantiateVariableFont(TTFont(path), {'wght': float(user)}), float(user))
