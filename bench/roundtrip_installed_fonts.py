#!/usr/bin/python3
"""Usage: roundtrip_installed_fonts.py [-j WORKERS] [--only TEXT] FONT_ROUNDTRIP [FONT ...]

Round-trips every installed face (every .ttf, .otf, .ttc and .otc under
/usr/share/fonts, each face of a collection by its index, and a WOFF2 made
with woff2_compress, compared with what woff2_decompress makes of it)
through FONT_ROUNDTRIP (the built font_roundtrip program), or the FONTs
given, and compares each result with its source, by fontTools and hb-shape:

- glyphs: the glyph order (names included); a glyph not written is a
  difference unless a warning names it; every kept glyph's advance, left
  side bearing, and outline by bounds and area (so implied on-curve points
  do not count; TrueType outlines at their own coordinates);
- cmap: what the Unicode subtables (platforms 0 and 3) map, neither fewer
  nor more; uvs: the variation sequences of format 14;
- name: every name record (platform, encoding, language, id) and its text;
  the Macintosh records are dropped on purpose (the README says so);
- OS/2, head, post, hhea: every field (the PANOSE bytes as 'OS/2.panose');
  left out are those that only follow the file's layout (checkSumAdjustment,
  indexToLocFormat, numberOfHMetrics) and post's glyph name arrays (the glyph
  order covers the names);
- notdef: the advance of glyph 0 and whether it is drawn;
- tables: the table list, and the tables the export does not rebuild byte
  for byte; DSIG, PCLT and 'kern' (read into GPOS) may go; a 'kern' table
  written is compared by its pairs;
- hb-shape: the mapped characters of each script the face covers, in lines
  of 40 (each line one script), shaped to the same glyph names, offsets and
  advances; a variable font's lines also at every named instance.

A difference whose field or glyph a warning of the round trip names counts
as named, not silent; a field the source's table version lacks counts as
filled. Prints, per face, OK or each difference (with the warnings the round
trip gave), then a summary per kind: how many faces differ silently, how
many only with a warning, filled or on purpose. Every installed face (over
400 on the project's machines) takes about four minutes with -j 4. A report,
not a timed benchmark; the exit code is 1 when any face differs silently.
"""
import argparse
import collections
import multiprocessing
import os
import subprocess
import sys
import tempfile

from fontTools import unicodedata
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont, TTCollection

FONT_FOLDERS = "/usr/share/fonts"
EXTENSIONS = (".ttf", ".otf", ".ttc", ".otc")
# Tables the export builds from the font's model.
REBUILT = {"glyf", "loca", "CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "OS/2", "post", "name", "GSUB",
           "GPOS", "GDEF", "COLR", "CPAL", "SVG ", "vhea", "vmtx", "gasp", "meta", "STAT", "fvar", "gvar",
           "avar", "HVAR", "MVAR", "DSIG"}
MAY_GO = {"DSIG", "PCLT", "kern"}
# Fields that follow the file's layout, not the font.
LAYOUT_FIELDS = {"checkSumAdjustment", "indexToLocFormat", "numberOfHMetrics", "tableTag", "glyphOrder",
                 "extraNames", "mapping", "data", "glyphNameIndex"}
LINE = 40
# OpenType's names of the fields fontTools names otherwise (as warnings name them).
OPENTYPE_NAMES = {"ascent": "ascender", "descent": "descender"}
ROUND_TRIP_SECONDS = 600
# How a difference stands: no warning names it; a warning names it; a field
# the source's table version has not, filled by the export.
# Or one the README says is dropped on purpose (the Macintosh name records).
SILENT, NAMED, FILLED, ON_PURPOSE = "silent", "named", "filled", "purpose"


def unicode_map(font):
    mapped = {}
    for table in font["cmap"].tables if "cmap" in font else []:
        if table.isUnicode() and table.format != 14:
            for code, name in table.cmap.items():
                mapped.setdefault(code, name)
    return mapped


def variation_sequences(font):
    sequences = {}
    for table in font["cmap"].tables if "cmap" in font else []:
        if table.format == 14:
            for selector, pairs in table.uvsDict.items():
                for base, glyph in pairs:
                    sequences[(base, selector)] = glyph
    return sequences


