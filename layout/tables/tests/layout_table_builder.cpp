/*
 * Assembles GSUB, GPOS and GDEF tables as big-endian bytes from plain specs, so that tests control
 * every field. The list builders first write a count and records with zero offsets, gather the
 * children in a separate body, and patch each offset just before its child is added. An offset
 * counts from the start of the table that holds it, so finished tables can be nested as blocks
 * without further changes. BuildLayoutTable joins the three lists behind a header, and the
 * subtable builders supply bytes for a lookup spec. Counts and 16-bit offsets are cut to their low
 * 16 bits, so specs must stay small.
 */
#include "layout/tables/tests/layout_table_builder.h"

namespace glyphtide::testing {

// Keeps the low 16 bits and writes the high byte first, so 0x1234 becomes 12 34. Returning the
// writer lets calls be chained.
TByteWriter& TByteWriter::U16(uint32_t aValue) {
  fBytes.push_back(static_cast<uint8_t>(aValue >> 8));
  fBytes.push_back(static_cast<uint8_t>(aValue));
  return *this;
}

TByteWriter& TByteWriter::U32(uint32_t aValue) { return U16(aValue >> 16).U16(aValue & 0xFFFF); }

// Short tags are filled with blanks, so "DEU" becomes "DEU " and an empty tag four blanks.
// Characters past the fourth are dropped.
TByteWriter& TByteWriter::Tag(const std::string& aTag) {
  for (size_t i = 0; i < 4; ++i) fBytes.push_back(i < aTag.size() ? static_cast<uint8_t>(aTag[i]) : ' ');
  return *this;
}

TByteWriter& TByteWriter::Bytes(const TBytes& aBytes) {
  fBytes.insert(fBytes.end(), aBytes.begin(), aBytes.end());
  return *this;
}

// Overwrites bytes already written and never grows the table; at() throws when the position lies
// outside it.
void TByteWriter::Patch16(size_t aAt, uint32_t aValue) {
  fBytes.at(aAt) = static_cast<uint8_t>(aValue >> 8);
  fBytes.at(aAt + 1) = static_cast<uint8_t>(aValue);
}

void TByteWriter::Patch32(size_t aAt, uint32_t aValue) {
  Patch16(aAt, aValue >> 16);
  Patch16(aAt + 2, aValue & 0xFFFF);
}

namespace {

TBytes LangSys(const TLangSysSpec& aSpec) {
  TByteWriter out;
  out.U16(0).U16(aSpec.Required).U16(static_cast<uint32_t>(aSpec.Features.size()));
  for (uint16_t feature : aSpec.Features) out.U16(feature);
  return out.Result();
}

TBytes Script(const TScriptSpec& aSpec) {
  const TLangSysSpec* defaultLang = nullptr;
  std::vector<const TLangSysSpec*> others;
  for (const TLangSysSpec& lang : aSpec.Languages) {
    // An empty tag marks the default language system, which has its own offset field and no
    // record. If a spec names several, the last one is used.
    if (lang.Tag.empty())
      defaultLang = &lang;
    else
      others.push_back(&lang);
  }
  TByteWriter out;
  out.U16(0).U16(static_cast<uint32_t>(others.size()));
  for (const TLangSysSpec* lang : others) out.Tag(lang->Tag).U16(0);
  TByteWriter body;
  // Patching does not change the size of out, so the header size holds for all the offsets below.
  const size_t header = out.Size();
  if (defaultLang != nullptr) {
    out.Patch16(0, static_cast<uint32_t>(header + body.Size()));
    body.Bytes(LangSys(*defaultLang));
  }
  for (size_t i = 0; i < others.size(); ++i) {
    // Record i starts at 4 + 6 * i, and its offset follows the four bytes of the tag. For the
    // second record that is byte 14.
    out.Patch16(4 + 6 * i + 4, static_cast<uint32_t>(header + body.Size()));
    body.Bytes(LangSys(*others[i]));
  }
  return out.Bytes(body.Result()).Result();
}

TBytes ScriptList(const std::vector<TScriptSpec>& aScripts) {
  TByteWriter out;
  out.U16(static_cast<uint32_t>(aScripts.size()));
  for (const TScriptSpec& script : aScripts) out.Tag(script.Tag).U16(0);
  TByteWriter body;
  for (size_t i = 0; i < aScripts.size(); ++i) {
    // With two scripts the records end at 2 + 12 = 14, so the first script gets offset 14, stored
    // at byte 6.
    out.Patch16(2 + 6 * i + 4, static_cast<uint32_t>(2 + 6 * aScripts.size() + body.Size()));
    body.Bytes(Script(aScripts[i]));
  }
  return out.Bytes(body.Result()).Result();
}

TBytes FeatureList(const std::vector<TFeatureSpec>& aFeatures) {
  TByteWriter out;
  out.U16(static_cast<uint32_t>(aFeatures.size()));
  for (const TFeatureSpec& feature : aFeatures) out.Tag(feature.Tag).U16(0);
  TByteWriter body;
  for (size_t i = 0; i < aFeatures.size(); ++i) {
    const TFeatureSpec& feature = aFeatures[i];
    out.Patch16(2 + 6 * i + 4, static_cast<uint32_t>(2 + 6 * aFeatures.size() + body.Size()));
    // The parameters sit right behind the lookup indexes, so their offset equals the size of the
    // feature without them: 6 with one lookup. A feature without parameters gets 0.
    const uint32_t size = 4 + 2 * static_cast<uint32_t>(feature.Lookups.size());
    body.U16(feature.Params.empty() ? 0 : size).U16(static_cast<uint32_t>(feature.Lookups.size()));
    for (uint16_t lookup : feature.Lookups) body.U16(lookup);
    body.Bytes(feature.Params);
  }
  return out.Bytes(body.Result()).Result();
}

TBytes Lookup(const TLookupSpec& aSpec) {
  TByteWriter out;
  out.U16(aSpec.Type).U16(aSpec.Flags).U16(static_cast<uint32_t>(aSpec.SubTables.size()));
  for (size_t i = 0; i < aSpec.SubTables.size(); ++i) out.U16(0);
  // The field exists only under flag 0x10 and belongs to the header, so it must be written before
  // the header is measured. With two subtables and the flag, the first subtable starts at 6 + 4 +
  // 2 = 12.
  if ((aSpec.Flags & 0x10) != 0) out.U16(aSpec.MarkFilteringSet);
  const size_t header = out.Size();
  TByteWriter body;
  for (size_t i = 0; i < aSpec.SubTables.size(); ++i) {
    out.Patch16(6 + 2 * i, static_cast<uint32_t>(header + body.Size()));
    body.Bytes(aSpec.SubTables[i]);
  }
  return out.Bytes(body.Result()).Result();
}

TBytes LookupList(const std::vector<TLookupSpec>& aLookups) {
  TByteWriter out;
  out.U16(static_cast<uint32_t>(aLookups.size()));
  for (size_t i = 0; i < aLookups.size(); ++i) out.U16(0);
  TByteWriter body;
  for (size_t i = 0; i < aLookups.size(); ++i) {
    out.Patch16(2 + 2 * i, static_cast<uint32_t>(2 + 2 * aLookups.size() + body.Size()));
    body.Bytes(Lookup(aLookups[i]));
  }
  return out.Bytes(body.Result()).Result();
}

}  // namespace

TBytes BuildLayoutTable(const TLayoutTableSpec& aSpec) {
  const bool variations = !aSpec.FeatureVariations.empty();
  TByteWriter out;
  // The header is 10 bytes, or 14 with the 32-bit variations offset that version 1.1 adds. Empty
  // lists are still written as a zero count, so the three list offsets are not 0.
  out.U16(1).U16(variations ? 1 : 0).U16(0).U16(0).U16(0);
  if (variations) out.U32(0);
  const TBytes scripts = ScriptList(aSpec.Scripts);
  const TBytes features = FeatureList(aSpec.Features);
  const TBytes lookups = LookupList(aSpec.Lookups);
  // Each offset is the size before its list is appended, so patching and appending must stay in
  // this order.
  out.Patch16(4, static_cast<uint32_t>(out.Size()));
  out.Bytes(scripts);
  out.Patch16(6, static_cast<uint32_t>(out.Size()));
  out.Bytes(features);
  out.Patch16(8, static_cast<uint32_t>(out.Size()));
  out.Bytes(lookups);
  if (variations) {
    out.Patch32(10, static_cast<uint32_t>(out.Size()));
    out.Bytes(aSpec.FeatureVariations);
  }
  return out.Result();
}

// Format 1, a plain glyph list. The format expects ascending glyph ids and nothing here sorts
// them, so that is up to the caller.
TBytes Coverage(const std::vector<uint16_t>& aGlyphs) {
  TByteWriter out;
  out.U16(1).U16(static_cast<uint32_t>(aGlyphs.size()));
  for (uint16_t glyph : aGlyphs) out.U16(glyph);
  return out.Result();
}

// Format 1 gives consecutive glyphs their classes: with aFirst 5 and classes {1, 2}, glyph 5 gets
// class 1 and glyph 6 class 2.
TBytes ClassDef(uint16_t aFirst, const std::vector<uint16_t>& aClasses) {
  TByteWriter out;
  out.U16(1).U16(aFirst).U16(static_cast<uint32_t>(aClasses.size()));
  for (uint16_t value : aClasses) out.U16(value);
  return out.Result();
}

// Format 2 matches outputs to inputs by their position in the coverage, so both are written in the
// order of the pairs. The coverage follows the outputs, at byte 8 for one pair.
TBytes SingleSubst(const std::vector<std::pair<uint16_t, uint16_t>>& aPairs) {
  TByteWriter out;
  std::vector<uint16_t> inputs;
  for (const auto& pair : aPairs) inputs.push_back(pair.first);
  out.U16(2).U16(6 + 2 * static_cast<uint32_t>(aPairs.size())).U16(static_cast<uint32_t>(aPairs.size()));
  for (const auto& pair : aPairs) out.U16(pair.second);
  return out.Bytes(Coverage(inputs)).Result();
}

TBytes LigatureSubst(uint16_t aFirst, const std::vector<uint16_t>& aRest, uint16_t aLigature) {
  // Header 8, the coverage of one glyph (6), the set (4), the ligature.
  TByteWriter out;
  out.U16(1).U16(8).U16(1).U16(14);
  out.Bytes(Coverage({aFirst}));
  out.U16(1).U16(4);
  // The component count includes the first glyph, which only the coverage names. For aRest {6, 7}
  // it is 3, with two glyphs written.
  out.U16(aLigature).U16(static_cast<uint32_t>(aRest.size() + 1));
  for (uint16_t glyph : aRest) out.U16(glyph);
  return out.Result();
}

TBytes Extension(uint16_t aType, const TBytes& aWrapped) {
  TByteWriter out;
  // The wrapped subtable starts right behind this 8-byte header, and its offset counts from the
  // start of the extension.
  out.U16(1).U16(aType).U32(8);
  return out.Bytes(aWrapped).Result();
}

TBytes BuildGDEF(uint16_t aMinor, const TBytes& aGlyphClassDef, const TBytes& aMarkAttachClassDef,
                 const std::vector<TBytes>& aMarkGlyphSets, const TBytes& aLigCaretList) {
  TByteWriter out;
  out.U16(1).U16(aMinor).U16(0).U16(0).U16(0).U16(0);
  if (aMinor >= 2) out.U16(0);
  // An empty part leaves its offset at 0, which marks it as absent. The field at byte 6 is not
  // filled by any call, so it stays 0.
  const auto place = [&](size_t aField, const TBytes& aBytes) {
    if (aBytes.empty()) return;
    out.Patch16(aField, static_cast<uint32_t>(out.Size()));
    out.Bytes(aBytes);
  };
  place(4, aGlyphClassDef);
  place(8, aLigCaretList);
  place(10, aMarkAttachClassDef);
  // Only the header of minor version 2 and up has the field at byte 12, so the sets are left out
  // for lower versions.
  if (aMinor >= 2 && !aMarkGlyphSets.empty()) {
    TByteWriter sets;
    sets.U16(1).U16(static_cast<uint32_t>(aMarkGlyphSets.size()));
    for (size_t i = 0; i < aMarkGlyphSets.size(); ++i) sets.U32(0);
    for (size_t i = 0; i < aMarkGlyphSets.size(); ++i) {
      // All the offsets were reserved above, so the sets can be appended directly and the current
      // size is the next offset: 8 for a single set.
      sets.Patch32(4 + 4 * i, static_cast<uint32_t>(sets.Size()));
      sets.Bytes(aMarkGlyphSets[i]);
    }
    place(12, sets.Result());
  }
  return out.Result();
}

}  // namespace glyphtide::testing
