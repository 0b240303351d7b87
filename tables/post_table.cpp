/*
 * Reads, holds and writes the PostScript header values and the glyph names. LoadFromStream reads
 * the header and then goes by the format: 1.0 fills the list with the standard names, while 2.0
 * turns each stored index into a standard name or a string that TPostStrings reads on demand.
 * SaveToStream works the other way round and picks the format by whether names are held. The
 * metrics pass through the import methods and ExportData; the fixed-pitch flag is remembered with
 * its PANOSE, so that FixedPitchOf can tell whether it still applies.
 */
#include "tables/post_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "fontdata/ansi_code_page.h"
#include "fontdata/fixed_point.h"
#include "fontdata/font_stream.h"
#include "fontdata/global_metrics.h"
#include "fontdata/mac_roman.h"
#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"
#include "variations/var_instance.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

constexpr int32_t kFormat10 = 0x00010000;
constexpr int32_t kFormat20 = 0x00020000;
constexpr int32_t kFormat25 = 0x00025000;
constexpr int32_t kFormat30 = 0x00030000;
constexpr size_t kMaxNameLength = 255;
// Limits both the number of names and the highest index, as format 2.0 stores each of them in 16
// bits.
constexpr uint32_t kMaxNameIndex = 65535;

// The Macintosh glyph list names three of its rows its own way; the post
// format reads and writes the names of the TrueType order there.
struct TTrueTypeName {
  int32_t fIndex;
  const char* fName;
};
constexpr TTrueTypeName kTrueTypeNames[] = {{172, "nonbreakingspace"}, {210, "apple"}, {250, "Idotaccent"}};

// Built once on first use and never changed afterwards, so references and views into the array
// stay valid; StandardIndexes relies on this. The three differing rows are overwritten after the
// table is copied.
const std::array<std::string, kStandardMacGlyphCount>& StandardNames() {
  static const auto names = [] {
    std::array<std::string, kStandardMacGlyphCount> result;
    for (int32_t i = 0; i < kStandardMacGlyphCount; ++i) result[i] = TextToAnsi(MacGlyphTable[i].fName);
    for (const TTrueTypeName& name : kTrueTypeNames) result[name.fIndex] = name.fName;
    return result;
  }();
  return names;
}

const std::unordered_map<std::string_view, int32_t>& StandardIndexes() {
  static const auto indexes = [] {
    // The keys are views of the strings in StandardNames and own no characters. For a name that
    // occurs twice, emplace would keep the lower index.
    std::unordered_map<std::string_view, int32_t> result;
    for (int32_t i = 0; i < kStandardMacGlyphCount; ++i) result.emplace(StandardNames()[i], i);
    return result;
  }();
  return indexes;
}

// A longer name cannot be a standard one and needs no look-up.
size_t LongestStandardName() {
  static const size_t longest = [] {
    size_t result = 0;
    for (const std::string& name : StandardNames()) result = std::max(result, name.size());
    return result;
  }();
  return longest;
}

// The code page gives one byte a character, so the text is cut first.
// ASCII names, nearly all of them, keep their codes.
std::string ToNameBytes(TTextView aValue) {
  const TTextView kept = aValue.substr(0, kMaxNameLength);
  if (std::any_of(kept.begin(), kept.end(), [](char16_t aChar) { return aChar >= 0x80; })) return TextToAnsi(kept);
  std::string bytes(kept.size(), '\0');
  std::transform(kept.begin(), kept.end(), bytes.begin(), [](char16_t aChar) { return static_cast<char>(aChar); });
  return bytes;
}

// The length-prefixed strings of the format 2.0 string area, read one by
// one as the indexes ask for them; nothing is read past the window.
class TPostStrings {
 public:
  explicit TPostStrings(TFontReader aReader) : fReader(aReader) {}

  // The string of that number; nullptr when the area ends before it.
  const std::string* Get(size_t aNumber) {
    while (fStrings.size() <= aNumber && !fExhausted) ReadNext();
    // The pointer holds only until a later call reads more strings, because the vector may then
    // move its elements; callers copy the string at once.
    return aNumber < fStrings.size() ? &fStrings[aNumber] : nullptr;
  }

