// The script list: scripts, their language systems and the merging of a
// table's scripts into those the set already holds; a script only one side
// lists takes the other side's fallback features. A language system never
// lists a feature twice.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/language_system.h"
#include "layout/model/ot_languages.h"
#include "layout/model/script.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/gsub_gpos_reader_tags.h"
#include "layout/tables/script_fallback.h"

namespace glyphtide {

namespace {

// Builds each script of the table as a separate object, then either adds it to the set or merges
// it into the script of the same tag. ReadScriptList drives this: ReadScript fills the new script,
// ReadLangSys turns feature indexes into references, and MergeScript joins two scripts. The
// feature list must already be read, since the indexes are resolved against the set's features.
// Features enter a language system through AppendFeatures, which keeps out duplicates.
constexpr uint32_t kVisitScript = 4;
constexpr uint32_t kVisitLangSys = 5;
constexpr uint16_t kNoRequiredFeature = 0xFFFF;

// Appends the features the language system lacks, in order.
void AppendFeatures(TOpenTypeFeatureLanguage& aLanguage, const TOpenTypeFeatureReferenceList& aFeatures) {
  if (aFeatures.Empty()) return;
  TOpenTypeFeatureReferenceList& target = aLanguage.Features();
  // Seeding with the features already present drops repeats against the target as well as repeats
  // within aFeatures: [B, C, C] appended to [A, B] gives [A, B, C].
  std::unordered_set<const TOpenTypeFeature*> held(target.begin(), target.end());
  for (TOpenTypeFeature* feature : aFeatures)
    if (held.insert(feature).second) target.AddRef(feature);
}

// The script's language systems other than the default one by tag.
class TLanguageIndex {
 public:
  // With several language systems of one tag, try_emplace keeps the first, so later merging goes
  // there. Languages added to the script behind the index's back would be unknown to Force and be
  // added twice.
  explicit TLanguageIndex(TOpenTypeFeatureScript& aScript) : fScript(aScript) {
    for (TOpenTypeFeatureLanguage* language : aScript.Languages()) fByTag.try_emplace(language->Tag().Signature, language);
  }
  TOpenTypeFeatureLanguage* Force(TOpenTypeLanguageTag aTag) {
    // The default language system is not in the map, so the script itself has to find or create
    // it.
    if (aTag.IsDefault()) return fScript.ForceLanguage(aTag);
    auto [at, added] = fByTag.try_emplace(aTag.Signature, nullptr);
    if (added) at->second = fScript.AddLanguage(aTag);
    return at->second;
  }

