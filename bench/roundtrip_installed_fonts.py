#!/usr/bin/python3
"""Usage: roundtrip_installed_fonts.py FONT_ROUNDTRIP [FONT ...]

Round-trips the Debian fonts installed under /usr/share/fonts (DejaVu,
Liberation, FreeFont, Noto with Math and Color Emoji, WenQuanYi, Inter,
Cantarell; a WOFF2 made with woff2_compress; every face of a collection)
through FONT_ROUNDTRIP (the built font_roundtrip program), or the FONTs
given, and compares each result with its source, by fontTools and hb-shape:

- glyphs: the glyph order (names included);
- Unicode mappings: what the Unicode subtables (platforms 0 and 3) map,
  neither fewer nor more;
- name IDs 16 and 17 of platform 3 (or 1 and 2 where they are absent:
  records equal to 1 and 2 are left out);
- style bits: OS/2 fsSelection bits 0, 5, 6, 8, 9 and head macStyle 0, 1;
- the tables the export does not rebuild, byte for byte; DSIG, PCLT and
  'kern' (read into GPOS) may go; a 'kern' table written is compared by
  its pairs (glyph names, a pair of several horizontal subtables by the
  sum, as HarfBuzz applies them);
- HarfBuzz: every mapped character shaped (lines of 40) to the same glyph
  names, offsets and advances.

Prints one block per font: OK or each difference, then the warnings the
round trip gave. A report, not a timed benchmark; the exit code is the
number of fonts with differences.
"""
import glob
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont, TTCollection

FONT_FOLDERS = "/usr/share/fonts"
PATTERNS = [
    "truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf",
    "truetype/dejavu/DejaVuSans-Oblique.ttf", "truetype/dejavu/DejaVuSansCondensed.ttf",
    "truetype/dejavu/DejaVuSansCondensed-BoldOblique.ttf", "truetype/dejavu/DejaVuSansMono.ttf",
    "truetype/dejavu/DejaVuSerif-Italic.ttf", "truetype/dejavu/DejaVuMathTeXGyre.ttf",
    "truetype/liberation2/LiberationSans-Regular.ttf", "truetype/liberation2/LiberationSerif-Bold.ttf",
    "truetype/liberation2/LiberationMono-Italic.ttf", "truetype/freefont/FreeSans.ttf",
    "truetype/freefont/FreeSansOblique.ttf", "truetype/freefont/FreeMonoBoldOblique.ttf",
    "truetype/freefont/FreeSerif.ttf", "opentype/freefont/FreeSerif.otf", "opentype/freefont/FreeSans.otf",
    "truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSans-Italic.ttf",
    "truetype/noto/NotoSansMath-Regular.ttf", "truetype/noto/NotoNaskhArabic-Bold.ttf",
    "truetype/noto/NotoSansDevanagari-Regular.ttf", "truetype/noto/NotoColorEmoji.ttf",
    "truetype/wqy/wqy-microhei.ttc", "truetype/inter-vf/Inter.var.ttf",
    "truetype/inter-vf/Inter-italic.var.ttf", "opentype/cantarell/Cantarell-Regular.otf",
    "opentype/cantarell/Cantarell-Bold.otf",
]
# Tables the export builds from the font's model.
REBUILT = {"glyf", "loca", "CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "OS/2", "post", "name", "GSUB",
           "GPOS", "GDEF", "COLR", "CPAL", "SVG ", "vhea", "vmtx", "gasp", "meta", "STAT", "fvar", "gvar",
           "avar", "HVAR", "MVAR"}
MAY_GO = {"DSIG", "PCLT", "kern"}
STYLE_BITS = (1 << 0) | (1 << 5) | (1 << 6) | (1 << 8) | (1 << 9)
LINE = 40


def unicode_map(font):
    mapped = {}
    for table in font["cmap"].tables if "cmap" in font else []:
        if table.isUnicode() and table.format != 14:
            for code, name in table.cmap.items():
                mapped.setdefault(code, name)
    return mapped


def names(font, ids):
    return {(n.nameID, n.langID): n.toUnicode() for n in font["name"].names
            if n.platformID == 3 and n.nameID in ids} if "name" in font else {}


def typographic_names(font):
    """Name IDs 16 and 17 by language, or 1 and 2 where they are absent (what
    they stand for then): a record equal to 1 or 2 need not be written."""
    found = names(font, (1, 2, 16, 17))
    result = {}
    for (name_id, language), text in found.items():
        if name_id in (16, 17):
            result[(name_id, language)] = text
        elif (name_id + 15, language) not in found:
            result[(name_id + 15, language)] = text
    return result


def table_bytes(font, tag):
    return font.reader[tag] if tag in font.reader.keys() else None


def kern_pairs(font):
    """The horizontal format-0 pairs by glyph names, summed over subtables."""
    pairs = {}
    for table in font["kern"].kernTables:
        if getattr(table, "format", None) == 0 and table.coverage & 0x0F == 1:
            for pair, value in table.kernTable.items():
                pairs[pair] = pairs.get(pair, 0) + value
    return pairs


def kern_difference(source, result):
    before, after = kern_pairs(source), kern_pairs(result)
    if before == after:
        return None
    changed = sum(1 for p in set(before) & set(after) if before[p] != after[p])
    return "kern pairs differ: %d -> %d, %d lost, %d added, %d changed" % (
        len(before), len(after), len(set(before) - set(after)), len(set(after) - set(before)), changed)


