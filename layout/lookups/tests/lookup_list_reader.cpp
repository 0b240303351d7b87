/*
 * Turns the bytes of a GSUB or GPOS LookupList into lookups that a feature set owns.
 * ReadLookupList walks the offsets with a font reader, has NewLookup make an object for each type
 * number and ReadSubTables fill it from a stream over the same bytes. The lookups kept are also
 * gathered in a list of their own, because references between them are resolved only after the
 * last one has been read.
 */
#include "layout/lookups/tests/lookup_list_reader.h"

#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/extension_lookup.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide::testing {

namespace {

std::unique_ptr<TAbstractFeatureSetLookup> NewLookup(TOpenTypeFeatureSet& aSet, uint16_t aType, bool aGPOS) {
  std::unique_ptr<TAbstractFeatureSetObject> made =
      TLookupClassRegistry::Create(aGPOS ? GPOSLookupClass(aType) : GSUBLookupClass(aType), &aSet);
  auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(made.get());
  // Tested before the release, so an object that is not a lookup is still freed by its first
  // owner.
  if (lookup == nullptr) return nullptr;
  made.release();
  return std::unique_ptr<TAbstractFeatureSetLookup>(lookup);
}

void ReadSubTables(TAbstractFeatureSetLookup& aLookup, TOpenTypeFeatureFontStream& aStream, size_t aLookupStart,
                   const std::vector<uint16_t>& aOffsets) {
  for (uint16_t offset : aOffsets) {
    TAbstractFeatureSetLookupSub* sub = aLookup.AddSubTable();
    // Subtable offsets count from the start of their lookup table, while the stream holds the
    // whole byte block.
    aStream.SetPosition(int64_t(aLookupStart + offset));
    try {
      sub->LoadFromFontStream(aStream);
    } catch (const Exception& e) {
      aLookup.SubTables().Remove(sub);
      TWarningCollector::AddFmt(u"Failed to load subtable! \"%s\"", {e.Message()});
    }
  }
}

}  // namespace

std::vector<TAbstractFeatureSetLookup*> ReadLookupList(TOpenTypeFeatureSet& aSet, const std::vector<uint8_t>& aBytes,
                                                       size_t aListOffset, bool aGPOS) {
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
  TFontReader all(aBytes.data(), aBytes.size());
  TFontReader list = all.SubReaderFrom(aListOffset);
  const uint16_t count = list.ReadUInt16();
  std::vector<TAbstractFeatureSetLookup*> result;
  TLookupList read(&aSet);
  for (uint16_t i = 0; i < count && list.Ok(); ++i) {
    const uint16_t offset = list.ReadUInt16();
    TFontReader table = list.SubReaderFrom(offset);
    const uint16_t type = table.ReadUInt16();
    const uint16_t flags = table.ReadUInt16();
    const uint16_t subCount = table.ReadUInt16();
    // The count is checked against the bytes present before it sizes the vector, so a false count
    // allocates nothing.
    std::vector<uint16_t> offsets(table.CheckRecords(subCount, 2) ? subCount : 0);
    table.ReadUInt16Array(offsets.data(), offsets.size());
    // The field exists only when the flag is set. Its value is not used, but reading it lets a
    // table that ends too early count as failed.
    const uint16_t filter = (flags & kLookupUseMarkFilteringSet) != 0 ? table.ReadUInt16() : 0;
    (void)filter;
    std::unique_ptr<TAbstractFeatureSetLookup> lookup = NewLookup(aSet, type, aGPOS);
    if (lookup == nullptr || lookup->IsUnknown() || table.Failed()) continue;
    lookup->SetFlags(flags);
    ReadSubTables(*lookup, stream, aListOffset + offset, offsets);
    if (auto* extension = dynamic_cast<TAbstractExtensionLookup*>(lookup.get())) {
      std::unique_ptr<TAbstractFeatureSetLookup> wrapped = extension->ReleaseTable();
      if (wrapped == nullptr) continue;
      // The wrapped lookup is a separate object, so it needs the flags as well.
      wrapped->SetFlags(flags);
      lookup = std::move(wrapped);
    }
    TAbstractFeatureSetLookup* kept = lookup.get();
    aSet.Lookups().Add(std::move(lookup));
    read.AddRef(kept);
    result.push_back(kept);
  }
  // Has to wait for the loop to end, as a lookup may refer to one that stands later in the list.
  for (TAbstractFeatureSetLookup* lookup : read) lookup->ResolveReferences(&read);
  aSet.MoveRevToActualLookups();
  return result;
}

}  // namespace glyphtide::testing
