# The layout of a font and of its re-exported copy compared: HarfBuzz
# shapes the GPL-3 text and the Greek, Russian, Vietnamese, Arabic, Hebrew,
# Thai and Hindi country and language names of iso-codes with both fonts
# (hb-shape, default features, LC_ALL=C.UTF-8); every line must give the
# same glyphs (matched by outline, see glyph_matches), clusters, advances
# and offsets. fontTools then
# lists per language system of either font the features with their lookup
# types and flags, each system resolved as a shaper does (a missing
# language falls back to the script's default, a missing script to DFLT,
# dflt or latn).
#
#   layout_roundtrip_oracle.py ORIGINAL EXPORTED WORKDIR
# prints one JSON object: lines, mismatches, examples, structure.
import gettext
import json
import os
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

original, exported, workdir = sys.argv[1:4]
LANGUAGES = ["el", "ru", "vi", "ar", "he", "th", "hi"]
CATALOGS = ["iso_3166-1", "iso_639-3"]


def texts():
    result = {}
    with open("/usr/share/common-licenses/GPL-3", encoding="utf-8") as f:
        result["gpl3"] = [line.rstrip("\n") for line in f if line.strip()]
    for language in LANGUAGES:
        lines = []
        for catalog in CATALOGS:
            path = "/usr/share/locale/%s/LC_MESSAGES/%s.mo" % (language, catalog)
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                translations = gettext.GNUTranslations(f)
            lines += sorted(v for k, v in translations._catalog.items() if k and v and "\n" not in v)
        result[language] = lines
    return result


def outlines(path):
    """Per glyph id what the glyph draws, composites decomposed."""
    font = TTFont(path)
    glyphs = font.getGlyphSet()
    result = []
    for name in font.getGlyphOrder():
        pen = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(pen)
        result.append(pen.value)
    return result


def structure_of(outline):
    return tuple((op, len(points)) for op, points in outline)


def distance(a, b):
    """The largest coordinate difference of two outlines of one structure
    (a contour of off-curve points only ends in None)."""
    largest = 0
    for (_, ps), (_, qs) in zip(a, b):
        for p, q in zip(ps, qs):
            if p is None or q is None:
                if p is not q:
                    return float("inf")
                continue
            largest = max(largest, abs(p[0] - q[0]), abs(p[1] - q[1]))
    return largest


def glyph_matches(source, exported):
    """The import renames glyphs and the export may reorder them (and move
    a flattened component by a unit), so glyphs are matched by outline: each
    glyph id of either font maps to the first source glyph that draws the
    same outline, or one within a unit of it; .notdef stays .notdef."""
    first = {}
    for gid, outline in enumerate(source):
        first.setdefault(repr(outline), gid)
    by_structure = {}
    for outline_key, gid in first.items():
        by_structure.setdefault(structure_of(source[gid]), []).append(gid)
    source_ids = [first[repr(outline)] for outline in source]
    exported_ids = []
    for outline in exported:
        if not exported_ids:
            exported_ids.append(source_ids[0])  # .notdef, which the export may draw
            continue
        gid = first.get(repr(outline))
        if gid is None:
            near = [g for g in by_structure.get(structure_of(outline), []) if distance(source[g], outline) <= 1]
            gid = near[0] if len(near) == 1 else -1
        exported_ids.append(gid)
    return source_ids, exported_ids


def shape(font, path, ids, notdef_advance=True):
    env = {k: v for k, v in os.environ.items() if k != "LANG"}
    env["LC_ALL"] = "C.UTF-8"
    out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--text-file=" + path, font],
                         capture_output=True, text=True, env=env, check=True).stdout
    rows = []
    for line in out.splitlines():
        rows.append([(ids[g["g"]], g["cl"], g["ax"] if notdef_advance or g["g"] != 0 else None, g["ay"],
                      g["dx"], g["dy"]) for g in json.loads(line)])
    return rows


def notdef_advance(path):
    font = TTFont(path)
    return font["hmtx"][font.getGlyphOrder()[0]][0]


MARK_FLAGS = 0xFF10  # mark attachment type and mark filtering set: either names a mark class