def shaped(path, text_file, index):
    out = subprocess.run(["hb-shape", "--no-clusters", "--font-funcs=ot", "--face-index=%d" % index, path,
                          "--text-file", text_file], capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else ["hb-shape failed: " + out.stderr.strip()]


def compare(source_path, index, result_path, work):
    source = TTFont(source_path, fontNumber=index, lazy=True)
    result = TTFont(result_path, lazy=True)
    problems = []
    order, order2 = source.getGlyphOrder(), result.getGlyphOrder()
    if order != order2:
        lost = [g for g in order if g not in set(order2)]
        added = [g for g in order2 if g not in set(order)]
        problems.append("glyph order differs: %d glyphs -> %d; not written %d %s; new names %d %s" %
                        (len(order), len(order2), len(lost), lost[:8], len(added), added[:8]))
    before, after = unicode_map(source), unicode_map(result)
    missing = sorted(set(before) - set(after))
    extra = sorted(set(after) - set(before))
    changed = sorted(c for c in set(before) & set(after) if before[c] != after[c])
    if missing:
        problems.append("unmapped: %d %s" % (len(missing), ["U+%04X" % c for c in missing[:8]]))
    if extra:
        problems.append("mapped only by the export: %d %s" % (len(extra), ["U+%04X" % c for c in extra[:8]]))
    if changed and order == order2:
        problems.append("mapped to other glyphs: %d %s" % (len(changed), ["U+%04X" % c for c in changed[:8]]))
    if typographic_names(source) != typographic_names(result):
        problems.append("name IDs 16/17: %s -> %s" % (names(source, (16, 17)), names(result, (16, 17))))
    if "OS/2" in source and "OS/2" in result:
        bits, bits2 = source["OS/2"].fsSelection & STYLE_BITS, result["OS/2"].fsSelection & STYLE_BITS
        if bits != bits2:
            problems.append("fsSelection style bits 0x%03X -> 0x%03X" % (bits, bits2))
    if source["head"].macStyle & 3 != result["head"].macStyle & 3:
        problems.append("macStyle %d -> %d" % (source["head"].macStyle & 3, result["head"].macStyle & 3))
    for tag in sorted(source.reader.keys()):
        if tag in REBUILT or tag == "GlyphOrder":
            continue
        kept = table_bytes(result, tag)
        if kept is None:
            if tag not in MAY_GO:
                problems.append("table %s not written" % tag)
        elif tag == "kern":
            difference = kern_difference(source, result)
            if difference:
                problems.append(difference)
        elif kept != table_bytes(source, tag):
            problems.append("table %s changed" % tag)
    characters = [chr(c) for c in sorted(before) if c > 0x20 and not 0xD800 <= c < 0xE000]
    text_file = os.path.join(work, "text.txt")
    with open(text_file, "w", encoding="utf-8") as out:
        for start in range(0, len(characters), LINE):
            out.write("".join(characters[start:start + LINE]) + "\n")
    if characters:
        lines, lines2 = shaped(source_path, text_file, index), shaped(result_path, text_file, 0)
        differing = [i for i, (a, b) in enumerate(zip(lines, lines2)) if a != b]
        if len(lines) != len(lines2) or differing:
            first = differing[0] if differing else 0
            problems.append("hb-shape differs on %d of %d lines; first: %s | %s" %
                            (len(differing), len(lines), lines[first][:120] if lines else "",
                             lines2[first][:120] if lines2 else ""))
    return problems


def round_trip(program, path, index, work):
    flavour = ".otf" if "CFF " in TTFont(path, fontNumber=index, lazy=True).reader.keys() else ".ttf"
    result = os.path.join(work, "result" + flavour)
    run = subprocess.run([program, path, result, "1", str(index)], capture_output=True, text=True)
    warnings = [line[len("warning: "):] for line in run.stderr.splitlines() if line.startswith("warning: ")]
    if run.returncode != 0 or not os.path.exists(result):
        return None, warnings + ["font_roundtrip failed: " + run.stderr.strip().splitlines()[-1:][0]
                                 if run.stderr.strip() else "font_roundtrip failed"]
    return result, warnings


def faces(path):
    with open(path, "rb") as font:
        if font.read(4) != b"ttcf":
            return [0]
    return list(range(len(TTCollection(path).fonts)))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    fonts = sys.argv[2:] or [p for p in (os.path.join(FONT_FOLDERS, q) for q in PATTERNS) if os.path.exists(p)]
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        if not sys.argv[2:]:
            woff2 = os.path.join(work, "DejaVuSans.woff2")
            source = os.path.join(work, "DejaVuSans.ttf")
            subprocess.run(["cp", os.path.join(FONT_FOLDERS, PATTERNS[0]), source], check=True)
            subprocess.run(["woff2_compress", source], capture_output=True, check=True)
            fonts.append(woff2)
        for path in fonts:
            for index in faces(path):
                label = os.path.basename(path) + ("#%d" % index if path.endswith((".ttc", ".otc")) else "")
                reference = path
                if path.endswith(".woff2"):
                    reference = path[:-len(".woff2")] + ".ttf"  # the font woff2_compress was given
                result, warnings = round_trip(program, path, index, work)
                problems = compare(reference, index, result, work) if result else ["no font written"]
                failed += 1 if problems else 0
                print("%s: %s" % (label, "OK" if not problems else "%d differences" % len(problems)))
                for problem in problems:
                    print("  - " + problem)
                for warning in warnings:
                    print("  warning: " + warning)
                sys.stdout.flush()
    return failed


if __name__ == "__main__":
    sys.exit(main())