def name_records(font):
    if "name" not in font:
        return {}
    records = {}
    for record in font["name"].names:
        try:
            text = record.toUnicode()
        except UnicodeDecodeError:
            text = repr(record.string)
        records[(record.platformID, record.platEncID, record.langID, record.nameID)] = text
    return records


def table_fields(font, tag):
    if tag not in font:
        return None
    table = font[tag]
    fields = {}
    for key, value in vars(table).items():
        if key.startswith("_") or key in LAYOUT_FIELDS:
            continue
        if key == "panose":
            fields[key] = tuple(vars(value)[k] for k in sorted(vars(value)))
        elif isinstance(value, (int, float, str, bytes)):
            fields[key] = value
    return fields


class OwnCoordinates:
    """TrueType glyphs, composite members included, drawn at their own
    coordinates (fontTools' glyph set moves each by the difference of its
    side bearing and the xMin its record states)."""

    def __init__(self, glyf):
        self.glyf = glyf

    def __getitem__(self, name):
        return OwnCoordinates.Glyph(self.glyf, name)

    class Glyph:
        def __init__(self, glyf, name):
            self.glyf, self.name = glyf, name

        def draw(self, pen):
            self.glyf[self.name].draw(pen, self.glyf)


def glyph_shapes(font):
    """Advance, left side bearing, bounds and area of every glyph, by name."""
    shapes = {}
    glyphs = OwnCoordinates(font["glyf"]) if "glyf" in font else font.getGlyphSet()
    metrics = font["hmtx"].metrics if "hmtx" in font else {}
    for name in font.getGlyphOrder():
        bounds, area = BoundsPen(glyphs), AreaPen(glyphs)
        try:
            for pen in (bounds, area):
                glyphs[name].draw(pen)
            shape = (tuple(round(v) for v in bounds.bounds) if bounds.bounds else None, round(area.value))
        except Exception as error:  # a glyph fontTools cannot draw
            shape = ("undrawable", type(error).__name__)
        advance, bearing = metrics.get(name, (None, None))
        shapes[name] = (advance, shape, bearing)
    return shapes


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


def script_lines(mapped):
    """The mapped characters above U+0020 by script, in lines of LINE."""
    by_script = collections.OrderedDict()
    for code in sorted(mapped):
        if code <= 0x20 or 0xD800 <= code < 0xE000:
            continue
        by_script.setdefault(unicodedata.script(chr(code)), []).append(chr(code))
    lines = []
    for script, characters in by_script.items():
        for start in range(0, len(characters), LINE):
            lines.append((script, "".join(characters[start:start + LINE])))
    return lines