 private:
  // Reads one length byte and that many characters. A string that runs past the window is dropped
  // whole, and fExhausted then stops further reading, so a huge index cannot keep the loop in Get
  // going.
  void ReadNext() {
    const uint8_t length = fReader.ReadUInt8();
    const std::span<const uint8_t> characters = fReader.ReadSpan(length);
    if (fReader.Failed()) {
      fExhausted = true;
      return;
    }
    fStrings.emplace_back(characters.begin(), characters.end());
  }

  TFontReader fReader;
  std::vector<std::string> fStrings;
  bool fExhausted = false;
};

}  // namespace

int32_t FindStandardMacGlyphName(std::string_view aName) {
  if (aName.size() > LongestStandardName()) return -1;
  const auto& indexes = StandardIndexes();
  const auto found = indexes.find(aName);
  return found == indexes.end() ? -1 : found->second;
}

// An index outside 0 to 257 throws std::out_of_range; a negative one becomes a huge unsigned value
// and fails the same check.
const std::string& StandardMacGlyphName(int32_t aIndex) { return StandardNames().at(aIndex); }

TTablePost::TTablePost(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "post", u"TTablePost");
  // A new table holds no names, which is what format 3.0 stands for.
  fFormatType = TFixedRec::FromRaw(kFormat30);
}

void TTablePost::AddPostScriptName(TTextView aValue) { fPostScriptNameEntries.push_back({ToNameBytes(aValue)}); }

TText TTablePost::GetPostScriptName(int32_t aIndex) const { return AnsiToText(GetPostScriptNameBytes(aIndex)); }

const std::string& TTablePost::GetPostScriptNameBytes(int32_t aIndex) const {
  // The result is a reference, so an index outside the list needs a string that outlives the call.
  // A reference to a real entry holds only until the list changes.
  static const std::string kEmpty;
  if (aIndex < 0 || aIndex >= Count()) return kEmpty;
  return fPostScriptNameEntries[aIndex].PostScriptGlyphName;
}

void TTablePost::SetPostScriptName(int32_t aIndex, TTextView aValue) {
  if (aIndex < 0 || aIndex >= Count()) {
    RaiseError(u"SetPostScriptName Index %d, Value %s, while count is %d", {aIndex, aValue, Count()});
  }
  fPostScriptNameEntries[aIndex].PostScriptGlyphName = ToNameBytes(aValue);
}

void TTablePost::ConvertFormat1ToFormat2() {
  // The format is checked before the list is cleared, so a refused call leaves the names as they
  // were. A second call is refused too, since the first one sets format 2.0.
  if (fFormatType.AsRaw() != kFormat10) {
    RaiseError(u"Can't change Post FormatType %d.%d to Format 2",
               {static_cast<int>(fFormatType.Major), static_cast<int>(fFormatType.Minor)});
  }
  ClearPostScriptNames();
  for (const std::string& name : StandardNames()) fPostScriptNameEntries.push_back({name});
  fFormatType = TFixedRec::FromRaw(kFormat20);
}

void TTablePost::GlobalMetricsImport(TMetricsExtended& aMetricsExtended) const {
  aMetricsExtended.fItalicAngle = FixedToDouble(fItalicAngle.AsRaw());
}

void TTablePost::VariationMetricsImport(TVariationMetrics& aVariationMetrics) const {
  aVariationMetrics.SetUnderlineThickness(fUnderlineThickness);
  aVariationMetrics.SetUnderlinePosition(fUnderlinePosition);
}

void TTablePost::FixedPitchImport(TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance) const {
  // aVarInstance must already hold the PANOSE that came with this flag: FixedPitchOf later
  // compares against the copy stored here.
  aGlobalMetrics.ReadValues().FixedPitch = TReadFixedPitch{fIsFixedPitch, aVarInstance.Panose()};
}

uint32_t FixedPitchOf(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance) {
  constexpr uint8_t kLatinText = 2;
  constexpr uint8_t kMonospaced = 9;
  const TPanose& panose = aVarInstance.Panose();
  const std::optional<TReadFixedPitch>& read = aGlobalMetrics.ReadValues().FixedPitch;
  // The file's value is returned as it is, even when it disagrees with the PANOSE. Changing the
  // PANOSE drops it, and changing it back brings it into force again.
  if (read && read->Panose == panose) return read->IsFixedPitch;
  return panose.FamilyType == kLatinText && panose.Proportion == kMonospaced ? 1 : 0;
}

