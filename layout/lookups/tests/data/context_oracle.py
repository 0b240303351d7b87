# fontTools' view of (chained) context and reverse chaining subtables, as
# rules in match order: glyph-id sets per position (class 0 as "~" and the
# glyphs its ClassDef classifies), then the lookup records.
#   extract <font> <GSUB|GPOS> <table.bin>: writes the table's bytes and
#       prints "list <LookupList offset>", then every subtable of the font.
#   decode <font> <GSUB|GPOS> <folder>: every "<lookup>.<sub>.bin" of the
#       folder, read as a chained context or (".rc.bin") reverse chaining one.
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otBase import OTTableReader

CONTEXT = {"GSUB": (5, 6), "GPOS": (7, 8)}
EXTENSION = {"GSUB": 7, "GPOS": 9}


def gid_set(font, names):
    return " ".join(str(g) for g in sorted(font.getGlyphID(n) for n in names))


def records(rule):
    found = getattr(rule, "SubstLookupRecord", None)
    if found is None:
        found = getattr(rule, "PosLookupRecord", None) or []
    return ",".join("%d:%d" % (r.SequenceIndex, r.LookupListIndex) for r in found)


def rule_line(back, inp, ahead, recs):
    return "B:%s I:%s L:%s R:%s" % ("|".join(back), "|".join(inp), "|".join(ahead), recs)


def class_sets(font, class_def):
    defs = class_def.classDefs if class_def is not None else {}
    by_value = {}
    for name, value in defs.items():
        by_value.setdefault(value, []).append(name)
    union = gid_set(font, [n for n, v in defs.items() if v != 0])

    def of(value):
        if value == 0:
            return "~" + union
        return gid_set(font, by_value.get(value, []))

    return of


def rule_sets(st, names):
    for name in names:
        found = getattr(st, name, None)
        if found is not None:
            return found
    return []


def rules_of(font, st):
    lines = []
    chained = hasattr(st, "BacktrackCoverage") or hasattr(st, "ChainSubRuleSet") or hasattr(st, "ChainPosRuleSet") \
        or hasattr(st, "ChainSubClassSet") or hasattr(st, "ChainPosClassSet") or hasattr(st, "BacktrackClassDef")
    if st.Format == 1:
        sets = rule_sets(st, ["ChainSubRuleSet", "ChainPosRuleSet", "SubRuleSet", "PosRuleSet"])
        for first, rule_set in zip(st.Coverage.glyphs, sets):
            if rule_set is None:
                continue
            rules = rule_sets(rule_set, ["ChainSubRule", "ChainPosRule", "SubRule", "PosRule"])
            for rule in rules:
                back = [gid_set(font, [g]) for g in getattr(rule, "Backtrack", [])]
                inp = [gid_set(font, [first])] + [gid_set(font, [g]) for g in rule.Input]
                ahead = [gid_set(font, [g]) for g in getattr(rule, "LookAhead", [])]
                lines.append(rule_line(back, inp, ahead, records(rule)))
    elif st.Format == 2:
        if chained:
            back_of = class_sets(font, st.BacktrackClassDef)
            in_of = class_sets(font, st.InputClassDef)
            ahead_of = class_sets(font, st.LookAheadClassDef)
        else:
            back_of = ahead_of = None
            in_of = class_sets(font, st.ClassDef)
        sets = rule_sets(st, ["ChainSubClassSet", "ChainPosClassSet", "SubClassSet", "PosClassSet"])
        for first, rule_set in enumerate(sets):
            if rule_set is None:
                continue
            rules = rule_sets(rule_set, ["ChainSubClassRule", "ChainPosClassRule", "SubClassRule", "PosClassRule"])
            for rule in rules:
                rest = getattr(rule, "Input", None)
                if rest is None:
                    rest = rule.Class
                back = [back_of(v) for v in getattr(rule, "Backtrack", [])]
                inp = [in_of(first)] + [in_of(v) for v in rest]
                ahead = [ahead_of(v) for v in getattr(rule, "LookAhead", [])]
                lines.append(rule_line(back, inp, ahead, records(rule)))
    else:
        if chained:
            back = [gid_set(font, c.glyphs) for c in st.BacktrackCoverage]
            inp = [gid_set(font, c.glyphs) for c in st.InputCoverage]
            ahead = [gid_set(font, c.glyphs) for c in st.LookAheadCoverage]
        else:
            back, ahead = [], []
            inp = [gid_set(font, c.glyphs) for c in st.Coverage]
        lines.append(rule_line(back, inp, ahead, records(st)))
    # Match order matters among rules of one first input set only.
    lines.sort(key=lambda line: line.split(" I:")[1].split("|")[0].split(" L:")[0])
    return lines


def reverse_of(font, st):
    back = "|".join(gid_set(font, c.glyphs) for c in st.BacktrackCoverage)
    ahead = "|".join(gid_set(font, c.glyphs) for c in st.LookAheadCoverage)
    pairs = sorted((font.getGlyphID(g), font.getGlyphID(s)) for g, s in zip(st.Coverage.glyphs, st.Substitute))
    return ["RC B:%s L:%s M:%s" % (back, ahead, " ".join("%d>%d" % p for p in pairs))]


def print_subtable(key, lines):
    print("sub " + key)
    for line in lines:
        print(line)


def extract(path, tag, out):
    font = TTFont(path)
    data = font.reader[tag]
    with open(out, "wb") as f:
        f.write(data)
    print("list %d" % int.from_bytes(data[8:10], "big"))
    print("glyphs %d" % len(font.getGlyphOrder()))
    table = font[tag].table
    print("lookups %d" % len(table.LookupList.Lookup))
    context = CONTEXT[tag]
    for index, lookup in enumerate(table.LookupList.Lookup):
        for sub_index, st in enumerate(lookup.SubTable):
            kind = lookup.LookupType
            if kind == EXTENSION[tag]:
                kind = st.ExtensionLookupType
                st = st.ExtSubTable
            if kind in context:
                print_subtable("%d.%d" % (index, sub_index), rules_of(font, st))
            elif tag == "GSUB" and kind == 8:
                print_subtable("%d.%d" % (index, sub_index), reverse_of(font, st))


def decode(path, tag, folder):
    font = TTFont(path)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".bin"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        reverse = name.endswith(".rc.bin")
        if reverse:
            st = ot.ReverseChainSingleSubst()
        else:
            st = ot.ChainContextSubst() if tag == "GSUB" else ot.ChainContextPos()
        st.decompile(OTTableReader(data, tableTag=tag), font)
        key = ".".join(name.split(".")[:2])
        print_subtable(key, reverse_of(font, st) if reverse else rules_of(font, st))


if sys.argv[1] == "extract":
    extract(sys.argv[2], sys.argv[3], sys.argv[4])
else:
    decode(sys.argv[2], sys.argv[3], sys.argv[4])
