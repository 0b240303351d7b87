/*
 * Loads a GSUB or GPOS table into a feature set. LoadFromStream copies the rest of the stream into
 * a private buffer, reads the header and then takes lookups, features and scripts in that order.
 * Each lookup passes from its header to its filter class and on to an object whose subtables load
 * themselves from the buffer; it is then recorded under its offset, as null when it was dropped.
 * One budget shared by lookups and subtables bounds the repeated reading of the same records. Bad
 * records give warnings, which the OnWarning hook can turn into exceptions.
 */
#include "layout/tables/gsub_gpos_reader.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "foundation/performance_manager.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/script.h"
#include "layout/tables/layout_read_work.h"

namespace glyphtide {

namespace {

// Budget kinds: records of different kinds may share an offset.
constexpr uint32_t kVisitLookup = 1;
constexpr uint32_t kVisitSubTable = 2;

// The version pair and three 16-bit offsets; a list offset below 10 would point into the header
// itself.
constexpr uint16_t kTableHeaderSize = 10;
constexpr uint16_t kMajorVersion = 1;
// Units of reading a subtable again beside its items: making the subtable
// and its coverage weighs more than reading one index.
constexpr int64_t kSubTableReadCost = 8;
// The glyph ids the Coverage and ClassDef tables of one GSUB or GPOS may
// expand to: a floor and a share per byte of the table. Real tables that
// share a large Coverage among many subtables stay far inside it.
constexpr uint64_t kReadWorkFloor = uint64_t{1} << 20;
// A table of 10,000 bytes may expand to 1,048,576 + 160,000 = 1,208,576 glyph ids.
constexpr uint64_t kReadWorkPerByte = 16;
// The bytes of an ExtensionSubst / ExtensionPos subtable before the wrapped one.
constexpr uint32_t kExtensionHeaderSize = 8;

// The record check comes before the resize, so a count the data cannot hold allocates nothing. A
// count of 0 gives an empty list as well; callers tell the two apart with Failed().
std::vector<uint16_t> ReadOffsets16(TFontReader& aReader, uint16_t aCount) {
  std::vector<uint16_t> offsets;
  if (!aReader.CheckRecords(aCount, 2)) return offsets;
  offsets.resize(aCount);
  aReader.ReadUInt16Array(offsets.data(), offsets.size());
  return offsets;
}

}  // namespace

// --- TReaderLookupList

void TReaderLookupList::AddLookup(uint32_t aOffset, TAbstractFeatureSetLookup* aLookup) {
  // The size is taken before the push, so it is the index of the new item. An offset that is
  // already known keeps its first index, while the item is still appended.
  fFirstByOffset.try_emplace(aOffset, fItems.size());
  fItems.push_back({aOffset, aLookup});
}

const TReaderLookup* TReaderLookupList::FindByOffset(uint32_t aOffset) const {
  const auto found = fFirstByOffset.find(aOffset);
  return found == fFirstByOffset.end() ? nullptr : &fItems[found->second];
}

void TReaderLookupList::Clear() {
  fItems.clear();
  fFirstByOffset.clear();
}

// --- TReaderBudget

// Real tables share few records; a unit per byte and a floor leave them
// far inside the budget. Past the glyph ids of TLayoutReadWorkScope the
// budget is spent as well.
TReaderBudget::TReaderBudget(size_t aTableSize) : fLeft(static_cast<int64_t>(aTableSize) + 65536) {}

// The first visit to a record is free and each later one pays its cost. A table of 1,000 bytes
// starts with 66,536 units, so a subtable costing 108 can be read again 616 times before the
// budget runs out.
bool TReaderBudget::Visit(uint32_t aKind, uint32_t aOffset, int64_t aCost) {
  // Coverage and ClassDef tables that expanded too far end the reading too.
  if (TLayoutReadWorkScope::Exceeded()) fExhausted = true;
  if (fExhausted) return false;
  // The kind fills the upper 32 bits of the key, which keeps a lookup and a subtable at the same
  // offset apart.
  if (fSeen.insert(uint64_t{aKind} << 32 | aOffset).second) return true;
  // At least one unit is charged, so that repeats with a zero cost also come to an end.
  fLeft -= std::max<int64_t>(aCost, 1);
  if (fLeft >= 0) return true;
  // This state is final: from here on even offsets not seen before are refused.
  fExhausted = true;
  return false;
}

bool TReaderBudget::TakeExhaustedNotice() {
  if (!fExhausted || fNoticed) return false;
  fNoticed = true;
  return true;
}

// --- TOpenTypeFeatureSetReader

struct TOpenTypeFeatureSetReader::TLookupHeader {
  // Counted from the start of the table, while the entries of fSubTables count from this offset.
  uint32_t fOffset = 0;
  uint16_t fType = 0;
  uint16_t fFlags = 0;
  uint16_t fMarkFilteringSet = 0;
  std::vector<uint16_t> fSubTables;
  TGlyphClass* fFilterClass = nullptr;
};

TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {
  if (aFeatureSet == nullptr) RaiseError(u"FeatureSet is not assigned!");
}

TOpenTypeFeatureSetReader::~TOpenTypeFeatureSetReader() = default;

// Pads on the left and cuts on the right: 7 becomes "___7" and 12345 becomes "1234".
TText IndexTagText(int32_t aIndex) {
  TText text = FromUtf8(std::to_string(aIndex));
  while (text.size() < 4) text.insert(text.begin(), u'_');
  return text.substr(0, 4);
}

// Without a handler the warning is dropped and reading goes on; a handler that clears proceed
// turns it into an exception.
void TOpenTypeFeatureSetReader::DoWarning(TTextView aMsg) {
  bool proceed = true;
  if (OnWarning) OnWarning(aMsg, proceed);
  if (!proceed) RaiseError(TText(aMsg));
}

void TOpenTypeFeatureSetReader::DoWarningFmt(TTextView aMsg, const TFormatArgs& aArgs) {
  DoWarning(SafeFormat(aMsg, aArgs));
}

// Only the first refusal is reported, so a spent budget gives one warning and not one for each
// record skipped.
bool TOpenTypeFeatureSetReader::Visit(uint32_t aKind, uint32_t aOffset, int64_t aCost) {
  if (fBudget->Visit(aKind, aOffset, aCost)) return true;
  if (fBudget->TakeExhaustedNotice())
    DoWarningFmt(u"%s: records shared by many offsets exceed the reading budget; the rest of the table is skipped",
                 {TText(TableName())});
  return false;
}

void TOpenTypeFeatureSetReader::LoadFromStream(TStream& aStream) {
  // Taken before anything is added, these counts mark where the entries of this table begin in a
  // feature set that already holds others.
  fLookupOffset = fFeatureSet->Lookups().Count();
  fFeatureOffset = fFeatureSet->Features().Count();
  fScriptLangCheck = fFeatureSet->Scripts().Count() > 0;
  fLookupList.Clear();
  fSubTableCosts.clear();
  fWarnedTypes.clear();

  fTableStream.Clear();
  const int64_t size = aStream.Size() - aStream.Position();
  if (size > 0) fTableStream.CopyFrom(aStream, size);
  fTableStream.SetPosition(0);
  const TFontReader table(fTableStream.Memory(), static_cast<size_t>(fTableStream.Size()));
  fBudget = std::make_unique<TReaderBudget>(table.Size());
  // Must live until the end of the method, since Visit asks the scope during the whole reading
  // whether the glyph id limit was passed.
  const TLayoutReadWorkScope work(kReadWorkFloor + kReadWorkPerByte * table.Size());

  TFontReader header = table;
  const uint16_t major = header.ReadUInt16();
  const uint16_t minor = header.ReadUInt16();
  const uint16_t scriptList = header.ReadUInt16();
  const uint16_t featureList = header.ReadUInt16();
  const uint16_t lookupList = header.ReadUInt16();
  if (header.Failed()) {
    DoWarningFmt(u"%s: the table is too short for its header", {TText(TableName())});
    return;
  }
  // A major version of 0 is traced and still read like version 1; from 2 on nothing is read.
  if (major != kMajorVersion) {
    OTLFTrace(SafeFormat(u"Unsupported OpenType Header Version %d.%d", {int32_t{major}, int32_t{minor}}));
    if (major >= 2) return;
  }
  uint32_t featureVariations = 0;
  if (major == 1 && minor == 1) featureVariations = header.ReadUInt32();

  // Features name lookups by index and scripts name features by index, so the lists are read from
  // the bottom up.
  if (lookupList >= kTableHeaderSize)
    ReadLookupList(table, lookupList);
  else
    OTLFTrace(u" !! Offset < 10, no valid lookuplist exists!");
  if (featureList >= kTableHeaderSize)
    ReadFeatureList(table, featureList);
  else
    OTLFTrace(u" !! Offset < 10, no valid featurelist exists!");
  if (scriptList >= kTableHeaderSize)
    ReadScriptList(table, scriptList);
  else
    OTLFTrace(u" !! Offset < 10, no valid scriptlist exists!");
  if (featureVariations != 0) ReadFeatureVariations(table, featureVariations);
}

void TOpenTypeFeatureSetReader::ReadLookupList(const TFontReader& aTable, uint32_t aOffset) {
  TFontReader list = aTable.SubReaderFrom(aOffset);
  const uint16_t count = list.ReadUInt16();
  const std::vector<uint16_t> offsets = ReadOffsets16(list, count);
  if (list.Failed()) {
    DoWarningFmt(u"%s: the lookup list of %d lookups does not fit the table", {TText(TableName()), int32_t{count}});
    return;
  }
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // Fast mode has to be ended on both ways out, hence the catch that ends it and throws again.
  classes.BeginFastGlyphId();
  try {
    for (const uint16_t offset : offsets) ReadLookup(aTable, aOffset + offset);
  } catch (...) {
    classes.EndFastGlyphId();
    throw;
  }
  classes.EndFastGlyphId();
  TLookupList recorded(fFeatureSet);
  recorded.Reserve(fLookupList.Count());
  // Dropped lookups stay in as null entries, so each position equals the lookup number used in the
  // table.
  for (int32_t i = 0; i < fLookupList.Count(); ++i) recorded.AddRef(fLookupList.Items(i).fLookup);
  // Waits until the whole list is read, because a contextual lookup may refer to one that comes
  // later.
  fFeatureSet->ResolveReferences(&recorded);
  fFeatureSet->MoveRevToActualLookups();
}

bool TOpenTypeFeatureSetReader::ReadLookupHeader(const TFontReader& aTable, uint32_t aOffset, TLookupHeader& aHeader) {
  TFontReader lookup = aTable.SubReaderFrom(aOffset);
  aHeader.fOffset = aOffset;
  aHeader.fType = lookup.ReadUInt16();
  aHeader.fFlags = lookup.ReadUInt16();
  const uint16_t count = lookup.ReadUInt16();
  aHeader.fSubTables = ReadOffsets16(lookup, count);
  if (lookup.Failed()) {
    DoWarningFmt(u"%s: the lookup at offset %d does not fit the table", {TText(TableName()), int64_t{aOffset}});
    return false;
  }
  // The set index follows the subtable offsets, so it can be read only after them. When it is cut
  // off, just the flag is cleared and the lookup is kept.
  if ((aHeader.fFlags & kLookupUseMarkFilteringSet) != 0) {
    aHeader.fMarkFilteringSet = lookup.ReadUInt16();
    if (lookup.Failed()) {
      DoWarningFmt(u"%s: the lookup at offset %d lacks its mark filtering set", {TText(TableName()), int64_t{aOffset}});
      aHeader.fFlags &= static_cast<uint16_t>(~kLookupUseMarkFilteringSet);
    }
  }
  return true;
}

// The mark filtering set when the flag names one inside the list, else the
// mark attachment class; the flag goes when its set does not exist. A mark
// attachment class no glyph has (GDEF lists none of that value) is made
// empty: the lookup then skips every mark, as it does in the font.
TGlyphClass* TOpenTypeFeatureSetReader::ResolveFilterClass(TLookupHeader& aHeader) {
  TGlyphClass* filter = nullptr;
  if ((aHeader.fFlags & kLookupUseMarkFilteringSet) != 0) {
    const TGlyphClassReferenceList& sets = fFeatureSet->FilterClasses();
    if (aHeader.fMarkFilteringSet < sets.Count())
      filter = sets.Items(aHeader.fMarkFilteringSet);
    else
      aHeader.fFlags &= static_cast<uint16_t>(~kLookupUseMarkFilteringSet);
  }
  // The upper byte of the flags is the mark attachment class: 0x0300 gives 3.
  const int32_t attachType = aHeader.fFlags >> 8;
  TGlyphClass* attachClass = nullptr;
  TGlyphClassReferenceList& attach = fFeatureSet->AttachClasses();
  if (attachType != 0 && attachType >= attach.Count()) {
    TGlyphClassList& classes = fFeatureSet->GlyphClasses();
    if (attach.Count() == 0) attach.AddRef(classes.Class0());
    // Fills the list up to the wanted index. With an empty list and class 3, class 0 goes in first
    // and three empty classes follow, which makes Items(3) valid.
    while (attach.Count() <= attachType) {
      auto empty = std::make_unique<TGlyphClass>(fFeatureSet, gcsFont);
      TGlyphClass* added = empty.get();
      classes.Add(std::move(empty));
      classes.CreateUniqueAutoClassName(*added, u"MarkAttachmentClass");
      attach.AddRef(added);
    }
  }
  if (attachType != 0 && attachType < attach.Count()) attachClass = attach.Items(attachType);
  // The filtering set wins when a lookup names both.
  return filter != nullptr ? filter : attachClass;
}

// Nil when the type's class is unknown or not registered.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSetReader::CreateLookup(uint16_t aType, bool aWarn) {
  const TAbstractFeatureSetLookupClass lookupClass = GetLookupClass(aType);
  std::unique_ptr<TAbstractFeatureSetObject> object = TLookupClassRegistry::Create(lookupClass, fFeatureSet);
  auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(object.get());
  if (lookup != nullptr && !lookup->IsUnknown()) {
    // Ownership passes to the returned pointer; without the release both pointers would delete the
    // same object.
    object.release();
    return std::unique_ptr<TAbstractFeatureSetLookup>(lookup);
  }
  // Each type warns once per load, because the set of warned types is cleared only in
  // LoadFromStream.
  if (aWarn && fWarnedTypes.insert(aType).second) {
    if (lookupClass == GetLookupClass(0))
      DoWarningFmt(u"%s lookup type %d is unknown; its lookups are dropped", {TText(TableName()), int32_t{aType}});
    else
      DoWarningFmt(u"%s lookup type %d is not supported yet", {TText(TableName()), int32_t{aType}});
  }
  // An unknown lookup object is still returned and the caller decides: ReadLookup discards it,
  // while ReadExtension passes it on. If the cast failed, object keeps its content and destroys
  // it.
  if (lookup != nullptr) object.release();
  return std::unique_ptr<TAbstractFeatureSetLookup>(lookup);
}

