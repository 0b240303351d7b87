#!/usr/bin/python3
"""Draws the pages of a handwriting template on letter paper, the way the
program prints them, and optionally fills the cells with DejaVu Sans glyphs
as if written by hand: the cap height spans cap guide to baseline guide,
each glyph sits on the baseline guide, its ink centred in the cell.

Reads the template's XML form. Writes one PNG per page (PREFIX-N.png) and,
with --sidecar, a JSON list of the written cells: page, code point, the
drawn ink box in page pixels and the baseline's y.

Usage: draw_template_page.py TEMPLATE.xml PREFIX [--dpi 300] [--write]
       [--signature WORD] [--rotate DEG] [--shear DEG] [--pages N]
       [--sidecar FILE.json] [--tiff FILE.tif] [--only CHARACTERS]
       [--paper GREY] [--noise SIGMA] [--blur RADIUS] [--specks N]
       [--jpeg QUALITY] [--scan DPI] [--hand FONT] [--caption-font FONT]
       [--decimal] [--header-font FONT] [--header-size POINTS] [--a4]

The options from --paper on spoil the page as a scanner would: grey paper,
noise, blur, dark specks, a JPEG pass, and a scan of the drawn page at
another resolution. --hand writes the cells with another font file (its
cap height from the OS/2 table, else from the ink of "H"). --caption-font
prints the captions with another font file, as a header font chosen in the
options does (from 7 points, every character as it is); --decimal writes
the code points of characters the caption face lacks in decimal.
--header-font prints the header texts with another font file (at
--header-size points, 8 unless given), as the page drawing does with the
first of its faces installed where the page is printed. --a4 draws on A4
paper instead of letter.
"""
import argparse
import json
import math
import xml.etree.ElementTree as ET

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
HAND_FONT = FONT_DIR + "DejaVuSans.ttf"
CAPTION_FONT = FONT_DIR + "DejaVuSans-Bold.ttf"
DEJAVU_CAP_HEIGHT = 1493 / 2048

# Letter and A4 paper and the default print margins, in hundredths of a millimetre.
LETTER = (21590, 27940)
A4 = (21000, 29700)
MARGIN_TOP = MARGIN_BOTTOM = round(1.0 * 2540)
MARGIN_LEFT = MARGIN_RIGHT = round(0.75 * 2540)
PEN_FRAME, PEN_GRID = 30, 20
BASE_SIZE = 8


def parse_number(text):
    text = text.strip()
    if text.startswith("$"):
        return int(text[1:], 16)
    if text.lower().startswith("0x"):
        return int(text[2:], 16)
    return int(text)


def parse_characters(text):
    result = []
    for item in text.replace(";", ",").split(","):
        item = item.strip()
        if not item:
            continue
        if "-" in item[1:]:
            cut = item.index("-", 1)
            first, last = parse_number(item[:cut]), parse_number(item[cut + 1:])
            result.extend(range(first, last + 1))
        else:
            result.append(parse_number(item))
    return result


