// The CFF reader and writer beside their peers, in interleaved rounds
// (medians, minima, ratios printed):
// - every glyph of FreeSans.otf drawn into outlines, beside fontTools'
//   decompile and draw into a RecordingPen and FreeType's unscaled load;
// - FreeSans.ttf's glyphs converted to CFF and the table written, beside
//   fontTools' T2CharStringPen, fontBuilder.setupCFF and compile.
//
//   build-bench/bench/cff_compare [rounds]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "outline/outline_base.h"
#include "tables/cff/cff_table.h"
#include "tables/cff/truetype_to_cff_converter.h"
#include "fontdata/font_reader.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

const char* const kOtf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
const char* const kTtf = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";

constexpr char kPeerScript[] = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.fontBuilder import FontBuilder
otf, ttf = sys.argv[1], sys.argv[2]
source = TTFont(ttf)
glyphs = source.getGlyphSet()
order = source.getGlyphOrder()
for line in sys.stdin:
    start = time.perf_counter()
    if line.strip() == 'read':
        font = TTFont(otf)
        top = font['CFF '].cff.topDictIndex[0]
        for name in font.getGlyphOrder():
            top.CharStrings[name].draw(RecordingPen())
    else:
        charStrings = {}
        for name in order:
            pen = T2CharStringPen(glyphs[name].width, glyphs)
            glyphs[name].draw(pen)
            charStrings[name] = pen.getCharString()
        fb = FontBuilder(source['head'].unitsPerEm, isTTF=False)
        fb.setupGlyphOrder(order)
        fb.setupCFF('FreeSans', {'FullName': 'FreeSans'}, charStrings, {})
        fb.font['CFF '].compile(fb.font)
    print(time.perf_counter() - start, flush=True)
)";

// The bytes of the table aTag of the sfnt file aPath; empty when missing.
std::vector<uint8_t> TableOf(const char* aPath, const char (&aTag)[5]) {
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, aPath);
  TFontReader reader(file.Bytes());
  // The sfnt header is a 4-byte version, the table count and three 16-bit search fields, which the
  // two skips pass over. Each 16-byte record then holds tag, checksum, offset and length.
  reader.Skip(4);
  const uint16_t count = reader.ReadUInt16();
  reader.Skip(6);
  for (uint16_t i = 0; i < count && reader.Ok(); ++i) {
    const TTag tag = reader.ReadTag();
    reader.Skip(4);
    const uint32_t offset = reader.ReadUInt32(), length = reader.ReadUInt32();
    // The checksum, offset and length are read before this test, so the reader already stands at
    // the next record when the tag differs.
    if (tag != TTag(aTag)) continue;
    const TFontReader table = TFontReader(file.Bytes()).SubReader(offset, length);
    // Copies the bytes out, because file is local and ends with this call.
    return {table.Data(), table.Data() + table.Size()};
  }
  return {};
}

double ReadOurs(const std::vector<uint8_t>& aTable) {
  // Loading the table counts as well as drawing, and so does freeing it, since the lambda's locals
  // are destroyed before SecondsOf reads the clock again. A new outline per glyph keeps one
  // glyph's points out of the next.
  return bench::SecondsOf([&] {
    TTableCFF table;
    TMemoryStream stream(aTable);
    table.LoadFromStream(stream);
    for (int32_t i = 0; i < table.GlyphCount(); ++i) {
      TOutlineBase outline;
      table.GetGlyphOutlines(i, nullptr, outline);
    }
  });
}

double ReadFreeType(FT_Face aFace) {
  return bench::SecondsOf([&] {
    // FT_LOAD_NO_SCALE gives outlines in font units without hinting, so no size has to be set on
    // the face. Each load replaces the previous glyph in the face's slot. The face is opened once
    // in Run, outside this timing.
    for (FT_Long i = 0; i < aFace->num_glyphs; ++i) FT_Load_Glyph(aFace, FT_UInt(i), FT_LOAD_NO_SCALE);
  });
}

double WriteOurs(TFontContainer& aFont) {
  // Calculated before the clock starts, so the figure covers conversion and writing alone.
  const TCalculatedProperties properties = aFont.CalcCalculatedProperties(*aFont.FontMasters().DefaultMaster());
  return bench::SecondsOf([&] {
    TTableCFF table;
    TTrueTypeToCFFConverter(aFont, *aFont.FontMasters().DefaultMaster(), properties, table).Convert();
    TMemoryStream out;
    table.SaveToStream(out);
  });
}

void Report(const char* aName, const std::vector<double>& aOurs, const std::vector<double>& aPeer,
            const char* aPeerName) {
  // The ratio is ours over the peer's, taken from the medians: 0.02 s against 0.25 s prints 0.080,
  // and a value below 1 means ours is faster.
  std::printf("%s: ours median %.4f s min %.4f s, %s median %.4f s min %.4f s, ratio %.3f\n", aName,
              bench::Median(aOurs), bench::Minimum(aOurs), aPeerName, bench::Median(aPeer), bench::Minimum(aPeer),
              bench::Median(aOurs) / bench::Median(aPeer));
}

int Run(int argc, char** argv) {
  // atoi gives 0 for text that is no number; max lifts that, and negative counts, to one round, so
  // that the medians have a figure to work on.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  InitFontData();
  const std::vector<uint8_t> table = TableOf(kOtf, "CFF ");
  TFontContainer font;
  {
    // The inner block ends the importer's life before the font is changed and measured.
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(kTtf);
  }
  // Done once before the rounds, so its cost is not part of WriteOurs' figures.
  font.ForceCubicBezierCurves();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face is opened only when the library started; either failure ends the run with exit code
  // 1.
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kOtf, 0, &face) != 0) return 1;
  // One interpreter serves all rounds. Its start and imports stay out of the figures because the
  // script times each job itself.
  auto peer = bench::TPythonPeer::Script(kPeerScript, {kOtf, kTtf});
  // The position in this list is the index in the result: read[0] ours, read[1] fontTools, read[2]
  // FreeType, whichever direction a round ran in.
  const auto read = bench::RunInterleaved(rounds, {[&] { return ReadOurs(table); },
                                                   [&] { return std::stod(peer.Ask("read")); },
                                                   [&] { return ReadFreeType(face); }});
  const auto write = bench::RunInterleaved(rounds, {[&] { return WriteOurs(font); },
                                                    [&] { return std::stod(peer.Ask("write")); }});
  peer.Finish();
  Report("FreeSans.otf glyphs into outlines", read[0], read[1], "fontTools");
  Report("FreeSans.otf glyphs into outlines", read[0], read[2], "FreeType");
  Report("FreeSans.ttf converted and written", write[0], write[1], "fontTools");
  // The goal is only printed for the reader; the exit code does not depend on the ratios.
  std::printf("goals: ratios to fontTools at most 0.1\n");
  // The face goes first, as FT_Done_FreeType destroys the faces the library still owns.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  // Exceptions from Run end up here, such as the one std::stod throws when the peer's answer is no
  // number.
  return glyphtide::bench::GuardedMain("cff_compare", [&] { return glyphtide::Run(argc, argv); });
}
