// Reading the three formats of (chained) context subtables into rules.
#include <map>
#include <unordered_set>

#include "fontdata/warning_collector.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/layout_read_work.h"

namespace glyphtide {

namespace {

constexpr const char16_t* kFormat = u"(Chain)Context";

// The window at aOffset inside aSub; past its end raises.
TFontReader TableAt(const TFontReader& aSub, uint32_t aOffset, TTextView aWhat) {
  TFontReader table = aSub.SubReaderFrom(aOffset);
  if (table.Failed())
    TAbstractContextBaseLookupSub::RaiseError(u"%s: the %s offset %d lies past the %d bytes of its table",
                                              {TText(kFormat), TText(aWhat), int64_t(aOffset), int64_t(aSub.Size())});
  return table;
}

// The count is checked against the bytes left before the vector is allocated: 3 offsets need 6
// bytes. On return the reader stands just behind the array, where the callers go on reading.
std::vector<uint16_t> ReadOffsets(TFontReader& aReader, uint16_t aCount, TTextView aWhat) {
  if (!aReader.CheckRecords(aCount, 2))
    TAbstractContextBaseLookupSub::RaiseError(u"%s: %d %s offsets do not fit the %d bytes left",
                                              {TText(kFormat), int64_t(aCount), TText(aWhat),
                                               int64_t(aReader.Remaining())});
  std::vector<uint16_t> offsets(aCount);
  aReader.ReadUInt16Array(offsets.data(), offsets.size());
  return offsets;
}

// A counted array of uint16 values; false when it does not fit. Rules
// shared by many offsets are read again each time, so every value counts
// against the reader's work limit.
bool ReadCountedArray(TFontReader& aReader, std::vector<uint16_t>& aValues, bool aStartWithSecond) {
  uint16_t count = aReader.ReadUInt16();
  if (aReader.Failed()) return false;
  // The count of an input sequence includes its first glyph, which the rule does not store because
  // the Coverage or the class set already gives it. A count of 3 is thus followed by 2 values. The
  // test for 0 keeps an empty count from wrapping to 65535.
  if (aStartWithSecond && count > 0) --count;
  if (!aReader.CheckRecords(count, 2)) return false;
  // The extra 1 makes an empty array cost something too, so many offsets to empty rules still use
  // up the work limit.
  ChargeLayoutReadWork(uint64_t{count} + 1);
  aValues.resize(count);
  aReader.ReadUInt16Array(aValues.data(), aValues.size());
  return aReader.Ok();
}

// Copies the covered glyphs, in coverage order, into the id list that ForceFontClass takes.
std::vector<uint16_t> CoverageIds(const TOpenTypeCoverageTable& aCoverage) {
  std::vector<uint16_t> ids;
  ids.reserve(size_t(aCoverage.Count()));
  for (int32_t k = 0; k < aCoverage.Count(); ++k) ids.push_back(aCoverage.Items(k));
  return ids;
}

}  // namespace

void TAbstractContextBaseLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // The format word is consumed here, so each format reader starts at the field behind it, while
  // the offsets it finds still count from the start of the subtable.
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  if (sub.Failed()) RaiseError(u"%s: the subtable holds no format", {TText(kFormat)});
  switch (format) {
    case 1:
      ReadContextFormat1(sub);
      break;
    case 2:
      ReadContextFormat2(sub);
      break;
    case 3:
      ReadContextFormat3(sub);
      break;
    default:
      RaiseError(u"Unknown (chaining) context format (%d): not supported", {int64_t(format)});
  }
}

// Rule set i belongs to the covered glyph i: with a Coverage of glyphs 5 and 9, set 0 holds the
// rules that start with 5 and set 1 those that start with 9. The glyph is handed down as the first
// input glyph, since the rules themselves leave it out.
void TAbstractContextBaseLookupSub::ReadContextFormat1(TFontReader& aSub) {
  const uint16_t coverageOffset = aSub.ReadUInt16();
  const uint16_t setCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"%s format 1: the header does not fit", {TText(kFormat)});
  const std::vector<uint16_t> offsets = ReadOffsets(aSub, setCount, u"rule set");
  TFontReader coverageReader = TableAt(aSub, coverageOffset, u"Coverage");
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.LoadFromStream(coverageReader);
  if (coverage.Count() != setCount)
    TWarningCollector::AddFmt(u"Coverage table count (%d) does not match ChainSubRulSetCount (%d)",
                              {coverage.Count(), int64_t(setCount)});
  // When the two counts differ, only the pairs that have both a glyph and a set are read. Coverage
  // 3 with 5 sets reads sets 0 to 2, after the warning.
  const int32_t count = std::min<int32_t>(coverage.Count(), setCount);
  for (int32_t i = 0; i < count; ++i) {
    TFontReader set = TableAt(aSub, offsets[size_t(i)], u"rule set");
    ReadRuleSet(set, coverage.Items(i));
  }
}

