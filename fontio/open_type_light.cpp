/*
 * Reads just enough of a font file to describe it, without loading its glyphs. One path is a quick
 * check that a file looks like an sfnt font, ending in whether its head table fits in the file.
 * The other walks the table directory: it loads the name and OS/2 tables, takes the preferred
 * encoding from the cmap records, and notes for a few other tags only that they are present. When
 * the walk is over, those findings are turned into the font type and names of the info item.
 */
#include "fontio/open_type_light.h"

#include <algorithm>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/name_table.h"
#include "fontio/regular_file_stream.h"
#include "fontio/sfnt_file_directory.h"
#include "foundation/text_paths.h"
#include "tables/os2_table.h"

namespace glyphtide {

namespace {

constexpr int64_t kMinimumFontFileSize = 200;
constexpr uint32_t kVersionTrueType = 0x00010000;
constexpr uint32_t kVersionOTTO = 0x4F54544F;  // 'OTTO'
constexpr uint32_t kVersionTOOT = 0x544F4F54;  // 'TOOT'
constexpr uint16_t kMinTablesOfOtherNames = 6;
constexpr uint16_t kMaxTablesOfOtherNames = 40;
constexpr int64_t kCmapHeaderSize = 4;
constexpr int64_t kCmapRecordSize = 8;

// The comparison ignores case, so "A.TTF" passes; a collection ending in ".ttc" does not.
bool HasFontExtension(const std::filesystem::path& aFilename) {
  const TText extension = LowerCase(FromPath(aFilename.extension()));
  return extension == u".ttf" || extension == u".otf";
}

bool IsSfntVersion(uint32_t aVersion) {
  return aVersion == kVersionTrueType || aVersion == kVersionOTTO || aVersion == kVersionTOOT;
}

// Returns fewer bytes than asked for when the stream ends early; callers notice through the
// reader's Failed. aCount must not be negative, as it becomes the size of the buffer.
std::vector<uint8_t> ReadUpTo(TStream& aStream, int64_t aPosition, int64_t aCount) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aCount));
  aStream.SetPosition(aPosition);
  bytes.resize(static_cast<size_t>(aStream.Read(bytes.data(), aCount)));
  return bytes;
}

// The first head record in the directory decides the answer. A directory without one, or one cut
// short, is refused.
bool HeadRecordFits(TStream& aFile) {
  const int64_t size = aFile.Size();
  const std::vector<uint8_t> header = ReadUpTo(aFile, 0, 12);
  TFontReader headerReader(header);
  headerReader.Skip(4);
  const uint16_t numTables = headerReader.ReadUInt16();
  if (headerReader.Failed() || numTables == 0) return false;
  // The file's own count is not taken at its word: a file of 220 bytes has room for (220 - 12) /
  // 16 = 13 records, even if it claims 60000.
  const int64_t records = std::min<int64_t>(numTables, (size - 12) / 16);
  const std::vector<uint8_t> directory = ReadUpTo(aFile, 12, records * 16);
  TFontReader reader(directory);
  for (int64_t i = 0; i < records; ++i) {
    const TTag tag = reader.ReadTag();
    reader.Skip(4);
    const uint32_t offset = reader.ReadUInt32();
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed()) return false;
    // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would
    // wrap round to 0x10 and seem to fit.
    if (tag == TTag("head")) return uint64_t{offset} + length <= static_cast<uint64_t>(size);
  }
  return false;
}

}  // namespace

// Collected while ExtractFontInfoFromStream walks the directory and read by FillFontInfo, which
// needs to know only that a table exists.
struct TOpenTypeLight::TSeenTables {
  bool TrueTypeOutlines = false;
  bool Variations = false;
  bool OpenTypeFeatures = false;
};

TOpenTypeLight::TOpenTypeLight()
    : fFontTables(std::make_unique<TFontTables>()), fGeneralFontInfoItem(std::make_unique<TGeneralFontInfoItem>()) {}

TOpenTypeLight::~TOpenTypeLight() = default;

// Answers false for whatever goes wrong, exceptions included, so a caller can try it on any path.
bool TOpenTypeLight::IsValidOpenTypeFont(const std::filesystem::path& aFilename) {
  try {
    const bool otherName = !HasFontExtension(aFilename);
    TRegularFileStream file(aFilename);
    if (file.Size() < kMinimumFontFileSize) return false;
    const std::vector<uint8_t> header = ReadUpTo(file, 0, 6);
    TFontReader reader(header);
    const uint32_t version = reader.ReadUInt32();
    const uint16_t numTables = reader.ReadUInt16();
    if (reader.Failed()) return false;
    // A file without a font extension must pass more: 6 to 40 tables and a known version. With
    // ".ttf" or ".otf" neither is tested, and the head check alone decides.
    if (otherName &&
        (numTables < kMinTablesOfOtherNames || numTables > kMaxTablesOfOtherNames || !IsSfntVersion(version)))
      return false;
    return HeadRecordFits(file);
  } catch (...) {
    return false;
  }
}

void TOpenTypeLight::ExtractFontInfoFromFile(const std::filesystem::path& aFilename) {
  TRegularFileStream file(aFilename);
  ExtractFontInfoFromStream(file);
}

// The table belongs to fFontTables: the pointer is null when the font had none and goes stale at
// the next extraction, which clears the container.
TTableName* TOpenTypeLight::FontTableName() const { return fFontTables->TableAs<TTableName>("name"); }

