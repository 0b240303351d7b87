/*
 * Reads font collections: it checks a file, lists its faces with their names, and writes selected
 * faces out as separate .ttf files. All three paths get the face offsets from ReadFaceOffsets,
 * which answers an empty vector for anything that is not a collection. Listing fills the shared
 * face list with one record per offset, in offset order. Extraction reads the offsets again and
 * pairs face j with record j, so the same file must have been listed first and the caller must
 * have set Selected on the wanted records.
 */
#include "fontio/true_type_collection.h"

#include <algorithm>
#include <unordered_map>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontio/regular_file_stream.h"
#include "fontio/sfnt_file_directory.h"
#include "fontio/true_type_collection_font.h"
#include "foundation/progress_thread.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

// Applied by IsValidTrueTypeCollection alone; listing and extraction take smaller streams too.
constexpr int64_t kMinimumCollectionSize = 200;
constexpr uint32_t kVersion1 = 0x00010000;
constexpr uint32_t kVersion2 = 0x00020000;
constexpr int64_t kHeaderSize = 12;

// The result is cut to the bytes really read, so a short stream shows up as a failing TFontReader
// in the caller. The buffer is allocated at full size first, so aCount must be bounded beforehand.
std::vector<uint8_t> ReadUpTo(TStream& aStream, int64_t aPosition, int64_t aCount) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aCount));
  aStream.SetPosition(aPosition);
  bytes.resize(static_cast<size_t>(aStream.Read(bytes.data(), aCount)));
  return bytes;
}

// The work a listing may do: table bytes read and name characters kept, a
// floor plus a share per byte of the file. Faces of real collections read
// their own tables, far inside it; offsets that make every face read the
// same tables again reach it.
constexpr uint64_t kListingWorkFloor = uint64_t{4} << 20;
constexpr uint64_t kListingWorkPerByte = 4;
// The joined registry name stops taking full names at this length.
constexpr size_t kMaxJoinedNameLength = 512;

// Counts characters, not bytes. It covers copied records as well, whose names take memory though
// no table is read for them.
uint64_t NameCharacters(const TGeneralFontInfoItem& aItem) {
  return aItem.FullFontNameKnownByWindows().size() + aItem.PreferredFontFamilyName().size() +
         aItem.FontFamilyName().size() + aItem.PreferredFontStyle().size() + aItem.FontStyle().size() +
         aItem.FullFontName().size() + aItem.Copyright().size() + aItem.FontNameForRegistry().size();
}

// The full names in order, joined by " & " while the text stays within
// kMaxJoinedNameLength, then " (TrueType)"; empty without names.
TText JoinedRegistryName(const TGeneralFontInfoList& aFaces) {
  TText joined;
  for (int32_t i = 0; i < aFaces.Count(); ++i) {
    const TText& name = aFaces.GetGeneralFontInfo(i).FullFontName();
    const size_t separator = i > 0 ? 3 : 0;
    // The first name that does not fit ends the text, even if a later one would: after a name of
    // 300, one of 250 would give 300 + 3 + 250 = 553. The suffix is not counted, so the result can
    // reach 512 + 11 = 523 characters. A first name above 512 leaves the text empty.
    if (joined.size() + separator + name.size() > kMaxJoinedNameLength) break;
    if (i > 0) joined += u" & ";
    joined += name;
  }
  if (joined.empty()) return joined;
  return joined + u" (TrueType)";
}

}  // namespace

TTrueTypeCollection::TTrueTypeCollection() : TheGeneralFontInfoList(std::make_unique<TGeneralFontInfoList>()) {}

TTrueTypeCollection::~TTrueTypeCollection() = default;

int64_t TTrueTypeCollection::HeaderEnd(size_t aNumFonts) {
  return kHeaderSize + 4 * static_cast<int64_t>(aNumFonts);
}

std::vector<uint32_t> TTrueTypeCollection::ReadFaceOffsets(TStream& aFontStream) {
  const int64_t size = aFontStream.Size();
  const std::vector<uint8_t> header = ReadUpTo(aFontStream, 0, kHeaderSize);
  TFontReader reader(header);
  const uint32_t tag = reader.ReadUInt32();
  const uint32_t version = reader.ReadUInt32();
  const uint32_t numFonts = reader.ReadUInt32();
  // One test after the three reads is enough, because Failed reports a short header whichever read
  // ran out.
  if (reader.Failed() || tag != kCollectionTag || (version != kVersion1 && version != kVersion2)) return {};
  // The count is checked before anything is sized by it. At most 65,535 faces means an array of
  // 262,140 bytes, and HeaderEnd then demands a stream of at least 262,152.
  if (numFonts == 0 || numFonts > kMaxFonts || HeaderEnd(numFonts) > size) return {};
  const std::vector<uint8_t> array = ReadUpTo(aFontStream, kHeaderSize, 4 * int64_t{numFonts});
  TFontReader offsets(array);
  std::vector<uint32_t> result(numFonts);
  if (!offsets.ReadUInt32Array(result.data(), numFonts)) return {};
  return result;
}

bool TTrueTypeCollection::IsValidTrueTypeCollection(const std::filesystem::path& aFilename, uint32_t& aNumFonts) {
  aNumFonts = 0;
  try {
    TRegularFileStream file(aFilename);
    if (file.Size() < kMinimumCollectionSize) return false;
    const std::vector<uint32_t> offsets = ReadFaceOffsets(file);
    if (offsets.empty()) return false;
    aNumFonts = static_cast<uint32_t>(offsets.size());
    for (uint32_t offset : offsets) {
      if (offset < HeaderEnd(offsets.size()) || offset >= file.Size()) return false;
    }
    return true;
  } catch (...) {
    // A file that cannot be opened or read counts as not being a collection.
    return false;
  }
}

