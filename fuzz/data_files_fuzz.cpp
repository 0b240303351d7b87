// The data files of the font data, one reader picked by the first byte:
// the Unicode character database files, the glyph-name lists, code-page
// repertoires and the vendor list. Seeds are the heads of the Debian files
// (make_seeds.py, same selector bytes) and a code page of the program's
// resources.
#include <functional>

#include "fontdata/arabic_shaping.h"
#include "fontdata/code_pages.h"
#include "fontdata/data_file_text.h"
#include "fontdata/embedded_resources.h"
#include "fontdata/font_vendors.h"
#include "fontdata/glyph_names.h"
#include "fontdata/resource_archive.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_mirroring.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
namespace {

using TReader = std::function<void(TStream& aStream)>;

// The values are the selector bytes of the seeds and also the positions in the reader array below,
// so a new entry needs its reader at the same place, and one in the middle shifts all seeds after
// it.
enum TSelector : uint8_t { kUnicodeData, kScripts, kBlocks, kMirroring, kArabicShaping, kGlyphList, kLegacyGlyphNames,
                           kCodePage, kVendors, kLines, kSelectorCount };

// Returns a reference into a static array, so it stays valid after the call. The remainder accepts
// any byte: with ten readers, 12 picks number 2, the blocks.
const TReader& ReaderOf(uint8_t aSelector) {
  static const TReader readers[kSelectorCount] = {
      [](TStream& s) { TUnicodeNames().LoadFromStream(s); },
      [](TStream& s) { TUnicodeScripts().LoadFromStream(s); },
      [](TStream& s) {
        TUnicodeBlocks blocks;
        blocks.LoadFromStream(s);
      },
      [](TStream& s) { TUnicodeOMPL().LoadFromStream(s); },
      [](TStream& s) { TUnicodeArabicShapingEntries().LoadFromStream(s); },
      [](TStream& s) { TGlyphNames().LoadFromStream(s); },
      [](TStream& s) { TLegacyGlyphNameList().LoadFromStream(s); },
      [](TStream& s) { TCodePageList().LoadFromStream(s); },
      [](TStream& s) { TFontVendors().LoadFromStream(s); },
      [](TStream& s) {
        // Takes each line apart with the field helpers alone. The inner loop ends once the view is
        // used up, so it relies on every cut making the rest shorter; an empty line gives no
        // field.
        for (const TText& line : ReadDataFileLines(s)) {
          TTextView rest = line;
          while (!rest.empty()) TrimDataField(CutDataField(rest, u';'));
        }
      },
  };
  return readers[aSelector % kSelectorCount];
}

}  // namespace

void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // The group has to be loaded by its name first, because the directory below is read from the
  // memory of the loaded archive.
  TqvcResourceGroupInline codePages(u"qvcrgiCodepages");
  LoadEmbeddedResource(codePages, codePages.Name());
  TMemoryStream& archive = codePages.Resource().MemoryStream();
  const auto records = ReadResourceArchiveDirectory(archive.Memory(), size_t(archive.Size()));
  // Takes three code pages at most, and fewer if the archive holds fewer.
  for (size_t i = 0; i < records.size() && i < 3; ++i) {
    TMemoryStream entry;
    codePages.SaveResourceToStream(FromUtf8(records[i].fName), entry);
    std::vector<uint8_t> bytes = entry.Bytes();
    // Keeps only the first 4096 bytes so the seed stays small; a shorter entry keeps its length.
    // The cut may fall inside a line.
    bytes.resize(std::min<size_t>(bytes.size(), 4096));
    aSeeds.Add(kCodePage, bytes);
  }
  // Mixes a comment, a tab and a space as separator, an escaped ampersand and a line with an empty
  // id.
  const std::string_view vendors = "; vendors\nADBE\tAdobe\nQRVN Quorvane &amp; Co\n\tno id\n";
  aSeeds.Add(kVendors, std::span(reinterpret_cast<const uint8_t*>(vendors.data()), vendors.size()));
  // Has both line endings, a run of empty fields, a comment line and a line of nothing but blanks
  // and separators.
  const std::string_view lines = "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\r\n# comment\n; ;;\n";
  aSeeds.Add(kLines, std::span(reinterpret_cast<const uint8_t*>(lines.data()), lines.size()));
}

}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  if (aSize < 1) return 0;
  // The selector byte is left out of the stream, so an input of one byte gives its reader an empty
  // file.
  const fuzz::TReader& read = fuzz::ReaderOf(aData[0]);
  fuzz::Refusable([&] {
    TMemoryStream stream = fuzz::StreamOf(aData + 1, aSize - 1);
    read(stream);
  });
  return 0;
}