void TTablePost::ExportData(const TGlobalMetrics& aGlobalMetrics, const TVariationMetrics& aVariationMetrics,
                            const TMetricsExtended& aMetricsExtended, const TVarInstance& aVarInstance) {
  fItalicAngle = TFixedRec::FromRaw(DoubleToFixed(aMetricsExtended.fItalicAngle));
  fIsFixedPitch = FixedPitchOf(aGlobalMetrics, aVarInstance);
  // The metrics are narrowed to the signed 16-bit fields of the table.
  fUnderlineThickness = static_cast<int16_t>(aVariationMetrics.UnderlineThickness());
  fUnderlinePosition = static_cast<int16_t>(aVariationMetrics.UnderlinePosition());
}

// The order of the reads is the layout of the table: two 4-byte values, two 2-byte values and five
// 4-byte values make the 32 bytes of kPostHeaderSize. The underline position comes before the
// thickness.
void TTablePost::LoadHeader(TLayoutReader& aReader) {
  fFormatType = TFixedRec::FromRaw(aReader.ReadFixed());
  fItalicAngle = TFixedRec::FromRaw(aReader.ReadFixed());
  fUnderlinePosition = aReader.ReadInt16();
  fUnderlineThickness = aReader.ReadInt16();
  fIsFixedPitch = aReader.ReadUInt32();
  fMinMemType42 = aReader.ReadUInt32();
  fMaxMemType42 = aReader.ReadUInt32();
  fMinMemType1 = aReader.ReadUInt32();
  fMaxMemType1 = aReader.ReadUInt32();
}

void TTablePost::LoadFromStream(TStream& aStreamData) {
  ClearPostScriptNames();
  TTableBytes bytes(aStreamData);
  // With a short header there can be no name data behind it, so format 2.0 names are read only
  // when this is true.
  const bool wholeHeader = bytes.RequireLayout(kPostHeaderSize, TableTag());
  TLayoutReader reader(bytes);
  LoadHeader(reader);
  fMinMemType42 = fMaxMemType42 = fMinMemType1 = fMaxMemType1 = 0;

  const int major = fFormatType.Major;
  const int minor = fFormatType.Minor;
  // Format 2.5 also has a minor part other than 0, so it must be tested before the general case to
  // get its own message.
  if (fFormatType.AsRaw() == kFormat25) {
    TWarningCollector::AddFmt(u"Unsupported Post Space Saving Table FormatType %d.%d", {major, minor});
  } else if (minor != 0) {
    TWarningCollector::AddFmt(u"Unknown Post FormatType %d.%d", {major, minor});
  } else if (major == 1) {
    // Format 1.0 stores no names but implies the standard ones; they are made explicit here, so a
    // later save writes format 2.0.
    ConvertFormat1ToFormat2();
    return;
  } else if (major == 2) {
    if (wholeHeader) LoadFormat2Names(bytes.Reader().SubReaderFrom(kPostHeaderSize));
    return;
  } else if (major == 3) {
    return;
  } else if (major == 4) {
    TWarningCollector::AddFmt(u"[Apple for use with QuickDraw GX] Unsupported Post FormatType %d.%d", {major, 0});
  } else {
    TWarningCollector::AddFmt(u"Unknown Post FormatType %d.%d", {major, 0});
  }
  // Only the reported formats get here. They are held as format 2.0 with an empty list, and saving
  // such a table without adding names writes format 3.0.
  fFormatType = TFixedRec::FromRaw(kFormat20);
}