void TAbstractContextBaseLookupSub::ReadRuleSet(TFontReader& aSet, int32_t aFirstGlyph) {
  const uint16_t ruleCount = aSet.ReadUInt16();
  const std::vector<uint16_t> offsets = ReadOffsets(aSet, ruleCount, u"rule");
  for (uint16_t offset : offsets) {
    TFontReader ruleReader = TableAt(aSet, offset, u"rule");
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    // The rule joins the list only once it has been read completely. One that is cut or names an
    // invalid glyph is freed here, and the remaining rules of the set are still read.
    if (ReadRule(ruleReader, *rule, aFirstGlyph)) fRules.Add(std::move(rule));
  }
}

void TAbstractContextBaseLookupSub::ReadClassRuleSet(TFontReader& aSet, TChainedContextFormat2Helper& aHelper,
                                                     int32_t aFirstClass) {
  const uint16_t ruleCount = aSet.ReadUInt16();
  const std::vector<uint16_t> offsets = ReadOffsets(aSet, ruleCount, u"class rule");
  for (uint16_t offset : offsets) {
    TFontReader ruleReader = TableAt(aSet, offset, u"class rule");
    TContextRule* rule = AddRule();
    // Here the rule is in the list before it is read, so a failed one has to be taken out again.
    // It is the last one, which holds as long as reading a class rule adds no rules itself.
    if (!ReadClassRule(ruleReader, aHelper, *rule, aFirstClass)) fRules.Delete(fRules.Count() - 1);
  }
}

bool TAbstractContextBaseLookupSub::ReadSubstRecords(TFontReader& aReader, TContextRule& aTarget,
                                                     int32_t aCount) const {
  // A record is two uint16 values, so 4 bytes. All of them are checked before the first is added,
  // and a count that does not fit leaves the target without records.
  if (!aReader.CheckRecords(size_t(aCount), 4)) return false;
  ChargeLayoutReadWork(static_cast<uint64_t>(aCount));
  for (int32_t i = 0; i < aCount; ++i) {
    const uint16_t sequence = aReader.ReadUInt16();
    const uint16_t lookupIndex = aReader.ReadUInt16();
    // The table stores the sequence index before the lookup index, but Add takes the lookup first.
    aTarget.SubstTables().Add(lookupIndex, sequence);
  }
  return aReader.Ok();
}

// Maps a class value of a ClassDef to its class. Null comes back for a value outside the list, and
// callers take it as a damaged rule; a value inside the list that has no glyphs gives an empty
// class instead.
TGlyphClass* TAbstractContextBaseLookupSub::ValueClass(TGlyphClassReferenceList& aList, int32_t aValue) const {
  if (aValue < 0 || aValue >= aList.Count()) return nullptr;
  if (aValue == 0) return ClassList().Class0();
  TGlyphClass* result = aList.Items(aValue);
  if (result == nullptr) {
    result = ForceFontClass({});
    // Replaces the null entry at the same index, because the index is the class value. For a
    // ClassDef with glyphs in 1 and 3 the list is class 0, A, null, B; asking for value 2 puts an
    // empty class there and B stays at 3.
    aList.Delete(aValue);
    aList.InsertRef(aValue, result);
  }
  return result;
}

// Builds the list in which the index of an entry equals its class value, the rule ValueClass and
// the class set loops depend on. Class 0 always takes index 0.
void TAbstractContextBaseLookupSub::FillValueList(const TOTClassDef& aClassDef, TGlyphClassReferenceList& aList) const {
  aList.Clear();
  aList.AddRef(ClassList().Class0());
  std::vector<uint16_t> ids;
  for (int32_t v = 1; v < aClassDef.ClassCount(); ++v) {
    const TOTGlyphClass& glyphs = aClassDef.GetClass(v);
    if (glyphs.Count() == 0) {
      // A value without glyphs still needs its place, or later classes would move down by one. The
      // empty class is made by ValueClass only if a rule asks for it.
      aList.AddRef(nullptr);
      continue;
    }
    ids.assign(glyphs.begin(), glyphs.end());
    aList.AddRef(ForceFontClass(ids));
  }
}

// Chained subtables

