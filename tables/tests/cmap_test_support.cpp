#include "tables/tests/cmap_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

namespace {

// Glyph n is named 'g' plus its number in an order of 65536 names, so 16-bit glyph numbers survive
// the trip through fontTools' names: 12 becomes 'g12' and is turned back into 12.
constexpr char kCmapScript[] = R"(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
mode, path, out = sys.argv[1:4]
font = TTFont()
font.setGlyphOrder(['g%d' % i for i in range(65536)])
def gid(name):
    return int(name[1:]) if name.startswith('g') and name[1:].isdigit() else font.getGlyphID(name)
if mode == 'build':
    table = newTable('cmap')
    table.tableVersion = 0
    table.tables = []
    current = None
    for line in open(path):
        f = line.split()
        if f[0] == 'R':
            current = CmapSubtable.newSubtable(int(f[3]))
            current.platformID, current.platEncID, current.language = int(f[1]), int(f[2]), int(f[4])
            current.cmap = {}
            if current.format == 14:
                current.uvsDict = {}
            table.tables.append(current)
        elif f[0] == 'M':
            current.cmap[int(f[1])] = 'g%d' % int(f[2])
        elif f[0] == 'V':
            g = int(f[3])
            current.uvsDict.setdefault(int(f[1]), []).append((int(f[2]), None if g < 0 else 'g%d' % g))
    open(out, 'wb').write(table.compile(font))
else:
    table = newTable('cmap')
    table.decompile(open(path, 'rb').read(), font)
    for t in table.tables:
        print('R %d %d %d %d' % (t.platformID, t.platEncID, t.format, t.language))
        for code, name in sorted(t.cmap.items()):
            print('M %d %d' % (code, gid(name)))
        for sel, items in sorted(getattr(t, 'uvsDict', {}).items()):
            for base, name in items:
                print('V %d %d %d' % (sel, base, -1 if name is None else gid(name)))
)";

std::string RunCmapScript(const std::string& aMode, const std::filesystem::path& aIn,
                          const std::filesystem::path& aOut) {
  std::string output;
  const int rc = RunPython(kCmapScript, {aMode, aIn.string(), aOut.string()}, output);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a failed
  // run the caller goes on with whatever was printed.
  EXPECT_EQ(rc, 0) << output;
  return output;
}

}  // namespace

Bytes BuildCmapWithFontTools(const std::vector<TFontToolsSubtable>& aSubtables) {
  TempDir dir;
  std::ostringstream spec;
  for (const TFontToolsSubtable& subtable : aSubtables) {
    spec << "R " << subtable.Platform << ' ' << subtable.Encoding << ' ' << subtable.Format << ' ' << subtable.Language
         << '\n';
    for (const auto& [code, glyph] : subtable.Mapping) spec << "M " << code << ' ' << glyph << '\n';
    // Sequences may be filled for format 14 only, since the script creates the sequence dictionary
    // for no other format. A glyph of -1 becomes None there.
    for (const auto& [key, glyph] : subtable.Sequences) {
      spec << "V " << key.first << ' ' << key.second << ' ' << glyph << '\n';
    }
  }
  // Kept in a variable because each str() call returns a new string, and begin and end must come
  // from the same one.
  const std::string text = spec.str();
  const auto in = dir.path() / "spec.txt";
  const auto out = dir.path() / "cmap.bin";
  SaveMemoryStreamToFile(TMemoryStream(std::vector<uint8_t>(text.begin(), text.end())), in);
  RunCmapScript("build", in, out);
  TMemoryStream result;
  LoadMemoryStreamFromFile(result, out);
  return result.Bytes();
}

std::vector<TFontToolsSubtable> DecodeCmapWithFontTools(const Bytes& aCmap) {
  TempDir dir;
  const auto in = dir.path() / "cmap.bin";
  SaveMemoryStreamToFile(TMemoryStream(aCmap), in);
  // The script unpacks exactly three arguments, so decoding has to pass an output path too, though
  // it is not opened.
  std::istringstream lines(RunCmapScript("decode", in, dir.path() / "unused"));
  std::vector<TFontToolsSubtable> result;
  std::string kind;
  while (lines >> kind) {
    if (kind == "R") {
      result.emplace_back();
      lines >> result.back().Platform >> result.back().Encoding >> result.back().Format >> result.back().Language;
    } else if (kind == "M" && !result.empty()) {
      int64_t code = 0, glyph = 0;
      lines >> code >> glyph;
      result.back().Mapping[code] = glyph;
    } else if (kind == "V" && !result.empty()) {
      int64_t selector = 0, base = 0, glyph = 0;
      lines >> selector >> base >> glyph;
      result.back().Sequences[{selector, base}] = glyph;
    } else {
      // Also reached by an M or V line before the first R. Taking the rest of the line lets the
      // loop resume at the next one.
      std::string rest;
      std::getline(lines, rest);
      ADD_FAILURE() << "fontTools printed: " << kind << rest;
    }
  }
  return result;
}

}  // namespace glyphtide::testing