void TTrueTypeCollection::ExtractFontInfoFromFile(const std::filesystem::path& aFilename) {
  TRegularFileStream file(aFilename);
  ExtractFontInfoFromStream(file);
}

void TTrueTypeCollection::ExtractFontInfoFromStream(TStream& aFontStream) {
  FFontDataSize = aFontStream.Size();
  // Cleared before anything is parsed, so a stream that is no collection leaves an empty list
  // instead of the faces of an earlier one.
  TheGeneralFontInfoList->Clear();
  const std::vector<uint32_t> offsets = ReadFaceOffsets(aFontStream);
  // A file of 1 MiB may cost 4 + 4 * 1 = 8 MiB of work. The clamp keeps a negative size from
  // turning into a huge unsigned budget.
  const uint64_t budget = kListingWorkFloor + kListingWorkPerByte * static_cast<uint64_t>(std::max<int64_t>(0, FFontDataSize));
  uint64_t work = 0;
  // A face offset given twice is one face: its record is copied.
  std::unordered_map<uint32_t, int32_t> firstFaceAt;
  for (uint32_t offset : offsets) {
    if (offset < HeaderEnd(offsets.size())) RaiseFontException(kNotAValidFontFile);
    // Count() is the index the next record will get, and each pass adds exactly one record, which
    // keeps list index and face index equal. Offsets 100, 500, 100 map 100 to 0 and 500 to 1, and
    // the third face copies record 0.
    const auto [seen, isNew] = firstFaceAt.try_emplace(offset, TheGeneralFontInfoList->Count());
    if (isNew) {
      aFontStream.SetPosition(offset);
      TTrueTypeCollectionFont face;
      work += face.ExtractFontNameFromStream(aFontStream, *TheGeneralFontInfoList);
    } else {
      // Copied by value before Add, so the assignment does not rely on a reference into the list
      // surviving its growth.
      const TGeneralFontInfoItem source = TheGeneralFontInfoList->GetGeneralFontInfo(seen->second);
      TheGeneralFontInfoList->Add() = source;
    }
    const TGeneralFontInfoList& faces = *TheGeneralFontInfoList;
    work += NameCharacters(faces.GetGeneralFontInfo(faces.Count() - 1));
    if (work > budget)
      RaiseFontExceptionFmt(u"This is not a valid font file: its %d faces read the same data over and over, "
                            u"more than %d times its size",
                            {static_cast<int64_t>(offsets.size()), static_cast<int64_t>(kListingWorkPerByte)});
  }
  // The joined name needs the names of all faces, so it is set in a second pass; when it is empty
  // the records keep what they have.
  const TText joined = JoinedRegistryName(*TheGeneralFontInfoList);
  if (joined.empty()) return;
  for (int32_t i = 0; i < TheGeneralFontInfoList->Count(); ++i)
    TheGeneralFontInfoList->GetGeneralFontInfo(i).SetFontNameForRegistry(joined);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromFile(const std::filesystem::path& aFilename,
                                                                   const std::filesystem::path& aDestFolder,
                                                                   TTextView aDestPrefixFilename) {
  TRegularFileStream file(aFilename);
  SaveExtractedTrueTypeFontsToFileFromStream(file, aDestFolder, aDestPrefixFilename);
}

bool TTrueTypeCollection::CallerTerminated() const {
  // The qualified call runs TThreadEx's own Terminated without virtual dispatch. Without a
  // CallingThread nothing counts as terminated.
  return CallingThread && (CallingThread->TThreadEx::Terminated() || CallingThread->Aborted());
}

void TTrueTypeCollection::Progress(const TText& aTitle, int32_t aPercentage) {
  if (OnProgress) OnProgress(*this, aTitle, aPercentage);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromStream(TStream& aFontStream,
                                                                     const std::filesystem::path& aDestFolder,
                                                                     TTextView aDestPrefixFilename) {
  const std::vector<uint32_t> offsets = ReadFaceOffsets(aFontStream);
  if (offsets.empty()) return;
  int32_t selected = 0;
  for (size_t j = 0; j < offsets.size(); ++j)
    if (TheGeneralFontInfoList->GetGeneralFontInfo(static_cast<int32_t>(j)).Selected) ++selected;
  if (selected == 0) return;
  // Each selected face gets an equal share, reported at one third and two thirds. With three faces
  // step is 33 and the reports are 11, 22, 44, 55, 77 and 88.
  const int32_t step = 100 / selected;
  int32_t written = 0;
  for (size_t j = 0; j < offsets.size(); ++j) {
    const TGeneralFontInfoItem& item = TheGeneralFontInfoList->GetGeneralFontInfo(static_cast<int32_t>(j));
    if (!item.Selected) continue;
    if (offsets[j] < HeaderEnd(offsets.size())) RaiseFontException(kNotAValidFontFile);
    // The number is the face's index in the collection, not a running count: selecting faces 0 and
    // 2 gives names ending in 0.ttf and 2.ttf.
    const TText fileName = TText(aDestPrefixFilename) + IntToText(static_cast<long long>(j)) + u".ttf";
    const int32_t base = written * 100 / selected;
    Progress(u"Extract font " + item.FullFontName(), base + step / 3);
    if (CallerTerminated()) return;
    TTrueTypeCollectionFont face;
    aFontStream.SetPosition(offsets[j]);
    face.LoadFromStream(aFontStream);
    Progress(u"Saving font file " + fileName, base + (2 * step) / 3);
    // Asked again after the progress call, so a handler that ends the thread prevents this file
    // from being written. Files finished earlier stay.
    if (CallerTerminated()) return;
    face.SaveToFile(aDestFolder / ToPath(fileName));
    ++written;
  }
}

}  // namespace glyphtide
