// Web fonts beside their peers, per font file, in one run with the jobs
// interleaved: our WOFF 2.0 conversion (reading the TTF included: the raw
// tables, the full import, the glyf transform and Brotli at quality 11)
// beside the woff2 encoder in process (ConvertTTFToWOFF2 of libwoff2), and
// our WOFF 1.0 conversion beside fontTools' WOFF writer (TTFont(path) saved
// with flavor "woff"). Medians, minima and ratios; then where our time goes
// (import, transform and directory, Brotli) and the sizes: ours against
// woff2_compress's file (whole, Brotli stream, per table before
// compression, per transformed-glyf stream) and against fontTools' WOFF.
//
// The fonts of the comparison: the generation benchmark's traced font
// (build/generate_font OUT.ttf on the pages draw_template_page.py draws of
// "Basic and Extended Characters"), DejaVu Sans' subset of U+0020-U+007E
// (pyftsubset --unicodes=U+0020-007E) and DejaVu Sans.
//
//   build-bench/bench/webfont_compare [--rounds N] [--only=ours|encoder] FONT.ttf...
//     --only  runs our WOFF 2.0 conversion or the encoder's alone, N times per
//             font, and prints its times (for perf stat and perf record)
#include <brotli/decode.h>
#include <woff2/encode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontdata/font_data_module.h"
#include "fontio/brotli_compression_stream.h"
#include "fontio/woff_exporter.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

// Converts each font given to WOFF 2.0 and WOFF 1.0 with our exporter and with a peer for each
// format, then prints times and sizes. Run reads a font into memory once and passes the same bytes
// to the in-process jobs, while the Python peer gets the path and reads the file itself in every
// round. After the timed rounds the fonts are converted again, untimed, to get files for the size
// figures. TakeApart unpacks a WOFF 2.0 file so that PrintSizes can compare tables and
// PrintTimeSplit can time Brotli alone on the same data.
constexpr char kPeerScript[] = R"(
import io, sys, time
from fontTools.ttLib import TTFont
for line in sys.stdin:
    start = time.perf_counter()
    font = TTFont(line.strip())
    font.flavor = 'woff'
    out = io.BytesIO()
    font.save(out)
    print((time.perf_counter() - start) * 1e3, len(out.getvalue()), flush=True)
)";

// Big-endian, as in all sfnt and WOFF fields: 00 01 00 00 reads as 65536. A position past the end
// throws through at().
uint32_t GetUInt32(const Bytes& aBytes, size_t aAt) {
  return uint32_t(aBytes.at(aAt)) << 24 | uint32_t(aBytes.at(aAt + 1)) << 16 | uint32_t(aBytes.at(aAt + 2)) << 8 |
         aBytes.at(aAt + 3);
}

// The first letter is in the highest byte: 0x676C7966 gives "glyf".
std::string TagText(uint32_t aTag) { return {char(aTag >> 24), char(aTag >> 16), char(aTag >> 8), char(aTag)}; }

// The order is part of the WOFF 2.0 format: the low six bits of a directory entry's flags index
// this list, so 10 is glyf and 11 is loca. Index 63 has no entry because it announces a tag
// written out in full.
const char* const kKnownTags[63] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT", "VDMX", "vhea", "vmtx", "BASE",
    "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT", "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt",
    "avar", "bdat", "bloc", "bsln", "cvar", "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar",
    "mort", "morx", "opbd", "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};

// A WOFF 2.0 file taken apart: per table its transform version and the
// bytes it takes in the stream, the stream before and after Brotli, and the
// transformed glyf's seven stream sizes.
struct TWoff2Parts {
  struct TTable {
    // The top two bits of the flags, 0 to 3. For glyf and loca 0 means transformed and 3 means
    // stored as is; for other tables 0 means stored as is.
    int Version = 0;
    // The transformed length if the directory gives one, otherwise the original length.
    uint32_t Stored = 0;
  };
  std::map<std::string, TTable> Tables;
  size_t Compressed = 0;
  Bytes Data;
  // Stays empty if the file has no transformed glyf table.
  std::vector<uint32_t> GlyfStreams;
};

