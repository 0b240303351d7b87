# fontTools as the oracle of import then export: compares the exported font
# with its source for every code point of the source's best cmap (glyph 0
# left out) and prints one JSON object:
#   codes       code points compared
#   glyphs      [source count, exported count]
#   dropped     source tables the export did not write
#   mismatches  the first differences, each "U+CODE what"
#   names       Windows English names (IDs 0-14, 16-25) that differ
# Per code point: the glyph's decomposed outline (points, on-curve flags,
# contour ends), its own record (a simple glyph's points and ends; a
# composite's members, each by its member's decomposed outline, offset
# (matched points resolved), flags and transform; nested composites are flattened by the export,
# so only their decomposed outlines are compared), advance, left side
# bearing (within the one unit of rounding), and the post name against the name the importer gave (NAMES
# file: "CODE NAME" lines). The use-my-metrics flag is not the source's: the
# export gives it to the first member placed as it stands (no offset, no
# transform) whose advance is the composite's, and to no other.
#
# usage: roundtrip_oracle.py SOURCE EXPORTED NAMES
import json
import sys

from fontTools.ttLib import TTFont

KEPT_FLAGS = 0x0004 | 0x0400 | 0x0800 | 0x1000
USE_MY_METRICS = 0x0200
NAME_IDS = set(range(0, 15)) | set(range(16, 26))


def decomposed(glyf, name):
    g = glyf[name]
    if g.numberOfContours == 0:
        return ()
    coords, ends, flags = g.getCoordinates(glyf)
    if len(coords) == 0:
        return ()
    return (tuple(ends), tuple((x, y, f & 1) for (x, y), f in zip(coords, flags)))


def same_outline(a, b):
    """Equal ends and flags, points within half a unit: flattening a nested
    scaled composite rounds the combined member offset to whole units."""
    if a == () or b == ():
        return a == b
    return a[0] == b[0] and len(a[1]) == len(b[1]) and all(
        p[2] == q[2] and abs(p[0] - q[0]) <= 0.5 and abs(p[1] - q[1]) <= 0.5 for p, q in zip(a[1], b[1]))


def own_record(glyf, name):
    g = glyf[name]
    if not g.isComposite():
        return ("simple", decomposed(glyf, name))
    if any(glyf[c.glyphName].isComposite() for c in g.components):
        return None
    members = []
    coords = []
    for c in g.components:
        t = getattr(c, "transform", [[1, 0], [0, 1]])
        sub = glyf[c.glyphName].getCoordinates(glyf)[0].copy()
        sub.transform(t)
        if hasattr(c, "firstPt"):
            (x1, y1), (x2, y2) = coords[c.firstPt], sub[c.secondPt]
            place = (x1 - x2, y1 - y2)
        else:
            place = (c.x, c.y)
        sub.translate(place)
        coords.extend(sub)
        members.append((decomposed(glyf, c.glyphName), place, c.flags & KEPT_FLAGS,
                        tuple(round(v, 4) for row in t for v in row)))
    return ("composite", tuple(members))


def use_my_metrics_as_set(font, name):
    """Whether the composite's use-my-metrics flags follow the advances."""
    g = font["glyf"][name]
    if not g.isComposite():
        return True
    advance = font["hmtx"][name][0]
    expected, found = [], False
    for c in g.components:
        plain = (getattr(c, "transform", [[1, 0], [0, 1]]) == [[1, 0], [0, 1]] and not hasattr(c, "firstPt")
                 and (c.x, c.y) == (0, 0))
        flag = not found and plain and font["hmtx"][c.glyphName][0] == advance
        found = found or flag
        expected.append(flag)
    return expected == [bool(c.flags & USE_MY_METRICS) for c in g.components]


def windows_names(font):
    return {r.nameID: r.toUnicode() for r in font["name"].names
            if r.platformID == 3 and r.platEncID in (1, 10) and r.langID == 0x409 and r.nameID in NAME_IDS}


def compare(source_path, exported_path, names_path):
    src, out = TTFont(source_path), TTFont(exported_path)
    imported = {}
    with open(names_path) as f:
        for line in f:
            code, name = line.split()
            imported[int(code)] = name
    src_map, out_map = src.getBestCmap(), out.getBestCmap()
    src_order = src.getGlyphOrder()
    mismatches = []
    codes = 0
    for code, src_name in sorted(src_map.items()):
        if src_name == src_order[0]:
            continue
        codes += 1
        tag = "U+%04X" % code
        out_name = out_map.get(code)
        if out_name is None:
            mismatches.append(tag + " not mapped")
            continue
        if imported.get(code) != out_name:
            mismatches.append("%s named %s, imported as %s" % (tag, out_name, imported.get(code)))
        if not same_outline(decomposed(src["glyf"], src_name), decomposed(out["glyf"], out_name)):
            mismatches.append(tag + " decomposed outline")
        src_record = own_record(src["glyf"], src_name)
        # Members without outlines go, so a composite of empty glyphs is empty.
        has_outline = decomposed(src["glyf"], src_name) != ()
        if src_record is not None and has_outline and src_record != own_record(out["glyf"], out_name):
            mismatches.append(tag + " glyph record")
        if not use_my_metrics_as_set(out, out_name):
            mismatches.append(tag + " use-my-metrics")
        (src_advance, src_lsb), (out_advance, out_lsb) = src["hmtx"][src_name], out["hmtx"][out_name]
        # Scaled members give half units, rounded half to even here, half up there.
        if src_advance != out_advance or abs(src_lsb - out_lsb) > 1:
            mismatches.append("%s metrics %s, source %s" % (tag, out["hmtx"][out_name], src["hmtx"][src_name]))
    src_names, out_names = windows_names(src), windows_names(out)
    # Typographic family and subfamily equal to IDs 1 and 2 need not be written.
    for typographic, legacy in ((16, 1), (17, 2)):
        if typographic not in out_names and src_names.get(typographic) == out_names.get(legacy):
            src_names.pop(typographic, None)
    names = ["%d: %r -> %r" % (i, src_names.get(i), out_names.get(i))
             for i in sorted(NAME_IDS) if src_names.get(i) != out_names.get(i)]
    print(json.dumps({
        "codes": codes,
        "glyphs": [len(src_order), len(out.getGlyphOrder())],
        "dropped": sorted(t for t in src.reader.keys() if t not in out.reader.keys()),
        "mismatches": mismatches[:20],
        "mismatch_count": len(mismatches),
        "names": names,
    }))


if __name__ == "__main__":
    compare(*sys.argv[1:4])