void TTablePost::LoadFormat2Names(TFontReader aReader) {
  const uint16_t count = aReader.ReadUInt16();
  if (count == 0) return;
  // The strings follow the count and one 2-byte index per glyph: for 3 glyphs they start at byte 2
  // + 2 * 3 = 8 of this reader.
  const size_t stringArea = 2 + 2 * size_t(count);
  TPostStrings strings(aReader.SubReaderFrom(stringArea));
  fPostScriptNameEntries.reserve(count);
  int32_t emptyNames = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 2 + 2 * i;
    const uint16_t index = aReader.PeekUInt16(at);
    const std::string* name = nullptr;
    // The index counts only when both of its bytes lie inside the table; otherwise the value
    // peeked above is ignored and the name stays empty.
    if (at + 2 > aReader.Size()) {
      name = nullptr;
    } else if (index < kStandardMacGlyphCount) {
      name = &StandardNames()[index];
    } else {
      // Numbers from 258 on count the stored strings: index 260 asks for string 2, which makes
      // TPostStrings read strings 0 to 2 if it has not yet done so.
      name = strings.Get(index - kStandardMacGlyphCount);
    }
    if (!name) ++emptyNames;
    // An entry is added even without a name, so that the position in the list stays equal to the
    // glyph index.
    fPostScriptNameEntries.push_back({name ? *name : std::string()});
  }
  if (emptyNames > 0) {
    TWarningCollector::AddFmt(u"Integrity: post table names cut short: %d glyph names are empty.", {emptyNames});
  }
}

void TTablePost::SaveToStream(TStream& aStreamData) const {
  if (fPostScriptNameEntries.size() > kMaxNameIndex) {
    RaiseError(u"post holds %d glyph names, more than 65535", {static_cast<long long>(fPostScriptNameEntries.size())});
  }
  const bool withNames = !fPostScriptNameEntries.empty();
  // The format follows from the list alone; fFormatType is not consulted. This must agree with the
  // condition for SaveFormat2Names below, since a reader expects name data after a 2.0 header.
  WriteFixed(aStreamData, withNames ? kFormat20 : kFormat30);
  WriteFixed(aStreamData, fItalicAngle.AsRaw());
  WriteInt16BE(aStreamData, fUnderlinePosition);
  WriteInt16BE(aStreamData, fUnderlineThickness);
  WriteUInt32BE(aStreamData, fIsFixedPitch);
  WriteUInt32BE(aStreamData, fMinMemType42);
  WriteUInt32BE(aStreamData, fMaxMemType42);
  WriteUInt32BE(aStreamData, fMinMemType1);
  WriteUInt32BE(aStreamData, fMaxMemType1);
  if (withNames) SaveFormat2Names(aStreamData);
}

// Works in two steps, because all indexes come before the strings: the loop gives each name its
// index and collects the strings to store, then the block is built and written in one go.
void TTablePost::SaveFormat2Names(TStream& aStreamData) const {
  std::vector<uint16_t> indexes;
  indexes.reserve(fPostScriptNameEntries.size());
  std::vector<const std::string*> strings;
  size_t stringBytes = 0;
  int32_t unnamed = 0;
  for (const TPostScriptNameEntry& entry : fPostScriptNameEntries) {
    // Standard names are stored as their index alone and take no room in the string area.
    const int32_t standard = FindStandardMacGlyphName(entry.PostScriptGlyphName);
    if (standard >= 0) {
      indexes.push_back(static_cast<uint16_t>(standard));
    } else if (kStandardMacGlyphCount + strings.size() <= kMaxNameIndex) {
      // New indexes follow the order of the strings: the first name that is not standard gets 258,
      // the second 259. The index must be taken before the string is added. Equal names are not
      // shared; each one gets its own string.
      indexes.push_back(static_cast<uint16_t>(kStandardMacGlyphCount + strings.size()));
      // Points into fPostScriptNameEntries, which this const method leaves unchanged until the
      // strings are written.
      strings.push_back(&entry.PostScriptGlyphName);
      stringBytes += entry.PostScriptGlyphName.size();
    } else {
      indexes.push_back(0);
      ++unnamed;
    }
  }
  if (unnamed > 0) {
    TWarningCollector::AddFmt(u"post: %d glyph names get index 0, as new name indexes passed 65535.", {unnamed});
  }
  TBigEndianBytes bytes;
  // The count, the indexes, one length byte per string and the characters. For two glyphs, one
  // standard and one named with 5 characters, that is 2 + 4 + 1 + 5 = 12 bytes.
  bytes.Reserve(2 + 2 * indexes.size() + strings.size() + stringBytes);
  bytes.U16(static_cast<uint32_t>(indexes.size()));
  for (uint16_t index : indexes) bytes.U16(index);
  for (const std::string* text : strings) {
    bytes.U8(static_cast<uint32_t>(text->size()));
    bytes.Append(text->data(), text->size());
  }
  bytes.WriteTo(aStreamData);
}

}  // namespace glyphtide
