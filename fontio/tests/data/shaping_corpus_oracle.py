# The shaping corpus and HarfBuzz's shaping of it.
#
#   shaping_corpus_oracle.py texts LIMIT
#     Prints "<font path>\t<language>\t<line index>\t<text>" for every line
#     of the corpus and every font of its language: Debian's GPL-3 (en) and
#     the translated names of iso-codes' iso_3166-1 and iso_639-3 catalogs
#     (el, ru, vi, ar, he, th), msgids sorted. LIMIT > 0 keeps the first
#     LIMIT lines of each source.
#   shaping_corpus_oracle.py shape JOBS
#     JOBS holds one JSON object per line: font, script (OpenType tag),
#     direction ("ltr"/"rtl"), plain (bool), text. Prints one JSON array per
#     job: [glyph id, x, y] in visual order, x and y the pen sums plus
#     offsets in font units, from hb-shape with its defaults (staged) or
#     with 'kern' and 'liga' only (plain). LANG unset, LC_ALL=C.UTF-8.
import gettext
import json
import os
import subprocess
import sys
import tempfile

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
}
CATALOGS = ["iso_3166-1", "iso_639-3"]

# What plain mode leaves off: HarfBuzz's other default features, and the
# positional and direction forms its Arabic and right-to-left shaping adds.
PLAIN_OFF = ["ccmp", "locl", "mark", "mkmk", "calt", "clig", "rlig", "rclt", "curs", "dist", "abvm", "blwm",
             "rand", "rvrn", "ltra", "ltrm", "rtla", "rtlm", "isol", "init", "medi", "fina", "med2", "fin2",
             "fin3", "mset", "stch"]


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
    for language in ["en", "el", "ru", "vi", "ar", "he", "th"]:
        lines = lines_of(language, limit)
        for font in FONTS[language]:
            for index, line in enumerate(lines):
                print("%s\t%s\t%d\t%s" % (font, language, index, line))


def shape(jobs_path):
    jobs = [json.loads(line) for line in open(jobs_path, encoding="utf-8") if line.strip()]
    groups = {}
    for k, job in enumerate(jobs):
        key = (job["font"], job["script"], job["direction"], job["plain"])
        groups.setdefault(key, []).append(k)
    results = [None] * len(jobs)
    env = {k: v for k, v in os.environ.items() if k != "LANG"}
    env["LC_ALL"] = "C.UTF-8"
    with tempfile.TemporaryDirectory() as work:
        for (font, script, direction, plain), members in groups.items():
            text = os.path.join(work, "text.txt")
            with open(text, "w", encoding="utf-8") as out:
                for k in members:
                    out.write(jobs[k]["text"] + "\n")
            command = ["hb-shape", "--output-format=json", "--no-glyph-names", "--no-clusters",
                       "--script=" + script[:1].upper() + script[1:], "--direction=" + direction,
                       "--text-file=" + text, font]
            if plain:
                command.insert(1, "--features=kern,liga," + ",".join("-" + f for f in PLAIN_OFF))
            shaped = subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout
            arrays = [json.loads(line) for line in shaped.splitlines() if line.strip()]
            if len(arrays) != len(members):
                raise SystemExit("hb-shape gave %d lines for %d" % (len(arrays), len(members)))
            for k, glyphs in zip(members, arrays):
                x = y = 0
                placed = []
                for g in glyphs:
                    placed.append([g["g"], x + g["dx"], y + g["dy"]])
                    x += g["ax"]
                    y += g["ay"]
                results[k] = placed
    for placed in results:
        print(json.dumps(placed))


if __name__ == "__main__":
    if sys.argv[1] == "texts":
        texts(int(sys.argv[2]))
    else:
        shape(sys.argv[2])
