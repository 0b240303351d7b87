#!/usr/bin/python3
"""Writes the code-page repertoires that the code-page coverage reads.

One file per code page, named by its key and ".dat": comment lines begin
with "#", every other line is "code;unicode", both hexadecimal with at least
four digits, for every code of the code page that decodes to exactly one
character. Single-byte code pages come from Python's codecs; the double-byte
code pages 932, 936, 949 and 950 from the C library's iconv, whose tables
follow Windows where Python's do not (Python's 950 adds the ETEN rows C6A1
to C8FE, which Windows keeps as user-defined characters).

Not written: 708 (Arabic ASMO 708), which neither source knows; the
coverage counts a missing repertoire as not covered.
"""

import ctypes
import ctypes.util
import os
import sys

# key: (source, encoding name, double-byte)
CODE_PAGES = {
    "MSWC1250": ("python", "cp1250", False),
    "MSWC1251": ("python", "cp1251", False),
    "MSWC1252": ("python", "cp1252", False),
    "MSWC1253": ("python", "cp1253", False),
    "MSWC1254": ("python", "cp1254", False),
    "MSWC1255": ("python", "cp1255", False),
    "MSWC1256": ("python", "cp1256", False),
    "MSWC1257": ("python", "cp1257", False),
    "MSWC1258": ("python", "cp1258", False),
    "MSWC874": ("python", "cp874", False),
    "MSWC932": ("iconv", "CP932", True),
    "MSWC936": ("iconv", "CP936", True),
    "MSWC949": ("iconv", "CP949", True),
    "MSWC950": ("iconv", "CP950", True),
    "MSWC437": ("python", "cp437", False),
    "MSWC737": ("python", "cp737", False),
    "MSWC775": ("python", "cp775", False),
    "MSWC850": ("python", "cp850", False),
    "MSWC852": ("python", "cp852", False),
    "MSWC855": ("python", "cp855", False),
    "MSWC857": ("python", "cp857", False),
    "MSWC860": ("python", "cp860", False),
    "MSWC861": ("python", "cp861", False),
    "MSWC862": ("python", "cp862", False),
    "MSWC863": ("python", "cp863", False),
    "MSWC864": ("python", "cp864", False),
    "MSWC865": ("python", "cp865", False),
    "MSWC866": ("python", "cp866", False),
    "MSWC869": ("python", "cp869", False),
}

# Code page 437 with the Greek and mathematical letters that the OEM
# character set of the OS/2 table uses instead.
OEM_CHANGES = {0xE1: 0x03B2, 0xE3: 0x220F, 0xE4: 0x2211, 0xE9: 0x03B8, 0xEA: 0x2126, 0xED: 0x00F8, 0xF9: 0x2022}
APPLE_LOGO = 0xF0


def python_decoder(encoding):
    def decode(data):
        try:
            text = data.decode(encoding)
        except UnicodeDecodeError:
            return None
        return ord(text) if len(text) == 1 else None
    return decode


def iconv_decoder(encoding):
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                           ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
    handle = libc.iconv_open(b"UTF-32LE", encoding.encode("ascii"))
    if handle in (None, ctypes.c_void_p(-1).value):
        raise SystemExit("iconv does not know " + encoding)
    failed = ctypes.c_size_t(-1).value
    output = ctypes.create_string_buffer(32)

    def decode(data):
        libc.iconv(handle, None, None, None, None)
        source = ctypes.c_char_p(data)
        source_left = ctypes.c_size_t(len(data))
        target = ctypes.cast(output, ctypes.c_char_p)
        target_left = ctypes.c_size_t(len(output))
        if libc.iconv(handle, ctypes.byref(source), ctypes.byref(source_left), ctypes.byref(target),
                      ctypes.byref(target_left)) == failed or source_left.value:
            return None
        if len(output) - target_left.value != 4:
            return None
        return int.from_bytes(output.raw[:4], "little")
    return decode


def repertoire(decode, double_byte):
    """(code, unicode) for every code that decodes to one character."""
    result = []
    for lead in range(256):
        value = decode(bytes([lead]))
        if value is not None:
            result.append((lead, value))
        elif double_byte:
            for trail in range(256):
                value = decode(bytes([lead, trail]))
                if value is not None:
                    result.append((lead * 256 + trail, value))
    return result


def write(folder, key, description, pairs):
    lines = ["# %s: %s" % (key, description), "# code;unicode"]
    lines += ["%04X;%04X" % pair for pair in pairs]
    data = ("\n".join(lines) + "\n").encode("ascii")
    path = os.path.join(folder, key + ".dat")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_codepages.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for key, (source, encoding, double_byte) in CODE_PAGES.items():
        decode = python_decoder(encoding) if source == "python" else iconv_decoder(encoding)
        write(folder, key, "code page %s (%s %s)" % (key[4:], source, encoding), repertoire(decode, double_byte))

    cp437 = dict(repertoire(python_decoder("cp437"), False))
    oem = [(code, OEM_CHANGES.get(code, cp437[code])) for code in range(0x20, 0x100)]
    write(folder, "OEM", "OEM character set (code page 437 with the OS/2 OEM letters)", oem)

    mac = dict(repertoire(python_decoder("mac_roman"), False))
    write(folder, "MCROMAN", "Mac OS Roman (python mac_roman), codes 20..FF without the Apple logo",
          [(code, mac[code]) for code in range(0x20, 0x100) if code != APPLE_LOGO])

    write(folder, "MSWC1361", "code page 1361 (Johab); no calculation reads it", [])
    return 0


if __name__ == "__main__":
    sys.exit(main())
