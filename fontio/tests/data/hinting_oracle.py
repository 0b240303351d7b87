# fontTools as the oracle of a hinted round trip: pairs the glyphs of the
# exported font with those of its source and tells which came through as
# the bytecode interpreter sees them. Writes one JSON object to OUT:
#   pairs    [source glyph id, exported glyph id] of every unchanged glyph
#   flagged  the same of the glyphs whose points and instructions are
#            unchanged but whose use-my-metrics flags are not
#   paired   number of glyphs paired
#   changed  {reasons: count} of the paired glyphs that changed
#   examples {reasons: [source glyph names]}, the first few of each
#   tables   the hinting tables (cvt, fpgm, prep) whose bytes differ
#   maxp     the maxp hinting fields that differ, "field source exported"
# Glyph 0 is paired with glyph 0, the others through the source's best
# cmap, then composite members by position. A glyph is unchanged when its
# points, on-curve flags, contour ends, box, instructions, advance and side
# bearing are the source's; a composite when its members (glyphs, flags,
# offsets or matched points, transforms) are and every member glyph is
# unchanged.
#
# usage: hinting_oracle.py SOURCE EXPORTED OUT
import json
import sys

from fontTools.ttLib import TTFont

# Member flags the interpreter reads (not the encoding bits 0x1, 0x20, 0x100).
MEMBER_FLAGS = 0x0002 | 0x0004 | 0x0008 | 0x0040 | 0x0080 | 0x0200 | 0x0400 | 0x0800 | 0x1000
USE_MY_METRICS = 0x0200
MAXP_FIELDS = ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
               "maxStackElements")
EXAMPLES = 8
# Changes that leave the points and instructions as they were.
SAME_POINTS = ("use-my-metrics",)


def program(glyph):
    prog = getattr(glyph, "program", None)
    return bytes(prog.getBytecode()) if prog is not None else b""


def box(glyph):
    return tuple(getattr(glyph, k, 0) for k in ("xMin", "yMin", "xMax", "yMax"))


def member_key(component, flags_mask):
    transform = tuple(round(v, 5) for row in getattr(component, "transform", [[1, 0], [0, 1]]) for v in row)
    place = (component.firstPt, component.secondPt) if hasattr(component, "firstPt") else (component.x, component.y)
    return (component.flags & flags_mask, place, transform)


class Pairing:
    def __init__(self, src, out):
        self.src, self.out = src, out
        self.sglyf, self.oglyf = src["glyf"], out["glyf"]
        self.sorder, self.oorder = src.getGlyphOrder(), out.getGlyphOrder()
        self.reasons = {}  # source name -> list of reasons (empty: unchanged)
        self.partner = {}  # source name -> exported name

    def pair(self, sname, oname):
        if sname not in self.partner:
            self.partner[sname] = oname

    def reasons_of(self, sname):
        if sname not in self.reasons:
            self.reasons[sname] = ["cycle"]  # in progress
            self.reasons[sname] = self.compare(sname, self.partner[sname])
        return self.reasons[sname]

    def unchanged(self, sname):
        return all(why in SAME_POINTS for why in self.reasons_of(sname))

    def compare(self, sname, oname):
        s, o = self.sglyf[sname], self.oglyf[oname]
        why = []
        if self.src["hmtx"][sname] != self.out["hmtx"][oname]:
            why.append("metrics")
        if s.isComposite() != o.isComposite():
            return why + ["kind"]
        if program(s) != program(o):
            why.append("instructions")
        if s.numberOfContours != 0 and box(s) != box(o):
            why.append("box")
        if s.isComposite():
            why += self.compare_members(s, o)
        elif s.numberOfContours != o.numberOfContours:
            why.append("points")
        elif s.numberOfContours > 0:
            sc, se, sf = s.getCoordinates(self.sglyf)
            oc, oe, of = o.getCoordinates(self.oglyf)
            if list(se) != list(oe) or len(sc) != len(oc):
                why.append("points")
            elif list(sc) != list(oc) or [f & 1 for f in sf] != [f & 1 for f in of]:
                why.append("points")
        return why

    def compare_members(self, s, o):
        if len(s.components) != len(o.components):
            return ["members"]
        why = []
        for a, b in zip(s.components, o.components):
            self.pair(a.glyphName, b.glyphName)
            if self.partner[a.glyphName] != b.glyphName:
                why.append("members")
            elif member_key(a, MEMBER_FLAGS & ~USE_MY_METRICS) != member_key(b, MEMBER_FLAGS & ~USE_MY_METRICS):
                why.append("members")
            elif a.flags & USE_MY_METRICS != b.flags & USE_MY_METRICS:
                why.append("use-my-metrics")
            if not self.unchanged(a.glyphName):
                why.append("member glyph")
        return sorted(set(why))


def main(source_path, exported_path, out_path):
    src, out = TTFont(source_path), TTFont(exported_path)
    pairing = Pairing(src, out)
    pairing.pair(pairing.sorder[0], pairing.oorder[0])
    out_map = out.getBestCmap()
    for code, sname in sorted(src.getBestCmap().items()):
        if code in out_map:
            pairing.pair(sname, out_map[code])
    for sname in list(pairing.partner):
        pairing.reasons_of(sname)
    changed, examples, pairs = {}, {}, []
    flagged = []
    for sname, why in sorted(pairing.reasons.items()):
        ids = [src.getGlyphID(sname), out.getGlyphID(pairing.partner[sname])]
        if not why:
            pairs.append(ids)
            continue
        if pairing.unchanged(sname):
            flagged.append(ids)
        key = ", ".join(why)
        changed[key] = changed.get(key, 0) + 1
        if len(examples.setdefault(key, [])) < EXAMPLES:
            examples[key].append(sname)
    tables = [t for t in ("cvt ", "fpgm", "prep")
              if (t in src) != (t in out) or (t in src and src.reader[t] != out.reader[t])]
    maxp = ["%s %d %d" % (f, getattr(src["maxp"], f), getattr(out["maxp"], f))
            for f in MAXP_FIELDS if getattr(src["maxp"], f) != getattr(out["maxp"], f)]
    with open(out_path, "w") as f:
        json.dump({"pairs": sorted(pairs), "flagged": sorted(flagged), "paired": len(pairing.reasons), "changed": changed,
                   "examples": examples, "tables": tables, "maxp": maxp}, f)


if __name__ == "__main__":
    main(*sys.argv[1:4])