def lookup_kind(table_tag, lookup):
    kind = lookup.LookupType
    if (table_tag, kind) in (("GSUB", 7), ("GPOS", 9)):
        kind = lookup.SubTable[0].ExtensionLookupType
    # Context lookups are written as chained ones.
    kind = {("GSUB", 5): 6, ("GPOS", 7): 8}.get((table_tag, kind), kind)
    flag = lookup.LookupFlag
    # With IgnoreMarks set no mark is seen: a mark class named beside it does nothing.
    marks = flag & MARK_FLAGS and not flag & 0x0008
    return "%d/%d%s" % (kind, flag & 0x000F, "m" if marks else "")


def language_systems(path):
    """Per table the scripts, each a map of language tag ("dflt" for the
    default) to its feature index list, the required feature first."""
    font = TTFont(path)
    tables = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        if not table.ScriptList or not table.FeatureList:
            continue
        scripts = {}
        for script in table.ScriptList.ScriptRecord:
            systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
            systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
            languages = scripts.setdefault(script.ScriptTag, {})
            for lang_tag, lang in systems:
                indexes = list(lang.FeatureIndex)
                if lang.ReqFeatureIndex != 0xFFFF:
                    indexes.insert(0, lang.ReqFeatureIndex)
                languages.setdefault(lang_tag, indexes)
        tables[tag] = (table, scripts)
    return tables


def resolve(scripts, script_tag, lang_tag):
    """The language system a shaper takes for the pair of tags: the script,
    else DFLT, dflt or latn; in it the language, else the default."""
    for tag in (script_tag, "DFLT", "dflt", "latn"):
        if tag in scripts:
            languages = scripts[tag]
            return languages.get(lang_tag, languages.get("dflt"))
    return None


def features(table_tag, table, indexes):
    if indexes is None:
        return None
    records = table.FeatureList.FeatureRecord
    lookups = table.LookupList.Lookup if table.LookupList else []
    entry = {}
    for index in indexes:
        record = records[index]
        kinds = [lookup_kind(table_tag, lookups[i]) for i in record.Feature.LookupListIndex]
        entry.setdefault(record.FeatureTag, set()).update(kinds)
    return {k: sorted(v) for k, v in entry.items()}


def structure(tables, systems):
    """Every language system of systems as the font's tables resolve it."""
    result = {}
    for table_tag, script_tag, lang_tag in systems:
        key = "%s %s %s" % (table_tag, script_tag, lang_tag)
        if table_tag not in tables:
            result[key] = None
            continue
        table, scripts = tables[table_tag]
        result[key] = features(table_tag, table, resolve(scripts, script_tag, lang_tag))
    return result


os.makedirs(workdir, exist_ok=True)
source = original
# An empty .notdef gets a drawn box on export, with the box's advance.
same_notdef = notdef_advance(original) == notdef_advance(exported)
source_ids, exported_ids = glyph_matches(outlines(original), outlines(exported))
lines = mismatches = 0
examples = []
for name, content in texts().items():
    path = os.path.join(workdir, name + ".txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(content) + "\n")
    before = shape(source, path, source_ids, same_notdef)
    after = shape(exported, path, exported_ids, same_notdef)
    for i, (a, b) in enumerate(zip(before, after)):
        lines += 1
        if a != b:
            mismatches += 1
            if len(examples) < 5:
                examples.append({"text": name, "line": content[i], "original": a[:12], "exported": b[:12]})
    if len(before) != len(after):
        mismatches += abs(len(before) - len(after))

# The language systems either font lists, each resolved in both: a system
# the export leaves out must fall back to the same features.
before_tables, after_tables = language_systems(original), language_systems(exported)
systems = set()
for tables in (before_tables, after_tables):
    for table_tag, (_, scripts) in tables.items():
        systems.update((table_tag, s, l) for s, languages in scripts.items() for l in languages)
a, b = structure(before_tables, systems), structure(after_tables, systems)
differences = []
for key in sorted(set(a) | set(b)):
    if a.get(key) != b.get(key):
        differences.append({"system": key, "original": a.get(key), "exported": b.get(key)})
print(json.dumps({"lines": lines, "mismatches": mismatches, "examples": examples, "structure": differences[:10],
                  "structure_count": len(differences)}))
