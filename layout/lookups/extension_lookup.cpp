/*
 * Unwraps subtables that name a lookup type and the offset of the real data. The first one creates
 * the inner lookup and thereby fixes its type; later ones of the same type add their subtables to
 * it. The stream goes to the wrapped subtable's own reader and is then set back to the start of
 * the extension subtable.
 */
#include "layout/lookups/extension_lookup.h"

#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide {

namespace {

// Two 16-bit fields and one 32-bit offset: 2 + 2 + 4.
constexpr size_t kExtensionHeaderBytes = 8;

}  // namespace

void TGSUBExtensionLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBExtensionLookup>(u"TGSUBExtensionLookup");
}
void TGPOSExtensionLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSExtensionLookup>(u"TGPOSExtensionLookup");
}
void TGSUBUnknownLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBUnknownLookup>(u"TGSUBUnknownLookup");
}
void TGPOSUnknownLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGPOSUnknownLookup>(u"TGPOSUnknownLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBUnknownLookup::NewSubTable() {
  return std::make_unique<TGSUBUnknownLookupSub>(FeatureSet(), this);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGPOSUnknownLookup::NewSubTable() {
  return std::make_unique<TGPOSUnknownLookupSub>(FeatureSet(), this);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TAbstractExtensionLookup::NewSubTable() {
  return std::make_unique<TAbstractExtensionLookupSub>(FeatureSet(), this);
}

TAbstractFeatureSetLookup* TAbstractExtensionLookup::CreateTable(uint16_t aType) {
  std::unique_ptr<TAbstractFeatureSetObject> made = TLookupClassRegistry::Create(GetLookupClass(aType), FeatureSet());
  // The cast gives null both when nothing was created and when the object is no lookup. Until it
  // succeeds, made stays the owner, so an error frees the object.
  auto* lookup = dynamic_cast<TAbstractFeatureSetLookup*>(made.get());
  if (lookup == nullptr)
    TAbstractExtensionLookupSub::RaiseError(u"Extension: the lookup class of type %d is not registered",
                                            {int64_t(aType)});
  made.release();
  fTable.reset(lookup);
  fTableType = aType;
  return lookup;
}

void TAbstractExtensionLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  auto* extension = dynamic_cast<TAbstractExtensionLookup*>(Parent());
  if (extension == nullptr) RaiseError(u"Extension subtable without an extension lookup");
  const int64_t start = aStream.Position();
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  sub.ReadUInt16();  // the format is not checked
  const uint16_t type = sub.ReadUInt16();
  const uint32_t offset = sub.ReadUInt32();
  // One test after the three reads covers them all, before type or offset is used.
  if (sub.Failed()) RaiseError(u"Extension: the header does not fit the %d bytes", {int64_t(sub.Size())});
  // The wrapped bytes would be this very subtable again, read without end.
  if (type == extension->ExtensionType())
    RaiseError(u"Extension: an extension subtable wraps another extension subtable; it is dropped");
  // If the first subtable had type 1, a later one of type 4 gets a warning and is left out, while
  // the inner lookup stays as it is.
  TAbstractFeatureSetLookup* table = extension->Table();
  if (table == nullptr) {
    table = extension->CreateTable(type);
  } else if (type != extension->TableType()) {
    TWarningCollector::AddFmt(u"Extension lookup \"%s\": a subtable of type %d in a lookup of type %d is skipped",
                              {Parent()->Name(), int64_t(type), int64_t(extension->TableType())});
    return;
  }
  // The type is already recorded by now, but a placeholder lookup gets no subtables and its offset
  // is not examined.
  if (table->IsUnknown()) return;
  // Offsets count from the start of the extension subtable. With 20 bytes available, 8 to 19 are
  // accepted; 7 and 20 raise an error.
  if (offset < kExtensionHeaderBytes)
    RaiseError(u"Extension: the offset %d points into the extension header", {int64_t(offset)});
  if (offset >= sub.Size())
    RaiseError(u"Extension: the offset %d lies past the %d bytes of the table", {int64_t(offset), int64_t(sub.Size())});
  TAbstractFeatureSetLookupSub* wrapped = table->AddSubTable();
  if (wrapped == nullptr) return;
  aStream.SetPosition(start + offset);
  try {
    wrapped->LoadFromFontStream(aStream);
  } catch (...) {
    // A subtable that failed halfway is taken out again before the error goes on, so the inner
    // lookup keeps only those read to the end.
    aStream.SetPosition(start);
    table->SubTables().Remove(wrapped);
    throw;
  }
  // Must precede the SetPosition below, which loses the end position. With start 100, offset 8 and
  // the reader stopping at 150, 42 bytes are added.
  extension->AddInfoOrgStreamSize(aStream.Position() - (start + offset));
  aStream.SetPosition(start);
}

}  // namespace glyphtide