 private:
  TOpenTypeFeatureScript& fScript;
  std::unordered_map<uint32_t, TOpenTypeFeatureLanguage*> fByTag;
};

}  // namespace

std::unique_ptr<TOpenTypeFeatureScript> TOpenTypeFeatureSetReader::NewScript(TOpenTypeScriptTag aTag) const {
  return std::make_unique<TOpenTypeFeatureScript>(fFeatureSet, aTag);
}

void TOpenTypeFeatureSetReader::ReadScriptList(const TFontReader& aTable, uint32_t aOffset) {
  TFontReader list = aTable.SubReaderFrom(aOffset);
  const uint16_t count = list.ReadUInt16();
  if (list.Failed() || !list.CheckRecords(count, 6)) {
    DoWarningFmt(u"%s: the script list of %d scripts does not fit the table", {TText(TableName()), int32_t{count}});
    return;
  }
  TOpenTypeFeatureScriptList& scripts = fFeatureSet->Scripts();
  std::unordered_map<uint32_t, TOpenTypeFeatureScript*> byTag;
  TScriptFallback earlier;
  for (TOpenTypeFeatureScript* script : scripts) {
    byTag.try_emplace(script->Tag().Signature, script);
    earlier.Consider(*script);
  }
  // A snapshot of the scripts present before this table, taken now because the loop below adds to
  // the same list.
  const std::vector<TOpenTypeFeatureScript*> before(scripts.begin(), scripts.end());
  std::vector<TOpenTypeFeatureScript*> added;
  std::unordered_set<uint32_t> listed;
  TScriptFallback own;
  for (int32_t i = 0; i < count && !fBudget->Exhausted(); ++i) {
    TOpenTypeScriptTag tag(reader_tags::ReadTag(list));
    const uint16_t offset = list.ReadUInt16();
    // A blank script becomes the default script, unlike blank feature and language tags, which are
    // named after their index.
    if (reader_tags::IsBlank(tag)) tag = TOpenTypeScriptTag(OTSignature("DFLT"));
    const uint32_t at = aOffset + offset;
    if (!Visit(kVisitScript, at, 1 + aTable.PeekUInt16(at + 2))) break;
    std::unique_ptr<TOpenTypeFeatureScript> script = NewScript(tag);
    ReadScript(aTable, at, *script);
    // Considered before any merge, so that own sees what this table says about the script and not
    // features the set held earlier.
    own.Consider(*script);
    listed.insert(tag.Signature);
    const auto existing = byTag.find(tag.Signature);
    if (existing == byTag.end()) {
      // Registered by pointer before ownership moves to the list. A second record with the same
      // tag then finds this script and is merged into it.
      byTag.emplace(tag.Signature, script.get());
      added.push_back(script.get());
      scripts.Add(std::move(script));
    } else {
      MergeScript(*existing->second, *script);
    }
  }
  // What text of a script one side lists gets from the other side; a list
  // read only in part leaves the rest alone.
  if (!before.empty() && !fBudget->Exhausted()) {
    for (TOpenTypeFeatureScript* script : added) earlier.AppendTo(*script);
    for (TOpenTypeFeatureScript* script : before)
      if (!listed.contains(script->Tag().Signature)) own.AppendTo(*script);
  }
  // Sorting can wait until here because byTag, added and before hold pointers, not positions in
  // the list.
  if (!added.empty()) scripts.SortByName();
}

void TOpenTypeFeatureSetReader::ReadScript(const TFontReader& aTable, uint32_t aOffset,
                                           TOpenTypeFeatureScript& aScript) {
  const TFontReader start = aTable.SubReaderFrom(aOffset);
  TFontReader script = start;
  const uint16_t defaultOffset = script.ReadUInt16();
  const uint16_t count = script.ReadUInt16();
  if (script.Failed() || !script.CheckRecords(count, 6)) {
    DoWarningFmt(u"%s: the script '%s' does not fit the table", {TText(TableName()), aScript.Tag().ToString()});
    return;
  }
  TLanguageIndex languages(aScript);
  for (int32_t i = 0; i < count && !fBudget->Exhausted(); ++i) {
    TOpenTypeLanguageTag tag(reader_tags::ReadTag(script));
    const uint16_t offset = script.ReadUInt16();
    TOpenTypeLanguageTag corrected;
    if (CorrectLanguageTagCase(tag, corrected)) tag = corrected;
    if (reader_tags::IsBlank(tag)) tag = TOpenTypeLanguageTag(reader_tags::IndexTag(i));
    // With the check on, records that repeat a tag share one language system; without it each
    // record adds its own and the index goes unused.
    TOpenTypeFeatureLanguage* language = fScriptLangCheck ? languages.Force(tag) : aScript.AddLanguage(tag);
    ReadLangSys(aTable, aOffset + offset, *language);
  }
  // An offset of 0 means the script has no default language system, and none is created.
  if (defaultOffset != 0 && !fBudget->Exhausted()) {
    TOpenTypeFeatureLanguage* language =
        fScriptLangCheck ? aScript.ForceLanguage(cDefaultLanguageTag) : aScript.AddLanguage(cDefaultLanguageTag);
    ReadLangSys(aTable, aOffset + defaultOffset, *language);
  }
}

void TOpenTypeFeatureSetReader::ReadLangSys(const TFontReader& aTable, uint32_t aOffset,
                                            TOpenTypeFeatureLanguage& aLanguage) {
  // The feature count lies 4 bytes in, after lookupOrder and the required feature; a system with
  // 10 features costs 11 units when read again.
  if (!Visit(kVisitLangSys, aOffset, 1 + aTable.PeekUInt16(aOffset + 4))) return;
  TFontReader langSys = aTable.SubReaderFrom(aOffset);
  langSys.ReadUInt16();  // lookupOrder
  const uint16_t required = langSys.ReadUInt16();
  const uint16_t count = langSys.ReadUInt16();
  if (langSys.Failed() || !langSys.CheckRecords(count, 2)) {
    DoWarningFmt(u"%s: a language system of %d features does not fit the table", {TText(TableName()), int32_t{count}});
    return;
  }
  const TOpenTypeFeatureList& features = fFeatureSet->Features();
  TOpenTypeFeatureReferenceList listed(fFeatureSet);
  const auto add = [&](uint16_t aIndex) {
    // Indexes count within this table, while the set may hold features from before it: with
    // fFeatureOffset 40, index 3 is feature 43. Indexes past the end of the set's list are dropped
    // without a warning.
    const int64_t shifted = int64_t{aIndex} + fFeatureOffset;
    if (shifted < features.Count()) listed.AddRef(features.Items(static_cast<int32_t>(shifted)));
  };
  // The required feature goes first and stays there; if the list names it again, AppendFeatures
  // drops the repeat.
  if (required != kNoRequiredFeature) add(required);
  for (int32_t i = 0; i < count; ++i) add(langSys.ReadUInt16());
  AppendFeatures(aLanguage, listed);
}

// The language systems of aNew join those of aExisting of the same tag;
// where only one side has language systems, the other side's default
// features are added to them.
void TOpenTypeFeatureSetReader::MergeScript(TOpenTypeFeatureScript& aExisting, const TOpenTypeFeatureScript& aNew) {
  TLanguageIndex languages(aExisting);
  // Both flags are taken before Force can add language systems to aExisting, which would change
  // the answer.
  const bool existingHas = !aExisting.Languages().Empty();
  const bool newHas = !aNew.Languages().Empty();
  const TOpenTypeFeatureLanguage* newDefault = aNew.DefaultLanguage();
  if (!existingHas && newHas) {
    const TOpenTypeFeatureLanguage* existingDefault = aExisting.DefaultLanguage();
    for (const TOpenTypeFeatureLanguage* language : aNew.Languages()) {
      TOpenTypeFeatureLanguage* target = languages.Force(language->Tag());
      AppendFeatures(*target, language->Features());
      // Text in a language with its own system no longer uses the script's default one, so a newly
      // created system would lose the existing default features without this. If the existing
      // default has [A] and the new language [C], the result is [C, A].
      if (existingDefault != nullptr) AppendFeatures(*target, existingDefault->Features());
    }
  } else if (existingHas == newHas) {
    // When both sides have language systems, they are joined by tag and neither default is spread
    // over them. When neither has any, the loop does nothing.
    for (const TOpenTypeFeatureLanguage* language : aNew.Languages())
      AppendFeatures(*languages.Force(language->Tag()), language->Features());
  } else if (newDefault != nullptr) {
    for (TOpenTypeFeatureLanguage* language : aExisting.Languages()) AppendFeatures(*language, newDefault->Features());
  }
  // Done last so that the first branch copies the existing default features as they were, without
  // those of the new default mixed in.
  if (newDefault != nullptr)
    AppendFeatures(*aExisting.ForceLanguage(cDefaultLanguageTag), newDefault->Features());
}

}  // namespace glyphtide
