# The shaping corpus and HarfBuzz's shaping of it.
#
#   shaping_corpus_oracle.py texts LIMIT
#     Prints "<font path>\t<language>\t<line index>\t<text>" for every line
#     of the corpus and every font of its language: Debian's GPL-3 (en) and
#     the translated names of iso-codes' iso_3166-1 and iso_639-3 catalogs
#     (el, ru, vi, ar, he, th, hi), msgids sorted. LIMIT > 0 keeps the first
#     LIMIT lines of each source.
#   shaping_corpus_oracle.py shape JOBS
#     JOBS holds one JSON object per line: font, plain (bool), text (a whole
#     line). Prints one JSON array per job: [glyph id, x, y] in visual order,
#     x and y the pen sums plus offsets in font units. The line is laid out
#     by libraqm: FriBiDi's paragraph direction (from the first strong
#     character), bidi runs and script runs, each run shaped by HarfBuzz
#     with the script and direction libraqm chose, with HarfBuzz's defaults
#     (staged) or with 'kern' and 'liga' only (plain); FreeType at one pixel
#     per font unit without hinting, so the positions are font units.
import ctypes
import gettext
import json
import locale
import sys

from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
NOTO = "/usr/share/fonts/truetype/noto/"
LATIN_FONTS = [DEJAVU, LIBERATION, NOTO + "NotoSans-Regular.ttf"]
FONTS = {
    "en": LATIN_FONTS,
    "el": LATIN_FONTS,
    "ru": LATIN_FONTS,
    "vi": LATIN_FONTS,
    "ar": [NOTO + "NotoSansArabic-Regular.ttf", NOTO + "NotoNaskhArabic-Regular.ttf"],
    "he": [NOTO + "NotoSansHebrew-Regular.ttf"],
    "th": [NOTO + "NotoSansThai-Regular.ttf"],
    "hi": [NOTO + "NotoSansDevanagari-Regular.ttf"],
}
CATALOGS = ["iso_3166-1", "iso_639-3"]

# What plain mode leaves off: HarfBuzz's other default features, the
# positional and direction forms its Arabic and right-to-left shaping adds,
# and the forms its Indic shaping adds.
PLAIN_OFF = ["ccmp", "locl", "mark", "mkmk", "calt", "clig", "rlig", "rclt", "curs", "dist", "abvm", "blwm",
             "rand", "rvrn", "ltra", "ltrm", "rtla", "rtlm", "isol", "init", "medi", "fina", "med2", "fin2",
             "fin3", "mset", "stch", "nukt", "akhn", "rphf", "rkrf", "pref", "blwf", "abvf", "half", "pstf", "vatu",
             "cjct", "pres", "abvs", "blws", "psts", "haln"]


def lines_of(language, limit):
    if language == "en":
        lines = [l.rstrip("\n") for l in open("/usr/share/common-licenses/GPL-3", encoding="utf-8")]
        lines = [l for l in lines if l.strip()]
        return lines[:limit] if limit > 0 else lines
    lines = []
    for catalog in CATALOGS:
        path = "/usr/share/locale/%s/LC_MESSAGES/%s.mo" % (language, catalog)
        with open(path, "rb") as f:
            entries = gettext.GNUTranslations(f)._catalog
        texts = [entries[k] for k in sorted(k for k in entries if isinstance(k, str) and k)]
        texts = [t for t in texts if t.strip() and "\n" not in t]
        lines += texts[:limit] if limit > 0 else texts
    return lines


def texts(limit):
    for language in ["en", "el", "ru", "vi", "ar", "he", "th", "hi"]:
        lines = lines_of(language, limit)
        for font in FONTS[language]:
            for index, line in enumerate(lines):
                print("%s\t%s\t%d\t%s" % (font, language, index, line))


class RaqmGlyph(ctypes.Structure):
    _fields_ = [("index", ctypes.c_uint), ("x_advance", ctypes.c_int), ("y_advance", ctypes.c_int),
                ("x_offset", ctypes.c_int), ("y_offset", ctypes.c_int), ("cluster", ctypes.c_uint32),
                ("ftface", ctypes.c_void_p)]


