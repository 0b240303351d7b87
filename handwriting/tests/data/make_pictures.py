# Writes the picture fixtures of the picture tests into the folder given as
# the first argument, each with the pixels PIL decodes from it (RGBA bytes in
# "<file>.<frame>.rgba") and one manifest line:
# "<file> <frame> <width> <height> <tolerance per channel>".
import io, os, struct, sys
from PIL import Image

out = sys.argv[1]
manifest = []

def base(w=13, h=9, seed=0):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 37 + y * 11 + seed) % 256, (x * 73 + y * 29 + 2 * seed) % 256, (x * 17 + y * 53 + 3 * seed) % 256)
                for y in range(h) for x in range(w)])
    return im

def alpha_pattern(w, h):
    a = Image.new("L", (w, h))
    a.putdata([0 if (x + y) % 5 == 0 else 128 + (x * 29 + y * 7) % 128 for y in range(h) for x in range(w)])
    return a

def rgba(w=13, h=9):
    im = base(w, h).convert("RGBA")
    im.putalpha(alpha_pattern(w, h))
    return im

def palette_image(w=13, h=9, colors=16):
    im = Image.new("P", (w, h))
    pal = []
    for i in range(256):
        pal += [(i * 53) % 256, (i * 97) % 256, (i * 13 + 40) % 256]
    im.putpalette(pal)
    im.putdata([(x * 3 + y * 5) % colors for y in range(h) for x in range(w)])
    return im

def add(name, data, frame=0, tolerance=0):
    path = os.path.join(out, name)
    with open(path, "wb") as f:
        f.write(data)
    im = Image.open(path)
    im.seek(frame)
    rgba_im = im.convert("RGBA")
    with open(path + ".%d.rgba" % frame, "wb") as f:
        f.write(rgba_im.tobytes())
    manifest.append("%s %d %d %d %d" % (name, frame, rgba_im.width, rgba_im.height, tolerance))

def save(im, fmt, **kw):
    b = io.BytesIO()
    im.save(b, fmt, **kw)
    return b.getvalue()

# PNG
add("rgb.png", save(base(), "PNG"))
add("rgba.png", save(rgba(), "PNG"))
add("gray.png", save(base().convert("L"), "PNG"))
add("gray_alpha.png", save(rgba().convert("LA"), "PNG"))
add("palette.png", save(palette_image(), "PNG", transparency=3))
add("bilevel.png", save(base().convert("1"), "PNG"))
# JPEG
add("rgb420.jpg", save(base(), "JPEG", quality=90))
add("rgb444.jpg", save(base(), "JPEG", quality=90, subsampling=0))
add("progressive.jpg", save(base(), "JPEG", quality=80, progressive=True))
add("gray.jpg", save(base().convert("L"), "JPEG"))
add("cmyk.jpg", save(base().convert("CMYK"), "JPEG"))
# GIF
add("palette.gif", save(palette_image(), "GIF"))
add("transparent.gif", save(palette_image(), "GIF", transparency=3))
add("interlaced.gif", save(palette_image(20, 17, 64), "GIF", interlace=True))
# BMP written by PIL
add("bilevel.bmp", save(base().convert("1"), "BMP"))
add("palette.bmp", save(palette_image(), "BMP"))
add("gray.bmp", save(base().convert("L"), "BMP"))
add("rgb.bmp", save(base(), "BMP"))
add("rgba.bmp", save(rgba(), "BMP"))
# TIFF
add("rgb.tif", save(base(), "TIFF"))
add("lzw.tif", save(base(), "TIFF", compression="tiff_lzw"))
add("deflate.tif", save(base(), "TIFF", compression="tiff_adobe_deflate"))
add("packbits.tif", save(base(), "TIFF", compression="packbits"))
add("gray.tif", save(base().convert("L"), "TIFF"))
add("group4.tif", save(base().convert("1"), "TIFF", compression="group4"))
add("palette.tif", save(palette_image(), "TIFF"))
add("rgba.tif", save(rgba(), "TIFF"), tolerance=1)
frames = [base(13, 9, 0), base(8, 6, 50), base(5, 4, 100)]
three = save(frames[0], "TIFF", save_all=True, append_images=frames[1:])
for i in range(3):
    add("three.tif", three, frame=i)