TTableOS_2* TOpenTypeLight::FontTableOS_2() const { return fFontTables->TableAs<TTableOS_2>("OS/2"); }

// Looks for the Windows platform, 3, only; without it both preferred ids stay -1.
void TOpenTypeLight::ReadCmapRecords(TStream& aFontStream, uint32_t aOffset, uint32_t aLength) {
  if (aLength < kCmapHeaderSize) return;
  const std::vector<uint8_t> header = ReadUpTo(aFontStream, aOffset, kCmapHeaderSize);
  TFontReader headerReader(header);
  headerReader.Skip(2);
  // The count is bounded by the records the table can hold.
  const int64_t count = std::min<int64_t>(headerReader.ReadUInt16(), (aLength - kCmapHeaderSize) / kCmapRecordSize);
  const std::vector<uint8_t> records = ReadUpTo(aFontStream, aOffset + kCmapHeaderSize, count * kCmapRecordSize);
  TFontReader reader(records);
  for (int64_t i = 0; i < count; ++i) {
    const uint16_t platform = reader.ReadUInt16();
    const uint16_t encoding = reader.ReadUInt16();
    reader.Skip(4);
    if (reader.Failed()) return;
    if (platform != 3) continue;
    fPrefPlatformID = 3;
    // The first encoding found is kept unless a later one is 1, the Unicode one, which wins
    // wherever it stands: 10 then 1 gives 1, 1 then 10 gives 1, and 0 then 10 gives 0.
    if (fPrefPlatformSpecificEncodingID == -1 || encoding == 1) fPrefPlatformSpecificEncodingID = encoding;
  }
}

void TOpenTypeLight::ExtractFontInfoFromStream(TStream& aFontStream) {
  const int64_t start = aFontStream.Position();
  // All results of an earlier call are reset first, so one object can read several fonts in turn.
  fPrefPlatformID = -1;
  fPrefPlatformSpecificEncodingID = -1;
  fFontTables->Clear();
  fGeneralFontInfoItem = std::make_unique<TGeneralFontInfoItem>();
  fFontDataSize = aFontStream.Size();
  const TSfntFileDirectory directory = ReadSfntFileDirectory(aFontStream, start);
  fVersion = directory.Version;
  TSeenTables seen;
  for (const TSfntFileTableRecord& record : directory.Tables) {
    const TTag tag = record.Tag;
    if (tag == TTag("cmap")) {
      ReadCmapRecords(aFontStream, record.Offset, record.Length);
    } else if (tag == TTag("glyf")) {
      seen.TrueTypeOutlines = true;
    } else if (tag == TTag("fvar")) {
      seen.Variations = true;
    } else if (tag == TTag("GPOS") || tag == TTag("GSUB") || tag == TTag("DSIG")) {
      seen.OpenTypeFeatures = true;
    } else if ((tag == TTag("name") || tag == TTag("OS/2")) && !fFontTables->TableByName(tag)) {
      // A second table of the same tag is ignored: the first one counts.
      TMemoryStream bytes(ReadSfntTableBytes(aFontStream, record));
      if (tag == TTag("name")) {
        auto name = std::make_unique<TTableName>();
        name->LoadFromStreamLight(bytes);
        fFontTables->Add(std::move(name));
      } else {
        auto os2 = std::make_unique<TTableOS_2>();
        os2->LoadFromStream(bytes);
        fFontTables->Add(std::move(os2));
      }
    }
  }
  // Waits for the whole directory: choosing the names takes the encoding from cmap, and the font
  // type depends on tags that may come anywhere.
  FillFontInfo(seen);
  aFontStream.SetPosition(start);
}

void TOpenTypeLight::FillFontInfo(const TSeenTables& aSeen) {
  TGeneralFontInfoItem& item = *fGeneralFontInfoItem;
  // No glyf table is taken to mean CFF outlines; the CFF table itself is not looked for. With fvar
  // and no glyf the type is fdtOpenTypeCFFVar.
  if (!aSeen.TrueTypeOutlines) {
    item.FVFontType = aSeen.Variations ? fdtOpenTypeCFFVar : fdtOpenTypeCFF;
  } else if (aSeen.Variations) {
    item.FVFontType = fdtOpenTypeTTVar;
  } else {
    // A TrueType font counts as OpenType once GPOS, GSUB or DSIG was seen, so a signature table
    // alone is enough.
    item.FVFontType = aSeen.OpenTypeFeatures ? fdtOpenTypeTT : fdtTrueType;
  }
  if (const TTableName* name = FontTableName()) {
    name->AddFontNameInfo(item, fPrefPlatformID, fPrefPlatformSpecificEncodingID);
    // Relies on the type set above; it picks the suffix, so a CFF font named "Foo Bold" is
    // registered as "Foo Bold (OpenType)".
    const bool cff = item.FVFontType == fdtOpenTypeCFF || item.FVFontType == fdtOpenTypeCFFVar;
    if (!item.FullFontName().empty())
      item.SetFontNameForRegistry(item.FullFontName() + (cff ? u" (OpenType)" : u" (TrueType)"));
  }
  if (const TTableOS_2* os2 = FontTableOS_2()) os2->AddGeneralFontInfo(item);
}

}  // namespace glyphtide
