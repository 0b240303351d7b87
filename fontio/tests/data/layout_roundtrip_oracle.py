# The layout of a font and of its re-exported copy compared: HarfBuzz
# shapes the GPL-3 text and the Greek, Russian, Vietnamese, Arabic, Hebrew,
# Thai and Hindi country and language names of iso-codes with both fonts
# (hb-shape, default features, LC_ALL=C.UTF-8); every line must give the
# same glyphs (by name: the export may reorder them), clusters, advances and offsets. fontTools then
# lists per language system the features with their lookup types and flags.
#
#   layout_roundtrip_oracle.py ORIGINAL EXPORTED WORKDIR
# prints one JSON object: lines, mismatches, examples, structure.
import gettext
import json
import os
import subprocess
import sys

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


def shape(font, path):
    env = {k: v for k, v in os.environ.items() if k != "LANG"}
    env["LC_ALL"] = "C.UTF-8"
    out = subprocess.run(["hb-shape", "--output-format=json", "--text-file=" + path, font],
                         capture_output=True, text=True, env=env, check=True).stdout
    rows = []
    for line in out.splitlines():
        rows.append([(g["g"], g["cl"], g["ax"], g["ay"], g["dx"], g["dy"]) for g in json.loads(line)])
    return rows


MARK_FLAGS = 0xFF10  # mark attachment type and mark filtering set: either names a mark class


def lookup_kind(table_tag, lookup):
    kind = lookup.LookupType
    if (table_tag, kind) in (("GSUB", 7), ("GPOS", 9)):
        kind = lookup.SubTable[0].ExtensionLookupType
    # Context lookups are written as chained ones.
    kind = {("GSUB", 5): 6, ("GPOS", 7): 8}.get((table_tag, kind), kind)
    flag = lookup.LookupFlag
    return "%d/%d%s" % (kind, flag & 0x000F, "m" if flag & MARK_FLAGS else "")


def structure(path):
    font = TTFont(path)
    result = {}
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        if not table.ScriptList or not table.FeatureList:
            continue
        features = table.FeatureList.FeatureRecord
        lookups = table.LookupList.Lookup if table.LookupList else []
        for script in table.ScriptList.ScriptRecord:
            systems = [("dflt", script.Script.DefaultLangSys)] if script.Script.DefaultLangSys else []
            systems += [(l.LangSysTag, l.LangSys) for l in script.Script.LangSysRecord]
            for lang_tag, lang in systems:
                indexes = list(lang.FeatureIndex)
                if lang.ReqFeatureIndex != 0xFFFF:
                    indexes.insert(0, lang.ReqFeatureIndex)
                entry = {}
                for index in indexes:
                    record = features[index]
                    kinds = [lookup_kind(tag, lookups[i]) for i in record.Feature.LookupListIndex]
                    entry.setdefault(record.FeatureTag, set()).update(kinds)
                key = "%s %s %s" % (tag, script.ScriptTag, lang_tag)
                result[key] = {k: sorted(v) for k, v in entry.items()}
    return result


os.makedirs(workdir, exist_ok=True)
lines = mismatches = 0
examples = []
for name, content in texts().items():
    path = os.path.join(workdir, name + ".txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(content) + "\n")
    before, after = shape(original, path), shape(exported, path)
    for i, (a, b) in enumerate(zip(before, after)):
        lines += 1
        if a != b:
            mismatches += 1
            if len(examples) < 5:
                examples.append({"text": name, "line": content[i], "original": a[:12], "exported": b[:12]})
    if len(before) != len(after):
        mismatches += abs(len(before) - len(after))

a, b = structure(original), structure(exported)
differences = []
for key in sorted(set(a) | set(b)):
    if a.get(key) != b.get(key):
        differences.append({"system": key, "original": a.get(key), "exported": b.get(key)})
print(json.dumps({"lines": lines, "mismatches": mismatches, "examples": examples, "structure": differences[:10],
                  "structure_count": len(differences)}))