bool TAbstractChainedContextLookupSub::ReadRule(TFontReader& aRule, TContextRule& aTarget, int32_t aFirstGlyph) {
  std::vector<uint16_t> ids;
  // Reads one counted sequence and turns its ids into single glyph classes. For the input sequence
  // the glyph from the Coverage goes in front, after the same validity check as the stored ids.
  // One invalid id fails the whole rule.
  const auto readSequence = [&](TGlyphClassReferenceList& aList, bool aInput) {
    if (!ReadCountedArray(aRule, ids, aInput)) return false;
    if (aInput) {
      if (!ValidGlyphId(aFirstGlyph)) return false;
      aList.AddRef(SingleClass(aFirstGlyph));
    }
    for (uint16_t id : ids) {
      if (!ValidGlyphId(id)) return false;
      aList.AddRef(SingleClass(id));
    }
    return true;
  };
  // The sequences lie one behind the other without offsets, so this order is the order in the
  // table, and after a failure the position of the next part is unknown.
  if (!readSequence(aTarget.BackTrack(), false) || !readSequence(aTarget.Input(), true) ||
      !readSequence(aTarget.LookAhead(), false))
    return false;
  const uint16_t recordCount = aRule.ReadUInt16();
  return aRule.Ok() && ReadSubstRecords(aRule, aTarget, recordCount);
}

void TAbstractChainedContextLookupSub::ReadContextFormat2(TFontReader& aSub) {
  aSub.ReadUInt16();  // the coverage follows from the rules
  // A braced list is evaluated from left to right, so the offsets arrive in table order:
  // backtrack, input, lookahead.
  uint16_t classDefOffsets[3] = {aSub.ReadUInt16(), aSub.ReadUInt16(), aSub.ReadUInt16()};
  const uint16_t setCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"%s format 2: the header does not fit", {TText(kFormat)});
  const std::vector<uint16_t> offsets = ReadOffsets(aSub, setCount, u"class set");
  TChainedContextFormat2Helper helper(FeatureSet());
  TGlyphClassReferenceList* lists[3] = {&helper.BackTrack, &helper.Input, &helper.Lookahead};
  for (int kind = 0; kind < 3; ++kind) {
    TOTClassDef classDef;
    // Without an offset the ClassDef stays empty; FillValueList still puts class 0 into the list,
    // so rules can name value 0.
    if (classDefOffsets[kind] != 0) {
      TFontReader reader = TableAt(aSub, classDefOffsets[kind], u"ClassDef");
      classDef.LoadFromStream(reader);
    }
    FillValueList(classDef, *lists[kind]);
  }
  // The set index is the class value of the first input glyph. With 4 input values and 6 sets,
  // sets 4 and 5 belong to classes without glyphs and are not read.
  const int32_t count = std::min<int32_t>(helper.Input.Count(), setCount);
  for (int32_t i = 0; i < count; ++i) {
    if (offsets[size_t(i)] == 0) continue;
    TFontReader set = TableAt(aSub, offsets[size_t(i)], u"class set");
    ReadClassRuleSet(set, helper, i);
  }
  // Has to follow the reading of all sets, since it looks for the classes that no rule uses.
  BuildExclusionLists(helper);
}

bool TAbstractChainedContextLookupSub::ReadClassRule(TFontReader& aRule, TChainedContextFormat2Helper& aHelper,
                                                     TContextRule& aTarget, int32_t aFirstClass) {
  std::vector<uint16_t> values;
  // Judged only after the whole rule has been read, so a cut rule is dropped without this warning.
  // Until then the target lacks the unknown class and must not be kept.
  bool beyond = false;
  const auto readSequence = [&](TGlyphClassReferenceList& aValues, TGlyphClassReferenceList& aList, bool aInput) {
    if (!ReadCountedArray(aRule, values, aInput)) return false;
    // The caller's loop stays below the count of the input list, so this class is not null.
    if (aInput) aList.AddRef(ValueClass(aValues, aFirstClass));
    for (uint16_t value : values) {
      TGlyphClass* glyphClass = ValueClass(aValues, value);
      if (glyphClass == nullptr)
        beyond = true;
      else
        aList.AddRef(glyphClass);
    }
    return true;
  };
  if (!readSequence(aHelper.BackTrack, aTarget.BackTrack(), false) ||
      !readSequence(aHelper.Input, aTarget.Input(), true) ||
      !readSequence(aHelper.Lookahead, aTarget.LookAhead(), false))
    return false;
  const uint16_t recordCount = aRule.ReadUInt16();
  if (aRule.Failed() || !ReadSubstRecords(aRule, aTarget, recordCount)) return false;
  if (beyond) {
    TWarningCollector::AddFmt(u"%s format 2: a rule of lookup \"%s\" names a class value beyond its ClassDef; "
                              u"the rule is dropped",
                              {TText(kFormat), Parent() != nullptr ? Parent()->Name() : TText()});
    return false;
  }
  return true;
}