void TOpenTypeFeatureSetReader::ReadLookup(const TFontReader& aTable, uint32_t aOffset) {
  TTimerScope timer(u"TOpenTypeFeatureSetReader.ReadLookup");
  if (fLookupList.FindByOffset(aOffset) != nullptr)
    OTLFTrace(u"Lookup has already been processed! We just do it again...");
  TLookupHeader header;
  // The subtable count sits 4 bytes in, behind type and flags. It is peeked so that a repeated
  // lookup with 20 subtables costs 21 units.
  if (!Visit(kVisitLookup, aOffset, 1 + aTable.PeekUInt16(aOffset + 4)) || !ReadLookupHeader(aTable, aOffset, header)) {
    // The null entry holds the place, so the lookups that follow keep their numbers.
    fLookupList.AddLookup(aOffset, nullptr);
    return;
  }
  // Comes after the header is complete and may still clear the filtering flag in it, so it must
  // run before KeepLookup copies the flags.
  header.fFilterClass = ResolveFilterClass(header);
  try {
    std::unique_ptr<TAbstractFeatureSetLookup> lookup;
    if (header.fType == ExtensionType()) {
      lookup = ReadExtension(aTable, header);
    } else {
      lookup = CreateLookup(header.fType, true);
      if (lookup != nullptr && lookup->IsUnknown()) lookup.reset();
      if (lookup != nullptr) ReadSubTables(header, *lookup);
    }
    KeepLookup(aOffset, std::move(lookup), header);
  } catch (const EOTLFTableReaderException& e) {
    OTLFTrace(e.Message());
    fLookupList.AddLookup(aOffset, nullptr);
    DoWarning(e.Message());
  }
}

