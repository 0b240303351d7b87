// The values of a font that belong to neither a master nor a glyph: head
// values, the maxp limits of TrueType instructions, OS/2 embedding flags,
// ranges, vendor and typographic-metrics switch, the optical size range,
// the meta table's language lists and fourteen font-wide names, with their
// project-stream form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fontdata/font_records.h"
#include "fontdata/read_font_values.h"
#include "fontdata/single_name_list.h"
#include "fontdata/tag.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

// The version of the project form that SaveToStream writes.
inline constexpr int32_t cGlobalMetricsVersion = 5;

#define GLYPHTIDE_GLOBAL_METRICS_VALUE(Type, Name) \
  Type Name() const { return f##Name; }            \
  void Set##Name(Type aValue) { f##Name = aValue; }

#define GLYPHTIDE_GLOBAL_METRICS_TEXT(Name)     \
  const TText& Name() const { return f##Name; } \
  void Set##Name(TTextView aValue) { f##Name = TText(aValue); }

#define GLYPHTIDE_GLOBAL_METRICS_NAMES(Name) \
  TSingleNameList& Name() const { return *f##Name; }

class TGlobalMetrics : public TObjectEx {
 public:
  TGlobalMetrics();
  ~TGlobalMetrics() override;
  TGlobalMetrics(const TGlobalMetrics&) = delete;
  TGlobalMetrics& operator=(const TGlobalMetrics&) = delete;

  GLYPHTIDE_GLOBAL_METRICS_VALUE(TFixedRec, FontRevision)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, UnitsPerEm)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int64_t, Created)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int64_t, Modified)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, LowestRecPPEM)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, Flags)
  GLYPHTIDE_GLOBAL_METRICS_TEXT(DataDlng)
  GLYPHTIDE_GLOBAL_METRICS_TEXT(DataSlng)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxZones)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxTwilightPoints)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxStorage)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxFunctionDefs)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxInstructionDefs)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxStackElements)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, MaxSizeOfInstructions)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, FontEmbedding)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, CodePageRange1)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, CodePageRange2)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, UnicodeRange1)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, UnicodeRange2)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, UnicodeRange3)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(uint32_t, UnicodeRange4)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(TTag, VendID)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(bool, UseTypoMetrics)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, LowerOpticalPointSize)
  GLYPHTIDE_GLOBAL_METRICS_VALUE(int32_t, UpperOpticalPointSize)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(FontName)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameCopyright)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameTrademark)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameDescription)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameLicense)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameLicenseURL)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameVendor)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameVendorURL)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameDesigner)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameDesignerURL)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameSample)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NamePaletteBackgroundLight)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NamePaletteBackgroundDark)
  GLYPHTIDE_GLOBAL_METRICS_NAMES(NameVarPostScriptPrefix)

  // What the font file gave of the values an export derives (copied by
  // Assign, not in the project form).
  TReadFontValues& ReadValues() { return fReadValues; }
  const TReadFontValues& ReadValues() const { return fReadValues; }

  // Bit 14 of Flags.
  bool LastResort() const;
  void SetLastResort(bool aValue);

  void Assign(const TGlobalMetrics& aSource);
  // The same bytes from SaveToStream.
  bool Equals(const TGlobalMetrics& aOther) const;
  bool Equals(const TObjectEx* aObj) const override;

  // aVersion is the version of the enclosing project stream: 1 to 14 read
  // the oldest form, without a version of its own.
  void LoadFromStream(TStream& aStream, int32_t aVersion);
  void SaveToStream(TStream& aStream) const;

 private:
  // The fourteen name lists in field order.
  std::array<TSingleNameList*, 14> NameLists() const;

  TFixedRec fFontRevision;
  int32_t fUnitsPerEm = 0;
  int64_t fCreated = 0;
  int64_t fModified = 0;
  int32_t fLowestRecPPEM = 7;
  int32_t fFlags = 0;
  TText fDataDlng;
  TText fDataSlng;
  int32_t fMaxZones = 0;
  int32_t fMaxTwilightPoints = 0;
  int32_t fMaxStorage = 0;
  int32_t fMaxFunctionDefs = 0;
  int32_t fMaxInstructionDefs = 0;
  int32_t fMaxStackElements = 0;
  int32_t fMaxSizeOfInstructions = 0;
  int32_t fFontEmbedding = 8;
  uint32_t fCodePageRange1 = 0;
  uint32_t fCodePageRange2 = 0;
  uint32_t fUnicodeRange1 = 0;
  uint32_t fUnicodeRange2 = 0;
  uint32_t fUnicodeRange3 = 0;
  uint32_t fUnicodeRange4 = 0;
  TTag fVendID;
  bool fUseTypoMetrics = true;
  int32_t fLowerOpticalPointSize = 0;
  int32_t fUpperOpticalPointSize = 0;
  std::unique_ptr<TSingleNameList> fFontName;
  std::unique_ptr<TSingleNameList> fNameCopyright;
  std::unique_ptr<TSingleNameList> fNameTrademark;
  std::unique_ptr<TSingleNameList> fNameDescription;
  std::unique_ptr<TSingleNameList> fNameLicense;
  std::unique_ptr<TSingleNameList> fNameLicenseURL;
  std::unique_ptr<TSingleNameList> fNameVendor;
  std::unique_ptr<TSingleNameList> fNameVendorURL;
  std::unique_ptr<TSingleNameList> fNameDesigner;
  std::unique_ptr<TSingleNameList> fNameDesignerURL;
  std::unique_ptr<TSingleNameList> fNameSample;
  std::unique_ptr<TSingleNameList> fNamePaletteBackgroundLight;
  std::unique_ptr<TSingleNameList> fNamePaletteBackgroundDark;
  std::unique_ptr<TSingleNameList> fNameVarPostScriptPrefix;
  TReadFontValues fReadValues;
};

#undef GLYPHTIDE_GLOBAL_METRICS_VALUE
#undef GLYPHTIDE_GLOBAL_METRICS_TEXT
#undef GLYPHTIDE_GLOBAL_METRICS_NAMES

}  // namespace glyphtide
