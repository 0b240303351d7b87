/*
 * Builds small sfnt fonts and collections in memory, and lists the faces of font files through
 * fontTools as a second opinion. The head, name and OS/2 tables come from the program's own table
 * classes, saved to a memory stream, while cmap headers and collection headers are written field
 * by field. SmallFont gathers such tables in a fixture; CollectionOf takes the bytes of finished
 * fonts and shifts their table offsets to fit the joined file.
 */
#include "fontio/tests/font_file_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fontdata/name_table.h"
#include "foundation/file_streams.h"
#include "tables/head_table.h"
#include "tables/os2_table.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

namespace {

template <class T>
Bytes SavedBytes(const T& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return stream.Bytes();
}

}  // namespace

Bytes NameTableBytes(const std::vector<std::pair<uint16_t, TText>>& aNames) {
  TTableName name;
  for (const auto& [id, text] : aNames) name.SetNameString(3, 1, 0x409, id, text);
  return SavedBytes(name);
}

Bytes OS2TableBytes(uint16_t aWeight, uint16_t aFsSelection) {
  TTableOS_2 os2;
  os2.usWeightClass = aWeight;
  os2.fsSelection = aFsSelection;
  return SavedBytes(os2);
}

Bytes HeadTableBytes() {
  TTableHead head;
  head.fUnitsPerEm = 1000;
  return SavedBytes(head);
}

Bytes CmapRecordsBytes(const std::vector<std::pair<uint16_t, uint16_t>>& aRecords) {
  // Four bytes of header and eight for each record, all zero at first. Two records make 20 bytes,
  // with the second one's platform at 12 and its encoding at 14; the version and the subtable
  // offsets stay zero.
  Bytes bytes(4 + 8 * aRecords.size());
  PutUInt16(bytes, 2, static_cast<uint16_t>(aRecords.size()));
  for (size_t i = 0; i < aRecords.size(); ++i) {
    PutUInt16(bytes, 4 + 8 * i, aRecords[i].first);
    PutUInt16(bytes, 6 + 8 * i, aRecords[i].second);
  }
  return bytes;
}

TSfntFixture SmallFont(const std::vector<std::string>& aExtraTags) {
  TSfntFixture font;
  font.Add({"head", HeadTableBytes(), {}, {}});
  font.Add({"name", NameTableBytes({{1, u"Small"}, {2, u"Regular"}, {4, u"Small Regular"}}), {}, {}});
  font.Add({"OS/2", OS2TableBytes(400, 0x40), {}, {}});
  // The extra tables are only zeros: they serve tests that look at which tags are present, not at
  // what the tables hold.
  for (const std::string& tag : aExtraTags) font.Add({tag, Bytes(16, 0), {}, {}});
  return font;
}

Bytes CollectionOf(const std::vector<Bytes>& aFonts, uint32_t aVersion) {
  // Two fonts need 20 bytes in version 1.0 and 32 in version 2.0, whose three DSIG fields keep the
  // zeros they are created with.
  const size_t header = 12 + 4 * aFonts.size() + (aVersion == 0x00020000 ? 12 : 0);
  Bytes out(header);
  PutUInt32(out, 0, 0x74746366);
  PutUInt32(out, 4, aVersion);
  PutUInt32(out, 8, static_cast<uint32_t>(aFonts.size()));
  for (size_t i = 0; i < aFonts.size(); ++i) {
    // Taken before the face is appended. The header and every padded face are multiples of four
    // long, so each face starts on a four-byte boundary.
    const size_t start = out.size();
    PutUInt32(out, 12 + 4 * i, static_cast<uint32_t>(start));
    Bytes face = aFonts[i];
    // Table offsets of a face count from the start of the collection.
    // (A numTables larger than the directory moves only the records there are.)
    const size_t count = std::min<size_t>(GetUInt16(face, 4), (face.size() - 12) / 16);
    for (size_t t = 0; t < count; ++t) {
      // Records follow the 12-byte header, 16 bytes each, with the table offset at byte 8, so at
      // 20, 36 and so on. In a face that starts at 20, an offset of 60 becomes 80.
      const size_t record = 12 + 16 * t + 8;
      PutUInt32(face, record, GetUInt32(face, record) + static_cast<uint32_t>(start));
    }
    out.insert(out.end(), face.begin(), face.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

void WriteFile(const std::filesystem::path& aFile, const Bytes& aBytes) { WriteFileBytes(aFile, aBytes); }

std::vector<std::string> FontToolsFaces(const std::vector<std::filesystem::path>& aFonts) {
  // The kind is settled in order: collection, glyf, fvar, then GSUB, GPOS or DSIG. A single font
  // with glyf and GSUB but no fvar is OpenTypeTT; one without glyf counts as CFF or CFFVar.
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont, TTCollection
def faces(path):
    with open(path, 'rb') as f:
        collection = f.read(4) == b'ttcf'
    if collection:
        return [(i, f, True) for i, f in enumerate(TTCollection(path, lazy=True).fonts)]
    return [(-1, TTFont(path, lazy=True), False)]
def name(font, i):
    if 'name' not in font:
        return ''
    n = font['name'].getName(i, 3, 1, 0x409) or font['name'].getName(i, 3, 0, 0x409)
    return n.toUnicode().strip() if n else ''
for number, path in enumerate(sys.stdin.read().splitlines()):
  for index, font, collection in faces(path):
      glyf = 'glyf' in font
      if collection:
          kind = 'CollectionTT' if glyf else 'CollectionCFF'
      elif glyf:
          kind = 'TTVar' if 'fvar' in font else ('OpenTypeTT' if any(t in font for t in ('GSUB', 'GPOS', 'DSIG')) else 'TrueType')
      else:
          kind = 'CFFVar' if 'fvar' in font else 'CFF'
      os2 = font['OS/2'] if 'OS/2' in font else None
      weight = os2.usWeightClass if os2 else 0
      italic = os2.fsSelection & 1 if os2 else 0
      print('|'.join(str(x) for x in [number, index, kind, weight, italic] + [name(font, i) for i in (1, 2, 4, 16, 17)]))
)";
  // The paths go in through a file read as standard input.
  TempDir dir;
  const std::filesystem::path list = dir.path() / "fonts.txt";
  std::string paths;
  // One path a line, in the order given, so the file number printed for a face is its font's index
  // in aFonts.
  for (const std::filesystem::path& font : aFonts) paths += font.string() + "\n";
  WriteFileBytes(list, Bytes(paths.begin(), paths.end()));
  std::string output;
  // The line put in front redirects standard input before the script reads it. EXPECT is used
  // because ASSERT cannot stand in a function that returns a value.
  EXPECT_EQ(RunPython("import sys\nsys.stdin = open(r'''" + list.string() + "''')\n" + script, output), 0) << output;
  return SplitLines(output);
}

}  // namespace glyphtide::testing
