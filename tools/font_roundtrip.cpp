// Imports a font (TrueType or CFF outlines) and exports it again (the
// default options, as a user's export: the font's own hinting kept; GDEF,
// GSUB and GPOS read and written again) and prints the times of both halves.
// With ROUNDS, the round trip repeats and the medians are printed (for
// profiling). OUTPUT's extension names the format written: .otf (any case)
// CFF outlines, .woff and .woff2 convert the exported TrueType font into
// that web font, anything else writes TrueType outlines. A variable font
// is written as one variable font (fvar, gvar, HVAR and STAT with it).
//
//   build/tools/font_roundtrip INPUT OUTPUT [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "fontdata/font_data_module.h"
#include "fontio/woff_exporter.h"
#include "foundation/text.h"
#include "tools/font_roundtrip_steps.h"
#include "tools/tool_main.h"

namespace glyphtide {
namespace {

enum class TOutputFormat { Sfnt, Otf, Woff, Woff2 };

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
    std::cerr << "usage: font_roundtrip INPUT OUTPUT [ROUNDS]\n";
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  const TOutputFormat format = FormatOf(argv[2]);
  std::vector<double> imports, exports, conversions;
  TRoundTripTimes times;
  for (int round = 0; round < rounds; ++round) {
    TMemoryStream stream;
    times = RoundTrip(argv[1], stream, format == TOutputFormat::Otf);
    imports.push_back(times.ImportMs);
    exports.push_back(times.ExportMs);
    const bool web = format == TOutputFormat::Woff || format == TOutputFormat::Woff2;
    TMemoryStream converted;
    if (web) conversions.push_back(Convert(stream, format, converted));
    if (round == rounds - 1) WriteFileBytes(argv[2], web ? converted.Bytes() : stream.Bytes());
  }
  std::printf("import_ms=%.2f export_ms=%.2f glyphs=%d", MedianMs(imports), MedianMs(exports),
              times.Glyphs);
  if (!conversions.empty()) std::printf(" web_ms=%.2f", MedianMs(conversions));
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::tools::GuardedMain("font_roundtrip", [&] { return glyphtide::Run(argc, argv); });
}