class Template:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        node = root.find("Template")
        fields = {child.tag: (child.text or "") for child in node}
        num = lambda key, default: parse_number(fields[key]) if key in fields else default
        self.name = fields.get("Name", "")
        self.columns = num("Columns", 10)
        self.rows = num("Rows", 11)
        self.characters = parse_characters(fields.get("Characters", ""))
        self.signature_cp = num("SignatureCodepoint", 0)
        self.symbol = fields.get("IsSymbol", "FALSE").upper() == "TRUE"
        self.signature_first = fields.get("SignatureOnFirstPage", "TRUE").upper() == "TRUE"
        self.span_stored = num("SignatureColSpan", 4)
        self.top_header = num("PageRatioTopHeader", 1)
        self.header_bottom = num("PageRatioHeaderBottom", 15)
        self.caption_pos = num("CellCaptionPosition", 0)
        self.caption_ratio = float(fields.get("CellRatioCaption", "20"))
        self.ratios = [num("CellRatioHeaderAscender", 24), num("CellRatioAscenderxHeight", 12),
                       num("CellRatioxHeightBaseline", 20), num("CellRatioBaselineDescender", 14),
                       num("CellRatioDescenderBottom", 10)]

    def span(self):
        if self.span_stored > self.columns:
            return self.columns
        return max(1, self.span_stored)

    def signature(self):
        return self.signature_cp > 0 and self.signature_cp not in self.characters

    def num_pages(self):
        cells = self.columns * self.rows
        n = len(self.characters) + (self.span() if self.signature() else 0)
        return max(1, (n - 1) // cells + 1)

    def page_header(self):
        return self.top_header / max(1, self.top_header + self.header_bottom)

    def guide(self, shares):
        h = shares / max(1, sum(self.ratios))
        c = self.caption_ratio / 100
        if self.caption_pos == 0:
            return c + h * (1 - c)
        if self.caption_pos == 2:
            return h * (1 - c)
        return h

    def guides(self):
        r = self.ratios
        return [(r[0], self.guide(r[0])), (r[1], self.guide(r[0] + r[1])),
                (r[2], self.guide(r[0] + r[1] + r[2])), (r[3], self.guide(r[0] + r[1] + r[2] + r[3]))]

    def part_of_signature(self, page, x, y):
        if not self.signature():
            return -1
        sig_page = 1 if self.signature_first else self.num_pages()
        if page != sig_page or y != self.rows - 1:
            return -1
        p = x + self.span() - self.columns
        return p if p >= 0 else -1

    def codepoint(self, page, column, row):
        index = column + self.columns * (row + self.rows * (page - 1))
        if self.signature() and self.signature_first and page > 1:
            index -= self.span()
        if index < 0 or index >= len(self.characters):
            return -1
        return self.characters[index]


class Page:
    def __init__(self, dpi, paper):
        self.k = dpi / 2540
        self.paper = paper
        self.image = Image.new("L", (round(paper[0] * self.k), round(paper[1] * self.k)), 255)
        self.draw = ImageDraw.Draw(self.image)
        self.clip = None

    def rect(self, l, t, r, b):
        # Line ends stay within the frame, as under a frame pen centred on its edge.
        if self.clip:
            l, t = max(l, self.clip[0]), max(t, self.clip[1])
            r, b = min(r, self.clip[2]), min(b, self.clip[3])
        if l <= r and t <= b:
            self.draw.rectangle([l, t, r, b], fill=0)

    def px(self, units):
        return units * self.k

    def hline(self, x0, x1, y, pen):
        w = max(1.0, self.px(pen))
        top = round(self.px(y) - w / 2)
        self.rect(round(self.px(x0) - w / 2), top, round(self.px(x1) + w / 2) - 1, top + max(1, round(w)) - 1)

    def vline(self, x, y0, y1, pen):
        w = max(1.0, self.px(pen))
        left = round(self.px(x) - w / 2)
        self.rect(left, round(self.px(y0) - w / 2), left + max(1, round(w)) - 1, round(self.px(y1) + w / 2) - 1)

    def frame(self, l, t, r, b, pen):
        w = max(1, round(self.px(pen)))
        l, t, r, b = round(self.px(l)), round(self.px(t)), round(self.px(r)), round(self.px(b))
        self.rect(l, t, r - 1, t + w - 1)
        self.rect(l, b - w, r - 1, b - 1)
        self.rect(l, t, l + w - 1, b - 1)
        self.rect(r - w, t, r - 1, b - 1)
        self.clip = (l, t, r - 1, b - 1)

    def text_centred(self, font, text, box):
        l, t, r, b = [self.px(v) for v in box]
        self.draw.text(((l + r) / 2, (t + b) / 2), text, font=font, fill=0, anchor="mm")

    def text_at(self, font, text, x, y, anchor):
        self.draw.text((self.px(x), self.px(y)), text, font=font, fill=0, anchor=anchor)


def caption_codepoint(t, cp):
    """A symbol template's caption is the ANSI character of the code's low byte."""
    if not t.symbol or cp < 0:
        return cp
    if cp > 0xEFFF:
        cp -= 0xF000
    if cp >= 256:
        return -1
    try:
        return ord(bytes([cp]).decode("cp1252"))
    except UnicodeDecodeError:
        return -1


def caption_text(cp, cmap, decimal=False):
    """The character, or its code as "$" hexadecimal (or decimal) when the caption face has no glyph
    for it; no glyph check without a cmap."""
    if cp < 0:
        return " "
    if cmap is not None and cp not in cmap:
        if decimal:
            return "%d" % cp
        return "$%02X" % cp if cp < 256 else "$%04X" % cp
    return chr(cp)


def caption_font(page, band_height, path=CAPTION_FONT, start=BASE_SIZE + 1):
    size = start
    points = lambda s: ImageFont.truetype(path, max(1, round(s * 2540 / 72 * page.k)))
    start = size
    while size < 72:
        l, t, r, b = points(size + 1).getbbox("GFS!yYW4gv_@")
        if b - t > page.px(0.9 * band_height):
            break
        size += 1
    return points(max(start, size))


def cap_height_share(path):
    if path == HAND_FONT:
        return DEJAVU_CAP_HEIGHT
    from fontTools.ttLib import TTFont
    font = TTFont(path, lazy=True)
    upem = font["head"].unitsPerEm
    os2 = font["OS/2"] if "OS/2" in font else None
    if os2 is not None and getattr(os2, "sCapHeight", 0) > 0:
        return os2.sCapHeight / upem
    probe = ImageFont.truetype(path, 1000)
    left, top, right, bottom = probe.getbbox("H", anchor="ls")
    return -top / 1000


def hand_font(page, cap_units, path=HAND_FONT):
    return ImageFont.truetype(path, max(1, round(page.px(cap_units) / cap_height_share(path))))


def draw_header(page, t, number, count, left, top, right, F, path, size):
    """The header texts in the face of path: each line a line height of the face below the one before."""
    if F < 1000:
        size -= 1
    header = ImageFont.truetype(path, max(1, round(page.px(size * 2540 / 72))))
    ascent, descent = header.getmetrics()
    line = (ascent + descent) / page.k
    y = top + F // 5
    page.text_at(header, "Glyphtide handwriting template", left + 254, y, "la")
    page.text_at(header, "%s (%dx%d)" % (t.name, t.columns, t.rows), right - 254, y, "ra")
    page.text_at(header, "Page %d of %d" % (number, count), right - 254, y + line, "ra")


def draw_page(t, number, count, dpi, write, signature_word, cells_out, only=None, hand=HAND_FONT,
              captions=None, decimal=False, header_font=CAPTION_FONT, header_size=BASE_SIZE, paper=LETTER):
    page = Page(dpi, paper)
    left, top = MARGIN_LEFT, MARGIN_TOP
    right, bottom = paper[0] - MARGIN_RIGHT, paper[1] - MARGIN_BOTTOM
    if t.columns * t.rows == 0:
        return page.image
    F = round((bottom - top) * t.page_header())
    I = (right - left) // t.columns
    J = (bottom - top - F) // t.rows
    N = round((right - left) * 0.004)
    grid_right = left + t.columns * I
    # The outer frame, a closed figure: its pen lies inside the rectangle.
    page.frame(left, top, grid_right, bottom, PEN_FRAME)
    if F > 2 * 254:
        draw_header(page, t, number, count, left, top, right, F, header_font, header_size)
    G = top + F
    for x in range(t.columns + 1):
        end = G + t.rows * J
        if 0 < x < t.columns and t.part_of_signature(number, x, t.rows - 1) > 0:
            end = G + (t.rows - 1) * J
        page.vline(left + x * I, G, end, PEN_GRID)
    for y in range(t.rows + 1):
        page.hline(left, grid_right, G + y * J, PEN_GRID)
    band = J * t.caption_ratio / 100
    cap_font = caption_font(page, band) if captions is None else caption_font(page, band, captions, 7)
    guides = t.guides()
    cap_units = (guides[2][1] - guides[0][1]) * J
    written = hand_font(page, cap_units, hand) if write else None
    span = t.span()
    cmap = TTFont(CAPTION_FONT).getBestCmap() if captions is None else None
    for x in range(t.columns):
        for y in range(t.rows):
            part = t.part_of_signature(number, x, y)
            if part > 0:
                continue
            cl, ct = left + x * I, G + y * J
            cr, cb = cl + (span if part == 0 else 1) * I, ct + J
            c, e = cl, cr
            if part == 0:
                text = chr(t.signature_cp) + (" (s)" if span == 1 else " (sig)" if span == 2 else " (signature)")
                if t.caption_pos in (1, 3):
                    text = chr(t.signature_cp)
                cp = t.signature_cp
            else:
                cp = t.codepoint(number, x, y)
                text = caption_text(caption_codepoint(t, cp), cmap, decimal)
            pos = t.caption_pos
            if pos == 0:
                box = (cl, ct + 10, cr, ct + round(J * t.caption_ratio / 100))
                page.hline(cl, cr, box[3], PEN_GRID)
            elif pos == 1:
                c = cl + round(I * t.caption_ratio / 100)
                box = (cl, ct, c, cb)
                page.vline(c, ct, cb, PEN_GRID)
            elif pos == 2:
                edge = cb - round(J * t.caption_ratio / 100)
                page.hline(cl, cr, edge, PEN_GRID)
                box = (cl, edge + 10, cr, cb)
            else:
                e = cr - round(I * t.caption_ratio / 100)
                box = (e, ct, cr, cb)
                page.vline(e, ct, cb, PEN_GRID)
            page.text_centred(cap_font, text, box)
            for ratio, fraction in guides:
                if ratio == 0 or fraction == 1.0:
                    continue
                gy = ct + round(J * fraction)
                page.hline(c, c + N, gy, PEN_GRID)
                page.hline(e - N, e, gy, PEN_GRID)
            if written is None or cp < 0:
                continue
            if only is not None and part != 0 and chr(cp) not in only:
                continue
            word = signature_word if part == 0 else chr(cp)
            baseline = ct + round(J * guides[2][1])
            l, tp, r, b = written.getbbox(word, anchor="ls")
            if r <= l:
                continue
            centre = page.px((c + e) / 2)
            x0 = round(centre - (l + r) / 2)
            y0 = round(page.px(baseline))
            page.draw.text((x0, y0), word, font=written, fill=0, anchor="ls")
            cells_out.append({"page": number, "codepoint": cp, "signature": part == 0,
                              "ink": [x0 + l, y0 + tp, x0 + r, y0 + b], "baseline": y0})
    return page.image


def distort(image, rotate, shear):
    if shear:
        # Horizontal shear about the page centre: x' = x + tan(phi) (y - cy).
        w, h = image.size
        k = math.tan(math.radians(shear))
        image = image.transform(image.size, Image.AFFINE, (1, -k, k * h / 2, 0, 1, 0),
                                resample=Image.BILINEAR, fillcolor=255)
    if rotate:
        image = image.rotate(rotate, resample=Image.BILINEAR, fillcolor=255)
    return image


def spoil(image, args):
    import random
    from PIL import ImageFilter
    if args.paper < 255:
        # Paper of that grey, ink as dark as before.
        image = image.point(lambda v: v * args.paper // 255)
    if args.blur:
        image = image.filter(ImageFilter.GaussianBlur(args.blur))
    rng = random.Random(7)
    if args.specks:
        draw = ImageDraw.Draw(image)
        w, h = image.size
        for _ in range(args.specks):
            x, y, r = rng.randrange(w), rng.randrange(h), rng.choice((1, 1, 2, 3))
            draw.ellipse([x - r, y - r, x + r, y + r], fill=rng.randrange(0, 90))
    if args.noise:
        import numpy
        pixels = numpy.asarray(image, dtype=numpy.float32)
        pixels = pixels + numpy.random.default_rng(7).normal(0, args.noise, pixels.shape)
        image = Image.fromarray(numpy.clip(pixels, 0, 255).astype(numpy.uint8))
    if args.scan:
        w, h = image.size
        image = image.resize((round(w * args.scan / args.dpi), round(h * args.scan / args.dpi)), Image.BILINEAR)
    if args.jpeg:
        import io
        buffer = io.BytesIO()
        image.save(buffer, "JPEG", quality=args.jpeg)
        image = Image.open(io.BytesIO(buffer.getvalue())).convert("L")
    return image


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("template")
    parser.add_argument("prefix")
    parser.add_argument("--dpi", type=int, default=300)
    parser.add_argument("--write", action="store_true")
    parser.add_argument("--signature", default="Sig")
    parser.add_argument("--rotate", type=float, default=0)
    parser.add_argument("--shear", type=float, default=0)
    parser.add_argument("--pages", type=int, default=0, help="draw only the first N pages")
    parser.add_argument("--sidecar")
    parser.add_argument("--tiff", help="also write every page as one frame of this TIFF file")
    parser.add_argument("--only", help="write only these characters (and the signature)")
    parser.add_argument("--paper", type=int, default=255, help="grey of the paper")
    parser.add_argument("--noise", type=float, default=0, help="sigma of Gaussian noise")
    parser.add_argument("--blur", type=float, default=0, help="radius of a Gaussian blur")
    parser.add_argument("--specks", type=int, default=0, help="number of dark specks")
    parser.add_argument("--jpeg", type=int, default=0, help="quality of a JPEG pass")
    parser.add_argument("--scan", type=int, default=0, help="resolution the drawn page is scanned at")
    parser.add_argument("--hand", default=HAND_FONT, help="the font file that writes the cells")
    parser.add_argument("--caption-font", help="the font file that prints the captions")
    parser.add_argument("--decimal", action="store_true", help="code points of missing captions in decimal")
    parser.add_argument("--header-font", default=CAPTION_FONT, help="the font file that prints the header texts")
    parser.add_argument("--header-size", type=int, default=BASE_SIZE, help="the header's size in points")
    parser.add_argument("--a4", action="store_true", help="A4 paper instead of letter")
    args = parser.parse_args()
    t = Template(args.template)
    count = t.num_pages()
    cells = []
    frames = []
    for number in range(1, (args.pages or count) + 1):
        image = draw_page(t, number, count, args.dpi, args.write, args.signature, cells, args.only, args.hand,
                          args.caption_font, args.decimal, args.header_font, args.header_size,
                          A4 if args.a4 else LETTER)
        image = spoil(distort(image, args.rotate, args.shear), args).convert("RGB")
        image.save("%s-%d.png" % (args.prefix, number))
        frames.append(image)
    if args.tiff:
        frames[0].save(args.tiff, save_all=True, append_images=frames[1:], compression="tiff_deflate")
    if args.sidecar:
        with open(args.sidecar, "w") as f:
            json.dump({"dpi": args.dpi, "pages": count, "cells": cells}, f)
    print(count)


if __name__ == "__main__":
    main()
