// Imports a font (TrueType or CFF outlines) and exports it again (the
// default options, as a user's export: the font's own hinting kept; GDEF,
// GSUB and GPOS read and written again) and prints the times of both halves.
// With ROUNDS, the round trip repeats and the medians are printed (for
// profiling). OUTPUT's extension names the format written: .otf (any case)
// CFF outlines, .woff and .woff2 convert the exported TrueType font into
// that web font, anything else writes TrueType outlines. A variable font
// is written as one variable font (fvar, gvar, HVAR and STAT with it).
// INPUT is read as the program reads fonts: WOFF and WOFF2 unwrapped, and
// of a collection the face FACE (from 0; the first by default) split out.
// The glyph names the font has are kept (named automatically only when it
// has none) and written (post format 2), and so is its colour (COLR, CPAL,
// SVG as the font has them). Warnings of the import
// and the export are printed on standard error.
//
//   build/tools/font_roundtrip INPUT OUTPUT [ROUNDS] [FACE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/collection_face.h"
#include "fontio/woff_exporter.h"
#include "foundation/file_streams.h"
#include "foundation/garbage_collector.h"
#include "foundation/text.h"
#include "fontio/web_font_unwrap.h"
#include "foundation/text_paths.h"
#include "tools/font_roundtrip_steps.h"
#include "tools/tool_main.h"

namespace glyphtide {
namespace {

enum class TOutputFormat { Sfnt, Otf, Woff, Woff2 };

// The sfnt font of aFile: a web font unwrapped, a collection's face aFace
// written out as a single font.
std::vector<uint8_t> ReadInputFont(const std::filesystem::path& aFile, uint32_t aFace) {
  return CollectionFaceFont(UnwrapWebFont(ReadFileBytes(aFile)), aFace);
}

template <class TWork>
double MsOf(TWork&& aWork) {
  const auto start = std::chrono::steady_clock::now();
  aWork();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// aFont imported and exported into aOutput as a user's export (the
// defaults) that keeps the glyph names.
TRoundTripTimes RoundTripKeepingNames(const std::vector<uint8_t>& aFont, TStream& aOutput, bool aAsCFF) {
  TRoundTripTimes times;
  auto font = std::make_unique<TFontContainer>();
  times.ImportMs = MsOf([&] {
    TMemoryStream input;
    input.WriteBuffer(aFont.data(), static_cast<int64_t>(aFont.size()));
    input.SetPosition(0);
    TOpenTypeImporter importer(*font);
    importer.SetFixGlyphNames(fgnAuto);  // a font's own names stay
    importer.ImportFromStream(input, TImportContext::Normal);
  });
  times.Glyphs = font->Count();
  times.ExportMs = MsOf([&] {
    TCustomTTFExportOptions options;
    options.ExportAsCFF = aAsCFF;
    options.IncludeGlyphNames = gnsProduction;
    options.ColorFormat = ColourFormatKeeping(*font);
    TOpenTypeExporter exporter(*font, options, nullptr);
    exporter.ExportToStream(aOutput);
    font.reset();
    TGarbageCollector::Instance().FreeAll();
  });
  return times;
}

void PrintWarnings(const TWarningCapture& aCapture) {
  for (const TText& warning : aCapture.Warnings()) std::cerr << "warning: " << ToUtf8(warning) << "\n";
}

TOutputFormat FormatOf(const std::filesystem::path& aOutput) {
  const TText extension = LowerCase(FromPath(aOutput.extension()));
  if (extension == u".woff") return TOutputFormat::Woff;
  if (extension == u".woff2") return TOutputFormat::Woff2;
  if (extension == u".otf") return TOutputFormat::Otf;
  return TOutputFormat::Sfnt;
}

// The exported font in the format, and the milliseconds of the conversion.
double Convert(TMemoryStream& aFont, TOutputFormat aFormat, TMemoryStream& aOutput) {
  const auto start = std::chrono::steady_clock::now();
  TWOFFExporter converter;
  converter.LoadTTFFromStream(aFont);
  if (aFormat == TOutputFormat::Woff) {
    converter.SaveWOFFToStreamWoff(aOutput);
  } else {
    converter.SaveWOFFToStreamWoff2(aOutput);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Run(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: font_roundtrip INPUT OUTPUT [ROUNDS] [FACE]\n";
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  const uint32_t face = argc > 4 ? static_cast<uint32_t>(std::max(0, std::atoi(argv[4]))) : 0;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  const TOutputFormat format = FormatOf(argv[2]);
  std::vector<double> imports, exports, conversions;
  TRoundTripTimes times;
  const std::vector<uint8_t> input = ReadInputFont(argv[1], face);
  for (int round = 0; round < rounds; ++round) {
    TMemoryStream stream;
    {
      TWarningCapture capture;
      times = RoundTripKeepingNames(input, stream, format == TOutputFormat::Otf);
      if (round == 0) PrintWarnings(capture);
    }
    imports.push_back(times.ImportMs);
    exports.push_back(times.ExportMs);
    const bool web = format == TOutputFormat::Woff || format == TOutputFormat::Woff2;
    TMemoryStream converted;
    if (web) conversions.push_back(Convert(stream, format, converted));
    if (round == rounds - 1) WriteFileBytes(argv[2], web ? converted.Bytes() : stream.Bytes());
  }
  std::printf("import_ms=%.2f export_ms=%.2f glyphs=%d", MedianMs(imports), MedianMs(exports), times.Glyphs);
  if (!conversions.empty()) std::printf(" web_ms=%.2f", MedianMs(conversions));
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::tools::GuardedMain("font_roundtrip", [&] { return glyphtide::Run(argc, argv); });
}