void TOpenTypeFeatureSetReader::KeepLookup(uint32_t aOffset, std::unique_ptr<TAbstractFeatureSetLookup> aLookup,
                                           const TLookupHeader& aHeader) {
  // The plain pointer is taken before the move, since aLookup is empty once the feature set owns
  // the lookup.
  TAbstractFeatureSetLookup* kept = aLookup.get();
  if (kept != nullptr) {
    kept->SetFlags(aHeader.fFlags);
    kept->SetFilterClass(aHeader.fFilterClass);
    kept->NormalizeMarks();
    fFeatureSet->Lookups().Add(std::move(aLookup));
  }
  fLookupList.AddLookup(aOffset, kept);
}

void TOpenTypeFeatureSetReader::ReadSubTables(const TLookupHeader& aHeader, TAbstractFeatureSetLookup& aTarget) {
  for (const uint16_t offset : aHeader.fSubTables) {
    if (fBudget->Exhausted()) return;
    LoadSubTable(aTarget, aHeader.fOffset + size_t{offset});
  }
}

// Reads one subtable at aTablePosition into a new subtable of the lookup;
// a failing one is removed with a warning.
bool TOpenTypeFeatureSetReader::LoadSubTable(TAbstractFeatureSetLookup& aLookup, size_t aTablePosition) {
  if (aTablePosition >= static_cast<size_t>(fTableStream.Size())) {
    DoWarningFmt(u"Failed to load subtable! \"%s\"",
                 {SafeFormat(u"%s: the subtable offset %d lies past the table", {TText(TableName()),
                                                                                 int64_t(aTablePosition)})});
    return false;
  }
  const auto position = static_cast<uint32_t>(aTablePosition);
  const auto cost = fSubTableCosts.find(position);
  // The cost of an earlier successful read is charged when there is one, otherwise the flat 8
  // units.
  if (!Visit(kVisitSubTable, position, cost == fSubTableCosts.end() ? kSubTableReadCost : cost->second)) return false;
  TAbstractFeatureSetLookupSub* sub = aLookup.AddSubTable();
  if (sub == nullptr) return false;
  try {
    // All subtables read from the one buffered stream, so the position is set anew for each.
    fTableStream.SetPosition(static_cast<int64_t>(aTablePosition));
    sub->LoadFromFontStream(fTableStream);
    sub->SortItems();
  } catch (const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    const TText message = own != nullptr ? own->Message() : FromUtf8(e.what());
    // The failed subtable is the one just added, hence the last in the list.
    aLookup.SubTables().Delete(aLookup.SubTables().Count() - 1);
    OTLFTrace(SafeFormat(u"Failed to load subtable! \"%s\"", {message}));
    DoWarningFmt(u"Failed to load subtable! \"%s\"", {message});
    return false;
  }
  // A subtable with 40 items and 60 full items costs 8 + 40 + 60 = 108 on each repeat; negative
  // counts are taken as 0.
  fSubTableCosts.try_emplace(position, kSubTableReadCost + std::max<int64_t>(0, sub->ItemCount()) +
                                           std::max<int64_t>(0, sub->FullItemCount()));
  return true;
}

