// Binary GSUB, GPOS and GDEF tables assembled from short descriptions, for
// the reader tests: scripts, features and lookups whose subtables are given
// as bytes, with the offsets filled in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glyphtide::testing {

using TBytes = std::vector<uint8_t>;

// Big-endian fields appended to a byte list.
class TByteWriter {
 public:
  TByteWriter& U16(uint32_t aValue);
  TByteWriter& U32(uint32_t aValue);
  TByteWriter& Tag(const std::string& aTag);
  TByteWriter& Bytes(const TBytes& aBytes);
  void Patch16(size_t aAt, uint32_t aValue);
  void Patch32(size_t aAt, uint32_t aValue);
  size_t Size() const { return fBytes.size(); }
  const TBytes& Result() const { return fBytes; }

 private:
  TBytes fBytes;
};

struct TLangSysSpec {
  TLangSysSpec(std::string aTag, std::vector<uint16_t> aFeatures, uint16_t aRequired = 0xFFFF)
      : Tag(std::move(aTag)), Features(std::move(aFeatures)), Required(aRequired) {}
  std::string Tag;  // "" for the default language system
  std::vector<uint16_t> Features;
  uint16_t Required;
};

struct TScriptSpec {
  TScriptSpec(std::string aTag, std::vector<TLangSysSpec> aLanguages)
      : Tag(std::move(aTag)), Languages(std::move(aLanguages)) {}
  std::string Tag;
  std::vector<TLangSysSpec> Languages;  // one with an empty tag is the default
};

struct TFeatureSpec {
  TFeatureSpec(std::string aTag, std::vector<uint16_t> aLookups, TBytes aParams = {})
      : Tag(std::move(aTag)), Lookups(std::move(aLookups)), Params(std::move(aParams)) {}
  std::string Tag;
  std::vector<uint16_t> Lookups;
  TBytes Params;  // FeatureParams table behind the feature, when not empty
};

struct TLookupSpec {
  TLookupSpec(uint16_t aType, uint16_t aFlags, uint16_t aMarkFilteringSet, std::vector<TBytes> aSubTables)
      : Type(aType), Flags(aFlags), MarkFilteringSet(aMarkFilteringSet), SubTables(std::move(aSubTables)) {}
  uint16_t Type;
  uint16_t Flags;
  uint16_t MarkFilteringSet;  // written when Flags has 0x0010
  std::vector<TBytes> SubTables;
};

struct TLayoutTableSpec {
  TLayoutTableSpec() = default;
  TLayoutTableSpec(std::vector<TScriptSpec> aScripts, std::vector<TFeatureSpec> aFeatures,
                   std::vector<TLookupSpec> aLookups, TBytes aFeatureVariations = {})
      : Scripts(std::move(aScripts)), Features(std::move(aFeatures)), Lookups(std::move(aLookups)),
        FeatureVariations(std::move(aFeatureVariations)) {}
  std::vector<TScriptSpec> Scripts;
  std::vector<TFeatureSpec> Features;
  std::vector<TLookupSpec> Lookups;
  TBytes FeatureVariations;  // version 1.1 when not empty
};

TBytes BuildLayoutTable(const TLayoutTableSpec& aSpec);

// Subtables: SingleSubst format 2 (input glyphs sorted), a LigatureSubst
// with one ligature per entry (first glyph, the rest, the ligature), and an
// extension subtable wrapping aWrapped of aType directly behind its header.
TBytes SingleSubst(const std::vector<std::pair<uint16_t, uint16_t>>& aPairs);
TBytes LigatureSubst(uint16_t aFirst, const std::vector<uint16_t>& aRest, uint16_t aLigature);
TBytes Extension(uint16_t aType, const TBytes& aWrapped);
// A Coverage format 1 of the glyphs.
TBytes Coverage(const std::vector<uint16_t>& aGlyphs);
// A ClassDef format 1 from aFirst on: one class value per glyph.
TBytes ClassDef(uint16_t aFirst, const std::vector<uint16_t>& aClasses);

// GDEF 1.0 or 1.2: the glyph ClassDef, the mark attachment ClassDef and the
// mark glyph sets as coverages (each may be empty: offset 0).
TBytes BuildGDEF(uint16_t aMinor, const TBytes& aGlyphClassDef, const TBytes& aMarkAttachClassDef,
                 const std::vector<TBytes>& aMarkGlyphSets, const TBytes& aLigCaretList = {});

}  // namespace glyphtide::testing
