// Reads one binary GSUB or GPOS table into a font's feature set: lookups
// with their subtables (extensions unwrapped), features with their
// parameters, scripts with their language systems merged into those already
// present, and feature variations. The GSUB and GPOS readers differ only in
// the lookup class a LookupType number names.
//
// Records that several offsets share are read once for free; reading them
// again draws on a work budget set by the table's size, so shared offsets
// cannot multiply the work. Past the budget the rest is skipped with one
// warning.
//
// Sections: gsub_gpos_reader.cpp (frame, lookups), gsub_gpos_reader_features.cpp
// (features, feature parameters), gsub_gpos_reader_scripts.cpp (scripts,
// language systems, merging), gsub_gpos_reader_variations.cpp (feature
// variations).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/ot_tag.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/lookup_classes.h"
#include "layout/tables/otlf_table_reader_error.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TGlyphClass;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;

// aContinue starts true; false makes the reader raise with aMsg.
using TOnOTLFTableReaderWarning = std::function<void(TTextView aMsg, bool& aContinue)>;

struct TReaderLookup {
  uint32_t fOffset = 0;                         // of the lookup table in the table
  TAbstractFeatureSetLookup* fLookup = nullptr;  // nil: nothing was kept for this entry
};

// The lookups of one table's lookup list, in list order.
class TReaderLookupList {
 public:
  void AddLookup(uint32_t aOffset, TAbstractFeatureSetLookup* aLookup);
  // The first record with that offset, or nil.
  const TReaderLookup* FindByOffset(uint32_t aOffset) const;
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TReaderLookup& Items(int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)]; }
  void Clear();

 private:
  std::vector<TReaderLookup> fItems;
  std::unordered_map<uint32_t, size_t> fFirstByOffset;
};

// The work allowed for reading shared records again.
class TReaderBudget {
 public:
  explicit TReaderBudget(size_t aTableSize);
  // A record of that kind at that offset, of aCost units when read again;
  // false when the budget cannot pay (then it stays exhausted).
  bool Visit(uint32_t aKind, uint32_t aOffset, int64_t aCost);
  bool Exhausted() const { return fExhausted; }
  // True the first time the budget ran out, for the one warning.
  bool TakeExhaustedNotice();

 private:
  int64_t fLeft;
  bool fExhausted = false;
  bool fNoticed = false;
  std::unordered_set<uint64_t> fSeen;
};

class TOpenTypeFeatureSetReader : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EOTLFTableReaderException)

  explicit TOpenTypeFeatureSetReader(TOpenTypeFeatureSet* aFeatureSet);
  ~TOpenTypeFeatureSetReader() override;

  // Reads the table from the stream's position to its end.
  void LoadFromStream(TStream& aStream);

  TOnOTLFTableReaderWarning OnWarning;

  int32_t FeatureOffset() const { return fFeatureOffset; }
  int32_t LookupOffset() const { return fLookupOffset; }
  const TReaderLookupList& LookupList() const { return fLookupList; }

 protected:
  virtual void ReadLangSys(const TFontReader& aTable, uint32_t aOffset, TOpenTypeFeatureLanguage& aLanguage);
  virtual void ReadScriptList(const TFontReader& aTable, uint32_t aOffset);
  virtual void ReadScript(const TFontReader& aTable, uint32_t aOffset, TOpenTypeFeatureScript& aScript);
  virtual void ReadFeatureList(const TFontReader& aTable, uint32_t aOffset);
  virtual void ReadFeature(const TFontReader& aTable, uint32_t aOffset, TOpenTypeFeature& aFeature);
  virtual void ReadLookupList(const TFontReader& aTable, uint32_t aOffset);
  virtual void ReadLookup(const TFontReader& aTable, uint32_t aOffset);
  virtual void ReadFeatureVariations(const TFontReader& aTable, uint32_t aOffset);
  virtual void ReadConditionSet(const TFontReader& aTable, uint32_t aOffset, TOpenTypeFeatureVariation& aVariation);
  virtual void ReadFeatureTableSubstitution(const TFontReader& aTable, uint32_t aOffset,
                                            TOpenTypeFeatureVariation& aVariation);
  // The lookup class of a LookupType number of this table.
  virtual TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const = 0;
  // "GSUB" or "GPOS", for messages.
  virtual TTextView TableName() const = 0;
  // The LookupType of this table's extension lookups.
  virtual uint16_t ExtensionType() const = 0;

  // Calls the hook; a hook answering false raises aMsg.
  void DoWarning(TTextView aMsg);
  void DoWarningFmt(TTextView aMsg, const TFormatArgs& aArgs);

 private:
  struct TLookupHeader;

  // gsub_gpos_reader.cpp
  bool ReadLookupHeader(const TFontReader& aTable, uint32_t aOffset, TLookupHeader& aHeader);
  TGlyphClass* ResolveFilterClass(TLookupHeader& aHeader);
  std::unique_ptr<TAbstractFeatureSetLookup> CreateLookup(uint16_t aType, bool aWarn);
  void ReadSubTables(const TLookupHeader& aHeader, TAbstractFeatureSetLookup& aTarget);
  std::unique_ptr<TAbstractFeatureSetLookup> ReadExtension(const TFontReader& aTable, const TLookupHeader& aHeader);
  bool LoadSubTable(TAbstractFeatureSetLookup& aLookup, size_t aTablePosition);
  void KeepLookup(uint32_t aOffset, std::unique_ptr<TAbstractFeatureSetLookup> aLookup, const TLookupHeader& aHeader);
  bool Visit(uint32_t aKind, uint32_t aOffset, int64_t aCost);

  // gsub_gpos_reader_features.cpp
  void ReadFeatureParams(const TFontReader& aFeatureTable, uint32_t aOffset, TOpenTypeFeature& aFeature);

  // gsub_gpos_reader_scripts.cpp
  std::unique_ptr<TOpenTypeFeatureScript> NewScript(TOpenTypeScriptTag aTag) const;
  void MergeScript(TOpenTypeFeatureScript& aExisting, const TOpenTypeFeatureScript& aNew);

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  int32_t fFeatureOffset = 0;
  int32_t fLookupOffset = 0;
  bool fScriptLangCheck = false;
  TReaderLookupList fLookupList;
  // The table's bytes: subtables read themselves from this stream.
  TOpenTypeFeatureFontStream fTableStream;
  std::unique_ptr<TReaderBudget> fBudget;
  std::unordered_set<uint16_t> fWarnedTypes;
  // Subtable offsets (in the table) with the units their first reading made.
  std::unordered_map<uint32_t, int64_t> fSubTableCosts;
};

class TGSUBOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
 public:
  using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

 protected:
  TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const override;
  TTextView TableName() const override { return u"GSUB"; }
  uint16_t ExtensionType() const override { return 7; }
};

class TGPOSOpenTypeFeatureSetReader : public TOpenTypeFeatureSetReader {
 public:
  using TOpenTypeFeatureSetReader::TOpenTypeFeatureSetReader;

 protected:
  TAbstractFeatureSetLookupClass GetLookupClass(uint16_t aType) const override;
  TTextView TableName() const override { return u"GPOS"; }
  uint16_t ExtensionType() const override { return 9; }
};

// The tag of an index where a table gives a blank one: the decimal index,
// "_" in front up to four characters, cut to four.
TText IndexTagText(int32_t aIndex);

}  // namespace glyphtide