// Keeps the classes of each ClassDef that no rule names. Class 0 means every glyph without a
// class, so if such a class were lost on writing, its glyphs would fall into class 0 and start to
// match. With classes 1, 2 and 3 and rules that use only 1 and 3, class 2 goes into the exclusion
// list, and FillFormat2Helper puts it back into the ClassDef.
void TAbstractContextBaseLookupSub::BuildExclusionLists(const TChainedContextFormat2Helper& aHelper) {
  const TGlyphClassReferenceList* values[3] = {&aHelper.BackTrack, &aHelper.Input, &aHelper.Lookahead};
  TGlyphClassReferenceList* exclusions[3] = {&BackTrackExcl(), &InputExcl(), &LookAheadExcl()};
  for (int kind = 0; kind < 3; ++kind) {
    // Comparing pointers is enough, because the sequences of the rules were filled with the very
    // pointers of these value lists.
    std::unordered_set<const TGlyphClass*> used;
    for (const TContextRule* rule : Rules()) {
      const TGlyphClassReferenceList& sequence =
          kind == 0 ? rule->BackTrack() : kind == 1 ? rule->Input() : rule->LookAhead();
      used.insert(sequence.begin(), sequence.end());
    }
    for (int32_t v = 1; v < values[kind]->Count(); ++v) {
      TGlyphClass* glyphClass = values[kind]->Items(v);
      // A null entry is a class value without glyphs, so there is nothing to exclude.
      if (glyphClass == nullptr || used.contains(glyphClass)) continue;
      exclusions[kind]->AddUnique(glyphClass);
    }
  }
}

void TAbstractChainedContextLookupSub::ReadContextFormat3(TFontReader& aSub) {
  // A format 3 subtable holds a single rule with one Coverage per position. The rule stays outside
  // the list until its records have been read, so an early return or a raise leaves no partial
  // rule behind.
  auto rule = std::make_unique<TContextRule>(FeatureSet());
  std::map<uint16_t, TGlyphClass*> madeAt;  // a Coverage read once per offset
  const auto readSequence = [&](TGlyphClassReferenceList& aList) {
    const uint16_t count = aSub.ReadUInt16();
    const std::vector<uint16_t> offsets = ReadOffsets(aSub, count, u"Coverage");
    bool ok = true;
    for (uint16_t offset : offsets) {
      auto found = madeAt.find(offset);
      if (found == madeAt.end()) {
        TFontReader reader = TableAt(aSub, offset, u"Coverage");
        TOpenTypeCoverageTable coverage(FeatureSet());
        coverage.LoadFromStream(reader);
        // An empty Coverage is remembered as null, so a second use of its offset gives the same
        // answer without another read.
        TGlyphClass* made = coverage.Count() == 0   ? nullptr
                            : coverage.Count() == 1 ? SingleClass(coverage.Items(0))
                                                    : ForceFontClass(CoverageIds(coverage));
        found = madeAt.emplace(offset, made).first;
      }
      if (found->second == nullptr)
        ok = false;
      else
        aList.AddRef(found->second);
    }
    return ok;
  };
  const bool ok = readSequence(rule->BackTrack()) && readSequence(rule->Input()) && readSequence(rule->LookAhead());
  // A position that no glyph can fill means the rule can never match, so the subtable ends up
  // without a rule and its records are not read.
  if (!ok) return;
  const uint16_t recordCount = aSub.ReadUInt16();
  if (aSub.Failed() || !ReadSubstRecords(aSub, *rule, recordCount))
    RaiseError(u"%s format 3: the substitution records do not fit", {TText(kFormat)});
  Rules().Add(std::move(rule));
}

// Context subtables

TGlyphClass* TAbstractContextLookupSub::ForceSingleGlyphClass(int32_t aGlyphId) const {
  auto made = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
  made->AddGlyphByID(aGlyphId);
  TGlyphClass* result = nullptr;
  // Ownership of the new class passes to the list. The rule must refer to the class handed back in
  // result, not to the one made here.
  ClassList().ForceByClass(std::move(made), result);
  return result;
}