// Seven bits per byte, highest first, with the top bit set on every byte but the last: 81 00 gives
// 1 * 128 + 0 = 128. aAt ends just after the number, ready for the next field. A fifth byte that
// still has its top bit set throws.
uint32_t ReadBase128(const Bytes& aBytes, size_t& aAt) {
  uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    const uint8_t b = aBytes.at(aAt++);
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return value;
  }
  throw std::runtime_error("bad UIntBase128");
}

Bytes BrotliDecode(const uint8_t* aData, size_t aSize) {
  // The one-shot decoder needs its whole output space in advance. A stream that unpacks to more
  // than 64 MiB does not fit and ends in the exception.
  Bytes out(64 << 20);
  // Goes in as the capacity and comes back as the number of bytes written.
  size_t size = out.size();
  if (BrotliDecoderDecompress(aSize, aData, &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS)
    throw std::runtime_error("not a Brotli stream");
  out.resize(size);
  return out;
}

// Reads the directory first, because the tables lie in the Brotli stream without offsets of their
// own: a table's place follows only from the lengths of those before it.
TWoff2Parts TakeApart(const Bytes& aFile) {
  TWoff2Parts parts;
  const int tables = aFile.at(12) << 8 | aFile.at(13);
  parts.Compressed = GetUInt32(aFile, 20);
  // The WOFF 2.0 header takes 48 bytes; the table directory follows it.
  size_t at = 48;
  // The map sorts by tag, so the directory's order, which is also the order in the stream, is kept
  // here.
  std::vector<std::string> order;
  for (int i = 0; i < tables; ++i) {
    // For example 0x0A is glyf with version 0, and 0xCA is glyf with version 3.
    const uint8_t flags = aFile.at(at++);
    std::string tag = (flags & 63) == 63 ? TagText(GetUInt32(aFile, at)) : kKnownTags[flags & 63];
    // GetUInt32 does not move the position, so the four bytes of a written-out tag are passed
    // here.
    if ((flags & 63) == 63) at += 4;
    TWoff2Parts::TTable table;
    table.Version = flags >> 6;
    table.Stored = ReadBase128(aFile, at);
    const bool glyfOrLoca = tag == "glyf" || tag == "loca";
    // A transformed table has a second length after the original one, and that is what it takes in
    // the stream. Version 0 means transformed for glyf and loca, but untransformed for the rest,
    // hence the two cases.
    if ((glyfOrLoca && table.Version == 0) || (!glyfOrLoca && table.Version != 0)) table.Stored = ReadBase128(aFile, at);
    parts.Tables[tag] = table;
    order.push_back(tag);
  }
  // After the last directory entry, at stands on the first byte of the compressed stream.
  parts.Data = BrotliDecode(aFile.data() + at, parts.Compressed);
  size_t offset = 0;
  for (const std::string& tag : order) {
    if (tag == "glyf" && parts.Tables[tag].Version == 0)
      for (int s = 0; s < 7; ++s) parts.GlyfStreams.push_back(GetUInt32(parts.Data, offset + 8 + 4 * s));
    offset += parts.Tables[tag].Stored;
  }
  return parts;
}

// A new converter for each call, so no round gains from the font loaded in an earlier one.
Bytes OursWoff(const Bytes& aFont, bool aWoff2) {
  TWOFFExporter converter;
  TMemoryStream input(aFont);
  converter.LoadTTFFromStream(input);
  TMemoryStream output;
  if (aWoff2) {
    converter.SaveWOFFToStreamWoff2(output);
  } else {
    converter.SaveWOFFToStreamWoff(output);
  }
  return output.TakeBytes();
}

Bytes EncoderWoff2(const Bytes& aFont) {
  // An upper bound for the buffer; the encoder replaces it with the real size, to which the result
  // is then cut.
  size_t size = woff2::MaxWOFF2CompressedSize(aFont.data(), aFont.size());
  Bytes out(size);
  if (!woff2::ConvertTTFToWOFF2(aFont.data(), aFont.size(), out.data(), &size))
    throw std::runtime_error("ConvertTTFToWOFF2 failed");
  out.resize(size);
  return out;
}

// The tool writes its .woff2 file beside its input, so it works on a copy in a temporary folder
// and the font's own folder stays unchanged. The copy's fixed name also keeps the font's name out
// of the shell command.
Bytes Woff2Compress(const std::filesystem::path& aFont) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "webfont_compare";
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "font.ttf";
  std::filesystem::copy_file(aFont, copy, std::filesystem::copy_options::overwrite_existing);
  if (std::system(("woff2_compress '" + copy.string() + "' >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("woff2_compress failed");
  // Read into memory before the folder is removed.
  Bytes result = ReadFileBytes(folder / "font.woff2");
  std::filesystem::remove_all(folder);
  return result;
}

void PrintTimes(const char* aWhat, const std::vector<double>& aOurs, const char* aPeer,
                const std::vector<double>& aTheirs) {
  std::printf("  %-6s ours median %8.2f min %8.2f ms; %s median %8.2f min %8.2f ms; ratio median %.3f min %.3f\n",
              aWhat, bench::Median(aOurs), bench::Minimum(aOurs), aPeer, bench::Median(aTheirs),
              bench::Minimum(aTheirs), bench::Median(aOurs) / bench::Median(aTheirs),
              bench::Minimum(aOurs) / bench::Minimum(aTheirs));
}

// Our time split: loading (raw tables and import), the rest of the WOFF 2.0
// conversion, and Brotli alone over our uncompressed stream.
void PrintTimeSplit(const Bytes& aFont, const Bytes& aOurs, int aRounds) {
  // Unpacked once, outside the timed parts.
  const Bytes data = TakeApart(aOurs).Data;
  std::vector<double> load, convert, brotli;
  for (int round = 0; round < aRounds; ++round) {
    TWOFFExporter converter;
    TMemoryStream input(aFont);
    load.push_back(bench::SecondsOf([&] { converter.LoadTTFFromStream(input); }) * 1e3);
    TMemoryStream output;
    // This time includes Brotli, which the next measurement repeats alone so that it can be
    // subtracted.
    convert.push_back(bench::SecondsOf([&] { converter.SaveWOFFToStreamWoff2(output); }) * 1e3);
    TMemoryStream compressed;
    brotli.push_back(bench::SecondsOf([&] {
                       TBrotliCompressionStream stream(compressed, bcMax, 30);
                       stream.SetFontMode();
                       stream.SetSizeHint(static_cast<uint32_t>(data.size()));
                       stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
                       // Inside the timing, because the compressor may hold back work until the
                       // stream is finished.
                       stream.Finish();
                     }) *
                     1e3);
  }
  // Brotli is already part of convert and is not added again. With load 20 ms, convert 100 ms and
  // Brotli 80 ms the total is 120 ms, and the transform gets 100 - 80 = 20 ms, or 17%.
  const double total = bench::Median(load) + bench::Median(convert);
  std::printf("  our WOFF2 time: load+import %.2f ms (%.0f%%), transform+directory %.2f ms (%.0f%%), Brotli q11 %.2f ms "
              "(%.0f%%)\n",
              bench::Median(load), 100 * bench::Median(load) / total, bench::Median(convert) - bench::Median(brotli),
              100 * (bench::Median(convert) - bench::Median(brotli)) / total, bench::Median(brotli),
              100 * bench::Median(brotli) / total);
}

void PrintSizes(const Bytes& aOurs, const Bytes& aTheirs) {
  const TWoff2Parts ours = TakeApart(aOurs), theirs = TakeApart(aTheirs);
  std::printf("  WOFF2 size: ours %zu, woff2_compress %zu, ratio %.4f; Brotli stream %zu / %zu (%.4f) of %zu / %zu "
              "bytes\n",
              aOurs.size(), aTheirs.size(), double(aOurs.size()) / double(aTheirs.size()), ours.Compressed,
              theirs.Compressed, double(ours.Compressed) / double(theirs.Compressed), ours.Data.size(),
              theirs.Data.size());
  // Only tables that differ in length or version get a line, along with those that theirs lacks.
  // The walk is over our tables, so one found only in theirs is not listed.
  for (const auto& [tag, table] : ours.Tables) {
    const auto other = theirs.Tables.find(tag);
    if (other == theirs.Tables.end()) {
      std::printf("    %s ours %u (v%d), not in theirs\n", tag.c_str(), table.Stored, table.Version);
    } else if (other->second.Stored != table.Stored || other->second.Version != table.Version) {
      std::printf("    %s ours %u (v%d), theirs %u (v%d)\n", tag.c_str(), table.Stored, table.Version,
                  other->second.Stored, other->second.Version);
    }
  }
  // In the order in which the transformed glyf header gives the sizes.
  static const char* const kStreams[7] = {"nContour", "nPoints", "flag", "glyph", "composite", "bbox", "instruction"};
  for (size_t s = 0; s < 7; ++s) {
    // A side without a transformed glyf counts as 0 for each stream.
    const uint32_t a = s < ours.GlyfStreams.size() ? ours.GlyfStreams[s] : 0;
    const uint32_t b = s < theirs.GlyfStreams.size() ? theirs.GlyfStreams[s] : 0;
    std::printf("    glyf %-11s ours %7u theirs %7u%s\n", kStreams[s], a, b, a == b ? "" : "  differs");
  }
}

// One side alone, aRounds times per font.
int RunOnly(const std::string& aOnly, int aRounds, const std::vector<std::filesystem::path>& aFonts) {
  // Checked before the first font, since the choice below takes any name but "ours" for the
  // encoder.
  if (aOnly != "ours" && aOnly != "encoder") {
    std::fprintf(stderr, "unknown side %s\n", aOnly.c_str());
    return 2;
  }
  for (const std::filesystem::path& font : aFonts) {
    const Bytes bytes = ReadFileBytes(font);
    std::vector<double> times;
    for (int round = 0; round < aRounds; ++round)
      times.push_back(bench::SecondsOf([&] { aOnly == "ours" ? OursWoff(bytes, true) : EncoderWoff2(bytes); }) * 1e3);
    std::printf("%s %s: median %.2f min %.2f ms\n", font.filename().c_str(), aOnly.c_str(), bench::Median(times),
                bench::Minimum(times));
  }
  return 0;
}

int Run(int argc, char** argv) {
  int rounds = 9;
  std::string only;
  std::vector<std::filesystem::path> fonts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--rounds" && i + 1 < argc) {
      // At least one round, also when the text is not a number.
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (argument.rfind("--only=", 0) == 0) {
      only = argument.substr(7);
    } else {
      fonts.push_back(argument);
    }
  }
  if (fonts.empty()) {
    std::fprintf(stderr, "usage: webfont_compare [--rounds N] FONT.ttf...\n");
    return 2;
  }
  // Runs ahead of both paths below, as each of them can use our converter.
  InitFontData();
  // Returns before the Python peer is started, so a profiler sees just the chosen side.
  if (!only.empty()) return RunOnly(only, rounds, fonts);
  // One peer serves all the fonts, so Python's start and imports happen once.
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeerScript, {});
  for (const std::filesystem::path& font : fonts) {
    const Bytes bytes = ReadFileBytes(font);
    // Set by the peer's job in each round; the last value is printed with the WOFF sizes.
    size_t fontToolsSize = 0;
    const auto results = bench::RunInterleaved(
        rounds, {[&] { return bench::SecondsOf([&] { OursWoff(bytes, true); }) * 1e3; },
                 [&] { return bench::SecondsOf([&] { EncoderWoff2(bytes); }) * 1e3; },
                 [&] { return bench::SecondsOf([&] { OursWoff(bytes, false); }) * 1e3; },
                 [&] {
                   double ms = 0;
                   // The peer's line holds milliseconds and a size. Anything else, such as an
                   // empty answer, stops the run instead of counting as 0 ms.
                   if (std::sscanf(peer.Ask(font.string()).c_str(), "%lf %zu", &ms, &fontToolsSize) != 2)
                     throw std::runtime_error("fontTools gave no figures");
                   return ms;
                 }});
    std::printf("%s (%zu bytes)\n", font.filename().c_str(), bytes.size());
    // The indexes follow the order of the jobs above: WOFF 2.0 ours and the encoder, then WOFF 1.0
    // ours and fontTools.
    PrintTimes("WOFF2", results[0], "ConvertTTFToWOFF2", results[1]);
    PrintTimes("WOFF", results[2], "fontTools", results[3]);
    const Bytes ours2 = OursWoff(bytes, true);
    PrintTimeSplit(bytes, ours2, rounds);
    PrintSizes(ours2, Woff2Compress(font));
    const Bytes ours1 = OursWoff(bytes, false);
    std::printf("  WOFF size: ours %zu, fontTools %zu, ratio %.4f\n", ours1.size(), fontToolsSize,
                double(ours1.size()) / double(fontToolsSize));
  }
  // After the last font, since each font in the loop asks the same peer.
  peer.Finish();
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("webfont_compare", [&] { return glyphtide::Run(argc, argv); });
}