// The wrapped lookup of an extension lookup: the first subtable names its
// type; subtables of another type, and extensions inside extensions, are
// skipped with a warning. An unsupported wrapped type gives an empty
// unknown lookup when that class exists.
std::unique_ptr<TAbstractFeatureSetLookup> TOpenTypeFeatureSetReader::ReadExtension(const TFontReader& aTable,
                                                                                    const TLookupHeader& aHeader) {
  std::unique_ptr<TAbstractFeatureSetLookup> wrapped;
  bool decided = false;
  uint16_t wrappedType = 0;
  const TText table(TableName());
  for (const uint16_t offset : aHeader.fSubTables) {
    if (fBudget->Exhausted()) break;
    const size_t start = size_t{aHeader.fOffset} + offset;
    TFontReader extension = aTable.SubReaderFrom(start);
    extension.ReadUInt16();  // format, not tested
    const uint16_t type = extension.ReadUInt16();
    const uint32_t extensionOffset = extension.ReadUInt32();
    if (extension.Failed()) {
      DoWarningFmt(u"%s: an extension subtable at offset %d does not fit the table", {table, int64_t(start)});
      continue;
    }
    if (type == ExtensionType()) {
      DoWarningFmt(u"%s: an extension subtable wraps another extension; it is dropped", {table});
      continue;
    }
    // The offset counts from the extension subtable, and below 8 it would point into its own
    // header. In a table of 1,000 bytes with the subtable at 900, the offsets 8 to 99 pass. The
    // subtraction cannot wrap, because the header was read inside the table.
    if (extensionOffset < kExtensionHeaderSize || extensionOffset >= aTable.Size() - start) {
      DoWarningFmt(u"%s: the extension offset %d lies outside the table", {table, int64_t{extensionOffset}});
      continue;
    }
    // The first subtable that passes the checks above fixes the type, even if no lookup can be
    // created for it.
    if (!decided) {
      decided = true;
      wrappedType = type;
      wrapped = CreateLookup(type, true);
    } else if (type != wrappedType) {
      DoWarningFmt(u"%s: an extension subtable of type %d in a lookup of type %d is skipped",
                   {table, int32_t{type}, int32_t{wrappedType}});
      continue;
    }
    // No later subtable could be loaded either, as they all go into this same lookup.
    if (wrapped == nullptr || wrapped->IsUnknown()) break;
    LoadSubTable(*wrapped, start + extensionOffset);
  }
  return wrapped;
}

// The same type number means different lookups in GSUB and GPOS, so each reader supplies its own
// mapping.
TAbstractFeatureSetLookupClass TGSUBOpenTypeFeatureSetReader::GetLookupClass(uint16_t aType) const {
  return TOpenTypeFeatureSet::GetGSUBLookupType(aType);
}

TAbstractFeatureSetLookupClass TGPOSOpenTypeFeatureSetReader::GetLookupClass(uint16_t aType) const {
  return TOpenTypeFeatureSet::GetGPOSLookupType(aType);
}

}  // namespace glyphtide