def shaped(path, index, text_file, variations=None):
    command = ["hb-shape", "--no-clusters", "--font-funcs=ot", "--face-index=%d" % index, path,
               "--text-file", text_file]
    if variations:
        command.append("--variations=" + variations)
    out = subprocess.run(command, capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else ["hb-shape failed: " + out.stderr.strip()]


class Report:
    """The differences of one face, each with its kind and whether a
    warning names it."""

    def __init__(self, warnings):
        self.warnings = warnings
        self.items = []

    def named(self, *words):
        return any(word and word in warning for warning in self.warnings for word in words)

    def glyphs_named(self):
        """The glyph names the "glyphs are not written" warnings list, and
        how many glyphs they count."""
        names, count = set(), 0
        for warning in self.warnings:
            head, _, listed = warning.partition(" glyphs are not written")
            if listed and head.isdigit():
                count += int(head)
                names.update(listed[listed.rfind("(") + 1:].rstrip(").").split(", "))
        return names, count

    def add(self, kind, detail, *words):
        self.items.append((kind, detail, NAMED if words and self.named(*words) else SILENT))

    def fill(self, kind, detail):
        self.items.append((kind, detail, FILLED))

    def drop_on_purpose(self, kind, detail):
        self.items.append((kind, detail, ON_PURPOSE))


def compare_fields(report, source, result, tag):
    before, after = table_fields(source, tag), table_fields(result, tag)
    if before is None or after is None:
        if before != after:
            report.add("tables", "%s %s" % (tag, "not written" if after is None else "added"), tag)
        return
    for key in sorted(set(before) | set(after)):
        if before.get(key) == after.get(key):
            continue
        if key not in before or (key == "version" and tag == "OS/2" and after[key] > before[key]):
            report.fill("%s.%s" % (tag, key), "%s -> %s" % (before.get(key), after.get(key)))
        else:
            report.add("%s.%s" % (tag, key), "%s -> %s" % (before.get(key), after.get(key)),
                       "%s %s" % (tag, OPENTYPE_NAMES.get(key, key)))


def compare_glyphs(report, source, result):
    order, order2 = source.getGlyphOrder(), result.getGlyphOrder()
    kept = set(order2)
    lost = [g for g in order if g not in kept]
    named, count = report.glyphs_named()
    silent = [g for g in lost if g not in named] if count < len(lost) or "..." not in named else []
    if silent:
        report.add("glyphs", "%d glyphs not written, no warning names them: %s" % (len(silent), silent[:8]))
    if len(silent) < len(lost):
        report.add("glyphs", "%d glyphs not written, named in a warning" % (len(lost) - len(silent)), "not written")
    added = [g for g in order2 if g not in set(order)]
    if added:
        report.add("glyphs", "%d new glyph names: %s" % (len(added), added[:8]))
    if order != order2 and not lost and not added:
        report.add("glyphs", "glyph order differs")
    before, after = glyph_shapes(source), glyph_shapes(result)
    advances = [g for g in before if g in after and before[g][0] != after[g][0]]
    outlines = [g for g in before if g in after and before[g][1] != after[g][1]]
    if advances:
        report.add("glyphs.advance", "%d advances differ: %s" % (
            len(advances), ["%s %s->%s" % (g, before[g][0], after[g][0]) for g in advances[:4]]))
    bearings = [g for g in before if g in after and before[g][2] != after[g][2] and g not in outlines]
    if bearings:
        report.add("glyphs.lsb", "%d side bearings differ, outlines equal: %s" % (
            len(bearings), ["%s %s->%s" % (g, before[g][2], after[g][2]) for g in bearings[:4]]))
    if outlines:
        report.add("glyphs.outline", "%d outlines differ: %s" % (
            len(outlines), ["%s %s->%s" % (g, before[g][1], after[g][1]) for g in outlines[:3]]))
    notdef, notdef2 = order[0], order2[0]
    if before[notdef][0] != after[notdef2][0] or (before[notdef][1][0] is None) != (after[notdef2][1][0] is None):
        report.add("notdef", "advance %s -> %s, %s -> %s" % (
            before[notdef][0], after[notdef2][0], "empty" if before[notdef][1][0] is None else "drawn",
            "empty" if after[notdef2][1][0] is None else "drawn"), ".notdef")


def compare_mappings(report, source, result):
    before, after = unicode_map(source), unicode_map(result)
    missing = sorted(set(before) - set(after))
    extra = sorted(set(after) - set(before))
    changed = sorted(c for c in set(before) & set(after) if before[c] != after[c])
    if missing:
        report.add("cmap", "unmapped: %d %s" % (len(missing), ["U+%04X" % c for c in missing[:8]]))
    if extra:
        report.add("cmap", "mapped only by the export: %d %s" % (len(extra), ["U+%04X" % c for c in extra[:8]]))
    if changed:
        report.add("cmap", "mapped to other glyphs: %d %s" % (len(changed), ["U+%04X" % c for c in changed[:8]]))
    sequences, sequences2 = variation_sequences(source), variation_sequences(result)
    if sequences != sequences2:
        lost = set(sequences) - set(sequences2)
        report.add("uvs", "%d -> %d variation sequences, %d lost, %d changed" % (
            len(sequences), len(sequences2), len(lost),
            sum(1 for s in set(sequences) & set(sequences2) if sequences[s] != sequences2[s])))


def short(text):
    return repr(text) if text is None or len(text) <= 40 else repr(text[:37] + "...")


def compare_names(report, source, result):
    before, after = name_records(source), name_records(result)
    for key in sorted(set(before) | set(after)):
        if key[0] == 1 and key not in after:
            report.drop_on_purpose("name.mac", "%d/%d/0x%X id %d: %s" % (key + (short(before[key]),)))
        elif before.get(key) != after.get(key):
            report.add("name", "%d/%d/0x%X id %d: %s -> %s" % (key + (short(before.get(key)), short(after.get(key)))),
                       "name ID %d" % key[3])


def compare_tables(report, source, result):
    tags, tags2 = set(source.reader.keys()), set(result.reader.keys())
    for tag in sorted(tags - tags2 - MAY_GO):
        report.add("tables", "%s not written" % tag, tag)
    for tag in sorted(tags2 - tags - {"DSIG"}):
        report.add("tables", "%s added" % tag)
    for tag in sorted(tags & tags2):
        if tag in REBUILT or tag == "GlyphOrder":
            continue
        if tag == "kern":
            before, after = kern_pairs(source), kern_pairs(result)
            if before != after:
                report.add("kern", "pairs %d -> %d, %d lost, %d changed" % (
                    len(before), len(after), len(set(before) - set(after)),
                    sum(1 for p in set(before) & set(after) if before[p] != after[p])), "kern")
        elif table_bytes(result, tag) != table_bytes(source, tag):
            report.add("tables", "%s changed" % tag, tag)


def compare_shaping(report, source_path, index, result_path, source, work):
    lines = script_lines(unicode_map(source))
    if not lines:
        return
    text_file = os.path.join(work, "text.txt")
    with open(text_file, "w", encoding="utf-8") as out:
        for _, text in lines:
            out.write(text + "\n")
    locations = [None]
    if "fvar" in source:
        locations += [",".join("%s=%g" % (a, v) for a, v in i.coordinates.items()) for i in source["fvar"].instances]
    for location in locations:
        shaped_source = shaped(source_path, index, text_file, location)
        shaped_result = shaped(result_path, 0, text_file, location)
        differing = [i for i, (a, b) in enumerate(zip(shaped_source, shaped_result)) if a != b]
        if len(shaped_source) != len(shaped_result) or differing:
            first = differing[0] if differing else 0
            scripts = sorted({lines[i][0] for i in differing if i < len(lines)})
            report.add("hb-shape", "%s%d of %d lines differ (%s); first: %s | %s" % (
                "at %s: " % location if location else "", len(differing), len(shaped_source), ",".join(scripts),
                shaped_source[first][:100] if shaped_source else "", shaped_result[first][:100] if shaped_result else ""))


def compare(report, source_path, index, result_path, work):
    source = TTFont(source_path, fontNumber=index, lazy=True)
    result = TTFont(result_path, lazy=True)
    compare_glyphs(report, source, result)
    compare_mappings(report, source, result)
    compare_names(report, source, result)
    for tag in ("OS/2", "head", "post", "hhea"):
        compare_fields(report, source, result, tag)
    compare_tables(report, source, result)
    compare_shaping(report, source_path, index, result_path, source, work)


def round_trip(program, path, index, work):
    flavour = ".otf" if "CFF " in TTFont(path, fontNumber=index, lazy=True).reader.keys() else ".ttf"
    result = os.path.join(work, "result" + flavour)
    try:
        run = subprocess.run([program, path, result, "1", str(index)], capture_output=True, text=True,
                             timeout=ROUND_TRIP_SECONDS)
    except subprocess.TimeoutExpired:
        return None, ["font_roundtrip took more than %d s" % ROUND_TRIP_SECONDS]
    warnings = [line[len("warning: "):] for line in run.stderr.splitlines() if line.startswith("warning: ")]
    if run.returncode != 0 or not os.path.exists(result):
        last = run.stderr.strip().splitlines()[-1:]
        return None, warnings + ["font_roundtrip failed: " + (last[0] if last else "exit %d" % run.returncode)]
    return result, warnings


def check_face(job):
    program, path, index, reference, label = job
    with tempfile.TemporaryDirectory() as work:
        result, warnings = round_trip(program, path, index, work)
        report = Report(warnings)
        if result is None:
            report.add("failed", warnings[-1])
        else:
            try:
                compare(report, reference, index, result, work)
            except Exception as error:  # the result cannot be read
                report.add("failed", "comparison failed: %s: %s" % (type(error).__name__, error))
    return label, report.items, warnings


def faces(path):
    with open(path, "rb") as font:
        if font.read(4) != b"ttcf":
            return [0]
    return list(range(len(TTCollection(path).fonts)))


def installed_fonts():
    found = []
    for folder, _, files in os.walk(FONT_FOLDERS):
        found += [os.path.join(folder, f) for f in files if f.lower().endswith(EXTENSIONS)]
    return sorted(found)


def jobs_for(program, fonts):
    jobs = []
    for path in fonts:
        reference = path
        if path.endswith(".woff2"):
            # What the WOFF2 file holds: woff2_decompress's font.
            subprocess.run(["woff2_decompress", path], capture_output=True, check=True)
            reference = path[:-len(".woff2")] + ".ttf"
        collection = path.lower().endswith((".ttc", ".otc"))
        for index in faces(reference):
            label = os.path.relpath(path, FONT_FOLDERS) if path.startswith(FONT_FOLDERS) else os.path.basename(path)
            jobs.append((program, path, index, reference, label + ("#%d" % index if collection else "")))
    return jobs


def print_face(label, items, warnings):
    silent = [item for item in items if item[2] == SILENT]
    print("%s: %s" % (label, "OK" if not items else "%d differences, %d silent" % (len(items), len(silent))))
    for kind, detail, state in items:
        print("  - %s%s: %s" % (kind, "" if state == SILENT else " (%s)" % state, detail))
    for warning in warnings:
        print("  warning: " + warning[:300])
    sys.stdout.flush()


def print_summary(results):
    counts = {state: collections.Counter() for state in (SILENT, NAMED, FILLED, ON_PURPOSE)}
    examples = {}
    for label, items, _ in results:
        for kind, state in {(kind, state) for kind, _, state in items}:
            counts[state][kind] += 1
            if state == SILENT:
                examples.setdefault(kind, label)
    print("\nSummary over %d faces (%d without a silent difference): faces per kind of difference" %
          (len(results), sum(1 for _, items, _ in results if all(i[2] != SILENT for i in items))))
    print("  %-26s %7s %7s %7s %7s  %s" % ("kind", SILENT, NAMED, FILLED, ON_PURPOSE, "first silent face"))
    for kind in sorted(set().union(*counts.values())):
        print("  %-26s %7d %7d %7d %7d  %s" % (kind, counts[SILENT][kind], counts[NAMED][kind], counts[FILLED][kind],
                                                counts[ON_PURPOSE][kind], examples.get(kind, "")))


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("-j", type=int, default=4, help="parallel workers")
    parser.add_argument("--only", default="", help="only the installed faces whose path holds this text")
    parser.add_argument("program")
    parser.add_argument("fonts", nargs="*")
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)
    with tempfile.TemporaryDirectory() as work:
        fonts = arguments.fonts
        if not fonts:
            fonts = [f for f in installed_fonts() if arguments.only in f]
            if not arguments.only:
                source = os.path.join(work, "DejaVuSans.ttf")
                subprocess.run(["cp", os.path.join(FONT_FOLDERS, "truetype/dejavu/DejaVuSans.ttf"), source], check=True)
                subprocess.run(["woff2_compress", source], capture_output=True, check=True)
                fonts.append(os.path.join(work, "DejaVuSans.woff2"))
        jobs = jobs_for(program, fonts)
        # The largest faces first, so that no long one starts last.
        jobs.sort(key=lambda job: -os.path.getsize(job[3]))
        results = []
        with multiprocessing.Pool(arguments.j) as pool:
            for label, items, warnings in pool.imap_unordered(check_face, jobs):
                print_face(label, items, warnings)
                results.append((label, items, warnings))
    print_summary(sorted(results))
    return 1 if any(state == SILENT for _, items, _ in results for _, _, state in items) else 0


if __name__ == "__main__":
    sys.exit(main())
