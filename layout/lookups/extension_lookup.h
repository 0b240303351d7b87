// Extension lookups (GSUB 7, GPOS 9), which live only while a font is read:
// their subtables read the wrapped subtables into a lookup of the wrapped
// type, which the reader keeps in the extension lookup's place. And the
// unknown lookups: placeholders for type numbers the model does not hold,
// reading and writing nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/lookups/gsub_simple_lookup_sub.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EExtensionLookupError, Exception);

class TAbstractExtensionLookupSub : public TAbstractFeatureSetLookupSub {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EExtensionLookupError)

  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

  // One ExtensionSubstFormat1 / ExtensionPosFormat1 into the wrapped lookup.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& /*aStream*/, TTableOptimizer* /*aOptimizer*/) override {}
};

class TAbstractExtensionLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

  // The wrapped lookup; nil until the first subtable that names a type is read.
  TAbstractFeatureSetLookup* Table() const { return fTable.get(); }
  // Hands the wrapped lookup over (to the reader).
  std::unique_ptr<TAbstractFeatureSetLookup> ReleaseTable() { return std::move(fTable); }
  // The OpenType type number of the wrapped lookup, 0 while there is none.
  uint16_t TableType() const { return fTableType; }
  int32_t InfoOrgStreamSize() const { return fInfoOrgStreamSize; }
  void AddInfoOrgStreamSize(int64_t aBytes) { fInfoOrgStreamSize += static_cast<int32_t>(aBytes); }

  TLookupTypeKind GetLookupType() const override { return 255; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;

  // The lookup class of an OpenType type number of this lookup's table.
  virtual TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const = 0;
  // The type number of this table's extension lookups.
  virtual uint16_t ExtensionType() const = 0;
  // Creates the wrapped lookup of aType.
  TAbstractFeatureSetLookup* CreateTable(uint16_t aType);

 private:
  std::unique_ptr<TAbstractFeatureSetLookup> fTable;
  uint16_t fTableType = 0;
  int32_t fInfoOrgStreamSize = 0;
};

class TGSUBExtensionLookup : public TAbstractExtensionLookup {
 public:
  using TAbstractExtensionLookup::TAbstractExtensionLookup;
  static void Register();
  bool IsGPOS() const override { return false; }
  bool IsGSUB() const override { return true; }
  TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const override { return GSUBLookupClass(aType); }
  uint16_t ExtensionType() const override { return 7; }
};

class TGPOSExtensionLookup : public TAbstractExtensionLookup {
 public:
  using TAbstractExtensionLookup::TAbstractExtensionLookup;
  static void Register();
  bool IsGPOS() const override { return true; }
  bool IsGSUB() const override { return false; }
  TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const override { return GPOSLookupClass(aType); }
  uint16_t ExtensionType() const override { return 9; }
};

class TGSUBUnknownLookupSub : public TAbstractGSUBSimpleLookupSub {
 public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;
};

class TGPOSUnknownLookupSub : public TAbstractGPOSLookupSub {
 public:
  using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;
};

class TGSUBUnknownLookup : public TAbstractGSUBSimpleLookup {
 public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  static void Register();
  TLookupTypeKind GetLookupType() const override { return 0; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

class TGPOSUnknownLookup : public TAbstractGPOSLookup {
 public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  static void Register();
  TLookupTypeKind GetLookupType() const override { return 0; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

}  // namespace glyphtide
