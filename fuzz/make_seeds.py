# make_seeds.py <kind> <corpus folder>
# Adds the seeds of one kind to a fuzz target's corpus: the picture fixtures
# of the handwriting tests ("bmp", "gif", "jpeg", "png", "tiff"), tables of
# the Debian fonts ("name", "kern"), or the heads of the Debian data files
# the font data reads ("data_files", each behind the selector byte of its
# reader in data_files_fuzz.cpp), or the valid but huge fonts of the font
# import tests ("hostile_fonts": 1.1 M characters from a 40-byte cmap,
# composites that fan out to 2^30 members), or small fonts with a legacy
# 'kern' table, one beside a GPOS that kerns and one alone ("kern_fonts"),
# or the GDEF, GSUB and GPOS tables of subsets of Debian fonts
# ("layout_tables").
import glob, io, os, subprocess, sys, tempfile

kind, out = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(out, exist_ok=True)
count = 0

def add(data):
    global count
    count += 1
    with open(os.path.join(out, "%s-%d" % (kind, count)), "wb") as f:
        f.write(data)

FONTS = sorted(glob.glob("/usr/share/fonts/truetype/dejavu/*.ttf") + glob.glob("/usr/share/fonts/opentype/freefont/*.otf"))

def pictures(extensions):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, os.path.join(here, "..", "handwriting", "tests", "data", "make_pictures.py"), folder],
                       check=True, stdout=subprocess.DEVNULL)
        for name in sorted(os.listdir(folder)):
            if name.rsplit(".", 1)[-1] in extensions:
                with open(os.path.join(folder, name), "rb") as f:
                    add(f.read())
    if "tif" in extensions:  # three pages
        from PIL import Image
        pages = [Image.new("L", (5, 4), 40 * i) for i in range(3)]
        buffer = io.BytesIO()
        pages[0].save(buffer, "TIFF", save_all=True, append_images=pages[1:])
        add(buffer.getvalue())

def tables(tag):
    from fontTools.ttLib import TTFont, newTable
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    seen = set()
    for path in FONTS:
        font = TTFont(path, lazy=True)
        if tag in font.reader.keys():
            data = font.reader[tag]
            if data not in seen and len(data) < 200000:
                seen.add(data)
                add(data)
    if tag == "kern":  # a small table of our own beside the fonts' ones
        font = TTFont()
        font.setGlyphOrder([".notdef", "A", "V", "T", "o"])
        kern = newTable("kern")
        kern.version = 0
        sub = KernTable_format_0()
        sub.version, sub.coverage, sub.format = 0, 1, 0
        sub.kernTable = {("A", "V"): -80, ("T", "o"): -60, ("V", "A"): -75}
        kern.kernTables = [sub]
        font["kern"] = kern
        add(kern.compile(font))

def be16(value):
    return bytes([(value >> 8) & 0xFF, value & 0xFF])

def raw_tables(path):
    from fontTools.ttLib import TTFont
    font = TTFont(path, lazy=True)
    return font, {tag: font.reader[tag] for tag in font.reader.keys()}

# Selector bytes of sfnt_tables_fuzz.cpp; behind each the glyph count and
# the count of long metrics (for loca: indexToLocFormat).
SFNT_TABLES = ["head", "hhea", "vhea", "maxp", "hmtx", "vmtx", "loca", "OS/2", "post"]

def sfnt():
    seen = set()
    for path in FONTS:
        font, raw = raw_tables(path)
        glyphs = len(font.getGlyphOrder())
        counts = {"hmtx": font["hhea"].numberOfHMetrics,
                  "vmtx": font["vhea"].numOfLongVerMetrics if "vhea" in raw else 0,
                  "loca": font["head"].indexToLocFormat}
        for selector, tag in enumerate(SFNT_TABLES):
            data = raw.get(tag)
            if data is None or data in seen or len(data) > 200000:
                continue
            seen.add(data)
            add(bytes([selector]) + be16(glyphs) + be16(counts.get(tag, 0)) + data)