// Unlike a chained rule, both counts come before the glyph array, and the records follow it
// directly.
bool TAbstractContextLookupSub::ReadRule(TFontReader& aRule, TContextRule& aTarget, int32_t aFirstGlyph) {
  const uint16_t glyphCount = aRule.ReadUInt16();
  const uint16_t recordCount = aRule.ReadUInt16();
  // The glyph count includes the first glyph, which is not stored: 4 means 3 ids follow. A count
  // of 0 is read like 1, so the rule still gets its first glyph.
  const size_t rest = glyphCount > 0 ? glyphCount - 1u : 0u;
  if (aRule.Failed() || !aRule.CheckRecords(rest, 2)) return false;
  ChargeLayoutReadWork(rest + 1);
  std::vector<uint16_t> ids(rest);
  aRule.ReadUInt16Array(ids.data(), ids.size());
  aTarget.Input().AddRef(ForceSingleGlyphClass(aFirstGlyph));
  for (uint16_t id : ids) aTarget.Input().AddRef(ForceSingleGlyphClass(id));
  return ReadSubstRecords(aRule, aTarget, recordCount);
}

void TAbstractContextLookupSub::ReadContextFormat2(TFontReader& aSub) {
  aSub.ReadUInt16();  // the coverage follows from the rules
  const uint16_t classDefOffset = aSub.ReadUInt16();
  const uint16_t setCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"%s format 2: the header does not fit", {TText(kFormat)});
  // Input is the only sequence here, so a missing ClassDef raises, whereas a chained subtable
  // treats it as empty.
  if (classDefOffset == 0) RaiseError(u"ClassDef table offset is 0 ?");
  const std::vector<uint16_t> offsets = ReadOffsets(aSub, setCount, u"class set");
  TChainedContextFormat2Helper helper(FeatureSet());
  TOTClassDef classDef;
  TFontReader reader = TableAt(aSub, classDefOffset, u"ClassDef");
  classDef.LoadFromStream(reader);
  // The backtrack and lookahead lists stay empty, so BuildExclusionLists can only add input
  // classes.
  FillValueList(classDef, helper.Input);
  // Class values past the ClassDef hold no glyph: their sets cannot match.
  const int32_t count = std::min<int32_t>(helper.Input.Count(), setCount);
  for (int32_t i = 0; i < count; ++i) {
    if (offsets[size_t(i)] == 0) continue;
    TFontReader set = TableAt(aSub, offsets[size_t(i)], u"class set");
    ReadClassRuleSet(set, helper, i);
  }
  // As for chained subtables, so that class 0 keeps meaning "no class".
  BuildExclusionLists(helper);
}

bool TAbstractContextLookupSub::ReadClassRule(TFontReader& aRule, TChainedContextFormat2Helper& aHelper,
                                              TContextRule& aTarget, int32_t aFirstClass) {
  const uint16_t glyphCount = aRule.ReadUInt16();
  const uint16_t recordCount = aRule.ReadUInt16();
  const size_t rest = glyphCount > 0 ? glyphCount - 1u : 0u;
  if (aRule.Failed() || !aRule.CheckRecords(rest, 2)) return false;
  ChargeLayoutReadWork(rest + 1);
  std::vector<uint16_t> values(rest);
  aRule.ReadUInt16Array(values.data(), values.size());
  aTarget.Input().AddRef(ValueClass(aHelper.Input, aFirstClass));
  for (uint16_t value : values) {
    TGlyphClass* glyphClass = ValueClass(aHelper.Input, value);
    // A value past the ClassDef raises and ends the reading of the subtable, while a chained
    // subtable only drops the rule concerned.
    if (glyphClass == nullptr)
      RaiseError(u"%s format 2: class value %d lies beyond the %d classes of the ClassDef",
                 {TText(kFormat), int64_t(value), aHelper.Input.Count()});
    aTarget.Input().AddRef(glyphClass);
  }
  return ReadSubstRecords(aRule, aTarget, recordCount);
}

void TAbstractContextLookupSub::ReadContextFormat3(TFontReader& aSub) {
  const uint16_t glyphCount = aSub.ReadUInt16();
  const uint16_t recordCount = aSub.ReadUInt16();
  if (aSub.Failed()) RaiseError(u"%s format 3: the header does not fit", {TText(kFormat)});
  // All positions have an offset here, the first one included, so the glyph count is used without
  // subtracting 1. Afterwards the reader stands at the first record.
  const std::vector<uint16_t> offsets = ReadOffsets(aSub, glyphCount, u"Coverage");
  auto rule = std::make_unique<TContextRule>(FeatureSet());
  for (uint16_t offset : offsets) {
    TFontReader reader = TableAt(aSub, offset, u"Coverage");
    TOpenTypeCoverageTable coverage(FeatureSet());
    coverage.LoadFromStream(reader);
    rule->Input().AddRef(ForceFontClass(CoverageIds(coverage)));
  }
  if (!ReadSubstRecords(aSub, *rule, recordCount))
    RaiseError(u"%s format 3: the substitution records do not fit", {TText(kFormat)});
  Rules().Add(std::move(rule));
}

}  // namespace glyphtide
