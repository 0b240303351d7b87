# make_hostile_fonts.py <folder> [<base font>]
# Writes valid but huge fonts into <folder>:
#   last_resort.ttf  a box glyph and a 40-byte cmap: one (3,10) format 13
#                    group maps U+0000..U+10FFFF to it (1.1 M characters);
#   fan_out.ttf      30 composite glyphs, each two references to the next,
#                    and a 4-point square at the end: 2^30 squares when
#                    expanded, far above the 65,535 points a glyph may have;
#   last_resort_base.ttf (with <base font>) the base font with its cmap
#                    replaced by the same format 13 group.
import os, struct, sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

FAN_OUT_LEVELS = 30

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((100 + size, size))
    pen.lineTo((100 + size, 0))
    pen.closePath()
    return pen.glyph()


def last_resort_bytes(glyph):
    # One group, written directly: fontTools would write it from 1.1 M entries.
    body = struct.pack(">HHIII", 13, 0, 28, 0, 1) + struct.pack(">III", 0, 0x10FFFF, glyph)
    return struct.pack(">HH", 0, 1) + struct.pack(">HHI", 3, 10, 12) + body


def small_font(names, glyphs, advances, bounds=True):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    fb.setupGlyf(glyphs, calcGlyphBounds=bounds)
    fb.setupHorizontalMetrics({n: (advances[n], 100) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Hostile", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return fb.font


def write_with_raw_cmap(path, cmap_bytes):
    # Rebuilds the file with its cmap replaced by cmap_bytes, other tables as they are.
    data = open(path, "rb").read()
    version, count = struct.unpack(">IH", data[:6])
    records = []
    for i in range(count):
        tag, checksum, offset, length = struct.unpack(">4sIII", data[12 + 16 * i : 28 + 16 * i])
        table = cmap_bytes if tag == b"cmap" else data[offset : offset + length]
        records.append((tag, table))
    records.sort()
    entry = max(k for k in range(16) if (1 << k) <= len(records))
    head = struct.pack(">IHHHH", version, len(records), 16 << entry, entry, 16 * len(records) - (16 << entry))
    offset = 12 + 16 * len(records)
    directory, blobs = b"", b""
    for tag, table in records:
        padded = table + b"\0" * (-len(table) % 4)
        total = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, total, offset, len(table))
        blobs += padded
        offset += len(padded)
    open(path, "wb").write(head + directory + blobs)


def write_last_resort(path):
    font = small_font([".notdef", "box"], {".notdef": square(500), "box": square(600)}, {".notdef": 700, "box": 800})
    font.save(path)
    write_with_raw_cmap(path, last_resort_bytes(1))


def write_fan_out(path):
    names = [".notdef"] + ["level%d" % i for i in range(FAN_OUT_LEVELS)] + ["leaf"]
    glyphs = {".notdef": square(500), "leaf": square(10)}
    for i in range(FAN_OUT_LEVELS):
        composite = Glyph()
        composite.numberOfContours = -1
        composite.components = []
        for dx in (0, 20):
            component = GlyphComponent()
            component.glyphName = names[i + 2]
            component.x, component.y = dx, 0
            component.flags = 0x4  # ROUND_XY_TO_GRID; ARGS_ARE_XY_VALUES is set on compile
            composite.components.append(component)
        composite.xMin, composite.yMin, composite.xMax, composite.yMax = 100, 0, 130, 10
        glyphs[names[i + 1]] = composite
    # The boxes and maxp are given: fontTools would expand every composite.
    for name in (".notdef", "leaf"):
        glyphs[name].recalcBounds(None)
    font = small_font(names, glyphs, {n: 600 for n in names}, bounds=False)
    font.recalcBBoxes = False
    font["maxp"].maxComponentElements = 2
    font["maxp"].maxComponentDepth = FAN_OUT_LEVELS
    font["maxp"].maxCompositePoints = 0xFFFF
    font["maxp"].maxCompositeContours = 0xFFFF
    font.save(path)


write_last_resort(os.path.join(folder, "last_resort.ttf"))
write_fan_out(os.path.join(folder, "fan_out.ttf"))
if len(sys.argv) > 2:
    base = os.path.join(folder, "last_resort_base.ttf")
    TTFont(sys.argv[2]).save(base)
    write_with_raw_cmap(base, last_resort_bytes(TTFont(base).getGlyphID("question")))