FT_LOAD_NO_HINTING = 1 << 1
RAQM_DIRECTION_DEFAULT = 0


class Raqm:
    """libraqm 0.7 and FreeType through ctypes."""

    def __init__(self):
        self.ft = ctypes.CDLL("libfreetype.so.6")
        self.rq = ctypes.CDLL("libraqm.so.0")
        ft, rq = self.ft, self.rq
        ft.FT_Init_FreeType.argtypes = [ctypes.c_void_p]
        ft.FT_New_Face.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_long, ctypes.c_void_p]
        ft.FT_Set_Char_Size.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_long, ctypes.c_uint, ctypes.c_uint]
        rq.raqm_create.restype = ctypes.c_void_p
        rq.raqm_destroy.argtypes = [ctypes.c_void_p]
        rq.raqm_set_text_utf8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        rq.raqm_set_freetype_face.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        rq.raqm_set_freetype_load_flags.argtypes = [ctypes.c_void_p, ctypes.c_int]
        rq.raqm_set_par_direction.argtypes = [ctypes.c_void_p, ctypes.c_int]
        rq.raqm_add_font_feature.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        rq.raqm_layout.argtypes = [ctypes.c_void_p]
        rq.raqm_get_glyphs.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t)]
        rq.raqm_get_glyphs.restype = ctypes.POINTER(RaqmGlyph)
        self.library = ctypes.c_void_p()
        if ft.FT_Init_FreeType(ctypes.byref(self.library)) != 0:
            raise SystemExit("FreeType did not start")
        self.faces = {}

    def face(self, path):
        if path not in self.faces:
            face = ctypes.c_void_p()
            if self.ft.FT_New_Face(self.library, path.encode(), 0, ctypes.byref(face)) != 0:
                raise SystemExit("FreeType cannot open " + path)
            units = TTFont(path, lazy=True)["head"].unitsPerEm
            if self.ft.FT_Set_Char_Size(face, 0, units * 64, 72, 72) != 0:
                raise SystemExit("FreeType cannot size " + path)
            self.faces[path] = face
        return self.faces[path]

    def lay_out(self, path, text, plain):
        rq = self.rq
        handle = rq.raqm_create()
        try:
            data = text.encode("utf-8")
            ok = rq.raqm_set_text_utf8(handle, data, len(data)) and rq.raqm_set_freetype_face(handle, self.face(path))
            ok = ok and rq.raqm_set_freetype_load_flags(handle, FT_LOAD_NO_HINTING)
            ok = ok and rq.raqm_set_par_direction(handle, RAQM_DIRECTION_DEFAULT)
            if plain:
                for feature in ["kern", "liga"] + ["-" + f for f in PLAIN_OFF]:
                    ok = ok and rq.raqm_add_font_feature(handle, feature.encode(), -1)
            if not ok or not rq.raqm_layout(handle):
                raise SystemExit("libraqm failed on: " + text)
            count = ctypes.c_size_t()
            glyphs = rq.raqm_get_glyphs(handle, ctypes.byref(count))
            x = y = 0
            placed = []
            for i in range(count.value):
                g = glyphs[i]
                placed.append([g.index, round((x + g.x_offset) / 64), round((y + g.y_offset) / 64)])
                x += g.x_advance
                y += g.y_advance
            return placed
        finally:
            rq.raqm_destroy(handle)


def shape(jobs_path):
    # HarfBuzz's default language comes from the locale.
    locale.setlocale(locale.LC_ALL, "C.UTF-8")
    raqm = Raqm()
    for line in open(jobs_path, encoding="utf-8"):
        if line.strip():
            job = json.loads(line)
            print(json.dumps(raqm.lay_out(job["font"], job["text"], job["plain"])))


if __name__ == "__main__":
    if sys.argv[1] == "texts":
        texts(int(sys.argv[2]))
    else:
        shape(sys.argv[2])