def cmaps():
    import struct
    seen = set()
    for path in FONTS:
        font, raw = raw_tables(path)
        data = raw.get("cmap")
        if data is None or data in seen:
            continue
        seen.add(data)
        glyphs = be16(len(font.getGlyphOrder()))
        add(bytes([0]) + glyphs + data)
        count = struct.unpack(">H", data[2:4])[0]
        for k in range(count):
            offset = struct.unpack(">I", data[8 + 8 * k:12 + 8 * k])[0]
            add(bytes([1]) + glyphs + data[offset:])

# Selector bytes of small_tables_fuzz.cpp; behind each the count of axes.
SMALL_TABLES = ["gasp", "meta", "DSIG", "TSIV", "avar"]

def small_tables():
    seen = set()
    for path in FONTS:
        font, raw = raw_tables(path)
        axes = len(font["fvar"].axes) if "fvar" in raw else 0
        for selector, tag in enumerate(SMALL_TABLES):
            data = raw.get(tag)
            if data is not None and data not in seen:
                seen.add(data)
                add(bytes([selector, axes]) + data)

def glyf_records():
    # Per font the composites and an even spread of simple records, a few dozen in all.
    for path in FONTS:
        font, raw = raw_tables(path)
        if "glyf" not in raw:
            continue
        data, offsets = raw["glyf"], font["loca"].locations
        records = [data[offsets[i]:offsets[i + 1]] for i in range(len(offsets) - 1) if offsets[i + 1] > offsets[i]]
        composites = [r for r in records if r[:2] == b"\xff\xff"][:8]
        simple = [r for r in records if r[:2] != b"\xff\xff"]
        for record in composites + simple[::max(1, len(simple) // 12)]:
            add(record)

# Selector bytes of data_files_fuzz.cpp, with the file each reader reads.
DATA_FILES = [
    (0, "/usr/share/unicode/UnicodeData.txt"),
    (1, "/usr/share/unicode/Scripts.txt"),
    (2, "/usr/share/unicode/Blocks.txt"),
    (3, "/usr/share/unicode/BidiMirroring.txt"),
    (4, "/usr/share/unicode/ArabicShaping.txt"),
    (5, "/usr/share/aglfn/aglfn.txt"),
    (6, os.path.join(here, "..", "resources", "glyphnameslegacy.dat")),
]

def data_files():
    for selector, path in DATA_FILES:
        with open(path, "rb") as f:
            lines = f.read().splitlines(keepends=True)
        # The head of the file and a stretch from its middle, a few kilobytes each.
        for start in (0, len(lines) // 2):
            add(bytes([selector]) + b"".join(lines[start:start + 80]))

def hostile_fonts():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, os.path.join(here, "..", "fontio", "tests", "data", "make_hostile_fonts.py"),
                        folder], check=True, stdout=subprocess.DEVNULL)
        for name in ("last_resort.ttf", "fan_out.ttf"):
            with open(os.path.join(folder, name), "rb") as f:
                add(f.read())

# A GPOS that kerns Latin only, and a 'kern' table of two subtables that
# kerns Greek as well: the import keeps the table in no feature and the
# export writes it back. The same font without GPOS: the table becomes the
# 'kern' feature.
def kern_fonts():
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    for with_gpos in (True, False):
        order = [".notdef", "A", "V", "T", "alpha", "beta", "gamma"]
        pen = TTGlyphPen(None)
        pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
        box = pen.glyph()
        fb = FontBuilder(1000, isTTF=True)
        fb.setupGlyphOrder(order)
        fb.setupCharacterMap({0x41: "A", 0x56: "V", 0x54: "T", 0x3B1: "alpha", 0x3B2: "beta", 0x3B3: "gamma"})
        fb.setupGlyf({g: box for g in order})
        fb.setupHorizontalMetrics({g: (600, 100) for g in order})
        fb.setupHorizontalHeader(ascent=800, descent=-200)
        fb.setupNameTable({"familyName": "Kern Seed", "styleName": "Regular"})
        fb.setupOS2()
        fb.setupPost()
        if with_gpos:
            addOpenTypeFeaturesFromString(fb.font, """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { script latn; pos A V -80; pos T A -50; } kern;
""")
        kern = newTable("kern")
        kern.version = 0
        kern.kernTables = []
        for pairs in ({("alpha", "beta"): -60, ("A", "V"): -40}, {("beta", "gamma"): -30, ("V", "A"): -35}):
            sub = KernTable_format_0()
            sub.version, sub.format, sub.coverage, sub.tupleIndex = 0, 0, 1, 0
            sub.kernTable = pairs
            kern.kernTables.append(sub)
        fb.font["kern"] = kern
        buffer = io.BytesIO()
        fb.font.save(buffer)
        add(buffer.getvalue())

# The layout reader seeds (layout_readers_fuzz.cpp): GDEF, GSUB and GPOS
# behind their selector bytes 0, 1 and 2, of small subsets of Debian fonts,
# and (selector 3) GDEF with GPOS of a subset of a variable font of two
# axes. The subsets keep the fonts' lookup kinds in a few hundred glyphs,
# so the glyph ids lie within the target's font and the tables stay a few
# kilobytes.
LATIN_TEXT = "".join(chr(c) for c in [*range(0x20, 0x7F), *range(0x300, 0x310), 0x327, 0xFB01, 0xFB02, 0xFB03,
                                      0xFB04]) + "\u00e9\u00e0\u00e7\u00f1\u00f6\u00c5\u00d8\u00df\u0133\u0141\u0153"
HEBREW_TEXT = "".join(chr(c) for c in [*range(0x5B0, 0x5C5), *range(0x5D0, 0x5EB), 0xFB2A, 0xFB31])
# A few Devanagari and Sinhala letters and musical symbols: FreeSerif's
# chained, contextual and alternate substitutions.
OTHER_TEXT = "".join(chr(c) for c in [0x915, 0x926, 0x930, 0x93F, 0x94D, *range(0xD9A, 0xDA0), 0xDBA, 0xDBB, 0xDCA,
                                      0x1D121, 0x1D122, 0x1D13D, 0x1D17B, 0x1D17C, 0x1D17D])
LAYOUT_FONTS = [("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", LATIN_TEXT),
                ("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf", LATIN_TEXT + HEBREW_TEXT),
                ("/usr/share/fonts/truetype/freefont/FreeSerif.ttf", LATIN_TEXT + HEBREW_TEXT + OTHER_TEXT)]
# Kerning, contextual substitutions and marks on variable anchors.
VARIABLE_FONT = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"
VARIABLE_TEXT = "AVTWYLPFKoaevyw.,;:fiflffiffl 0123 \u00e9\u00e0\u00e7\u00f1\u00f6" + "".join(
    chr(c) for c in range(0x300, 0x309))

def layout_subset(path, text):
    import logging
    from fontTools import subset
    from fontTools.ttLib import TTFont
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    buffer = io.BytesIO()
    font.save(buffer)
    return raw_tables(io.BytesIO(buffer.getvalue()))[1]

def layout_tables():
    for path, text in LAYOUT_FONTS:
        if not os.path.exists(path):
            continue
        raw = layout_subset(path, text)
        for selector, tag in enumerate(("GDEF", "GSUB", "GPOS")):
            if tag in raw:
                add(bytes([selector]) + raw[tag])
    # FreeSerif's whole GSUB: its 120 features over many scripts and
    # languages, which the feature naming after the read works through.
    whole = LAYOUT_FONTS[2][0]
    if os.path.exists(whole):
        add(bytes([1]) + raw_tables(whole)[1]["GSUB"])
    if os.path.exists(VARIABLE_FONT):
        raw = layout_subset(VARIABLE_FONT, VARIABLE_TEXT)
        gdef = raw.get("GDEF", b"")
        add(bytes([1]) + raw.get("GSUB", b""))
        add(bytes([3]) + len(gdef).to_bytes(4, "big") + gdef + raw.get("GPOS", b""))

if kind in ("bmp", "gif", "png"):
    pictures({kind})
elif kind == "jpeg":
    pictures({"jpg"})
elif kind == "tiff":
    pictures({"tif"})
elif kind in ("name", "kern"):
    tables(kind)
elif kind == "cff":
    tables("CFF ")
elif kind == "sfnt":
    sfnt()
elif kind == "cmap":
    cmaps()
elif kind == "small_tables":
    small_tables()
elif kind == "glyf":
    glyf_records()
elif kind == "data_files":
    data_files()
elif kind == "hostile_fonts":
    hostile_fonts()
elif kind == "kern_fonts":
    kern_fonts()
elif kind == "layout_tables":
    layout_tables()
else:
    sys.exit("unknown seed kind " + kind)