# BMP files built by hand, read by PIL as the reference.
def bmp(width, height, bits, pixels, compression=0, palette=b"", header_size=40, masks=(), colors_used=0,
        extra_masks=b""):
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           colors_used, 0)
        info += b"".join(struct.pack("<I", m) for m in masks)
        info += b"\0" * (header_size - len(info))
    offset = 14 + len(info) + len(extra_masks) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + extra_masks + palette + pixels

def rows_bottom_up(height, row, stride):
    data = b""
    for y in reversed(range(height)):
        r = row(y)
        data += r + b"\0" * (stride - len(r))
    return data

def quad_palette(n):
    return b"".join(bytes(((i * 53) % 256, (i * 97) % 256, (i * 13 + 40) % 256, 0)) for i in range(n))

W, H = 13, 9
def idx4(x, y): return (x * 3 + y * 5) % 16
def rgb_of(x, y): return base().getpixel((x, y))

def nibbles(values):
    values = list(values)
    values += [0] * (len(values) % 2)
    return bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2))

add("indexed4.bmp", bmp(W, H, 4, rows_bottom_up(H, lambda y: nibbles(idx4(x, y) for x in range(W)), 8),
                        palette=quad_palette(16)))

def rle8_rows():
    data = b""
    for y in reversed(range(H)):
        if y % 2:
            data += bytes((4, y, 4, y + 1, 5, y + 2))          # three runs
        else:
            values = [idx4(x, y) for x in range(W)]
            data += bytes((0, W)) + bytes(values) + b"\0"       # one literal group, padded
        data += b"\0\0"
    return data + b"\0\1"
add("rle8.bmp", bmp(W, H, 8, rle8_rows(), compression=1, palette=quad_palette(256)))

def rle4_rows():
    data = b""
    for y in reversed(range(H)):
        if y % 2:
            data += bytes((6, (y << 4) | 3, 7, 0x5A))
        else:
            # PIL drops the last nibble of an odd literal group, so the group here is even.
            values = [idx4(x, y) for x in range(W - 1)]
            data += bytes((0, W - 1)) + nibbles(values) + bytes((1, idx4(W - 1, y) << 4))
        data += b"\0\0"
    return data + b"\0\1"
add("rle4.bmp", bmp(W, H, 4, rle4_rows(), compression=2, palette=quad_palette(16)))

def rgb555(x, y):
    r, g, b = rgb_of(x, y)
    return struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
add("rgb555.bmp", bmp(W, H, 16, rows_bottom_up(H, lambda y: b"".join(rgb555(x, y) for x in range(W)), 28)))

def rgb565(x, y):
    r, g, b = rgb_of(x, y)
    return struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
add("rgb565.bmp", bmp(W, H, 16, rows_bottom_up(H, lambda y: b"".join(rgb565(x, y) for x in range(W)), 28),
                      compression=3, extra_masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))

def bgr(x, y):
    r, g, b = rgb_of(x, y)
    return bytes((b, g, r))
topdown = b"".join(b"".join(bgr(x, y) for x in range(W)) + b"\0" for y in range(H))
add("topdown.bmp", bmp(W, -H, 24, topdown))

core_palette = b"".join(bytes(((i * 53) % 256, (i * 97) % 256, (i * 13 + 40) % 256)) for i in range(256))
add("core.bmp", bmp(W, H, 8, rows_bottom_up(H, lambda y: bytes(idx4(x, y) for x in range(W)), 16), header_size=12,
                    palette=core_palette))

def bgra(x, y):
    r, g, b = rgb_of(x, y)
    return bytes((b, g, r, 0 if (x + y) % 5 == 0 else 128 + (x * 29 + y * 7) % 128))
add("v5alpha.bmp", bmp(W, H, 32, rows_bottom_up(H, lambda y: b"".join(bgra(x, y) for x in range(W)), W * 4),
                       compression=3, header_size=124, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)))

with open(os.path.join(out, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
