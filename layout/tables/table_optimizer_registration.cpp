// Registering the substitution and context tables: sequences, alternate
// sets, ligature sets and rule sets.
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "container/glyph_container.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/layout_table_fields.h"
#include "layout/tables/table_optimizer.h"
#include "layout/tables/table_optimizer_kinds.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

namespace {

constexpr const char16_t* kTable = u"OpenType layout";

void WriteCount(TStream& aStream, int64_t aCount, TTextView aField) { WriteUInt16Field(aStream, aCount, kTable, aField); }

void WriteGlyphId(TStream& aStream, int32_t aGlyphIndex) {
  WriteUInt16Field(aStream, aGlyphIndex, kTable, u"glyph id");
}

// The primary glyph ids of the classes from aFirst on.
void WritePrimaryGlyphs(TStream& aStream, const TGlyphClassReferenceList& aClasses, int32_t aFirst) {
  // One id is written per class, its primary glyph, so the matching count is Count() and not the
  // total number of glyphs.
  for (int32_t i = aFirst; i < aClasses.Count(); ++i) WriteGlyphId(aStream, aClasses.Items(i)->PrimaryGlyphIndex());
}

// The class values of the rule's classes: the index of an equal class in
// the subtable's list of that kind.
void WriteClassValues(TStream& aStream, const TGlyphClassReferenceList& aClasses, const TGlyphClassReferenceList& aList,
                      int32_t aFirst) {
  for (int32_t i = aFirst; i < aClasses.Count(); ++i) {
    // The class value is the position in aList, so the subtable's class definition has to number
    // its classes in the same order.
    const int32_t value = aList.FindEqualClass(*aClasses.Items(i));
    // Stops here so that a negative index is not written as a class value.
    if (value < 0)
      RaiseFontExceptionFmt(u"The class \"%s\" of a context rule is not among the subtable's classes",
                            {aClasses.Items(i)->Name()});
    WriteUInt16Field(aStream, value, kTable, u"class value");
  }
}

// A counted backtrack or lookahead sequence: glyph ids, or class values of aList.
void WriteSequence(TStream& aStream, const TGlyphClassReferenceList& aClasses, const TGlyphClassReferenceList* aList,
                   TTextView aCountField) {
  WriteCount(aStream, aClasses.Count(), aCountField);
  // Without a list the sequence holds glyph ids. An empty sequence is just the count 0 in either
  // case.
  if (aList) {
    WriteClassValues(aStream, aClasses, *aList, 0);
  } else {
    WritePrimaryGlyphs(aStream, aClasses, 0);
  }
}

}  // namespace

uint32_t TTableOptimizer::OptStoreSequence(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                           const IGSUBSimpleItemSource& aItem) {
  TMemoryStream& bytes = AddPlainNode(aStream, aPosition, aOffsetFormat).fStream;
  // For two output classes with primary glyphs 5 and 9 the node holds the words 2, 5, 9.
  WriteCount(bytes, aItem.Output().Count(), u"Sequence glyphCount");
  WritePrimaryGlyphs(bytes, aItem.Output(), 0);
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreAlternateSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                               const IGSUBSimpleItemSource& aItem) {
  TMemoryStream& bytes = AddPlainNode(aStream, aPosition, aOffsetFormat).fStream;
  // Every glyph of each class is an alternate, so the total is counted: classes of 2 and 3 glyphs
  // give 5, the number of ids the loop below writes.
  WriteCount(bytes, aItem.Output().GetTotalGlyphCount(), u"AlternateSet glyphCount");
  for (const TGlyphClass* glyphClass : aItem.Output())
    for (const TGlyphContainer* glyph : glyphClass->Glyphs()) WriteGlyphId(bytes, glyph->GlyphIndex());
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreLigatureSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                              const TSimpleItemRefs& aItems) {
  auto& set = AddRecursiveNode<TTableOptimizerLigatureSet>(aStream, aPosition, aOffsetFormat);
  for (const IGSUBSimpleItemSource* item : aItems) {
    // Each ligature is a node of its own, so with storage optimisation on, equal ligatures of
    // different sets can lie on the same bytes.
    TTableOptimizerBase& child = AddPlainNode(aStream, aPosition, aOffsetFormat);
    TMemoryStream& bytes = child.fStream;
    // Needs at least one output class; its primary glyph is the ligature glyph.
    WriteGlyphId(bytes, item->Output().Items(0)->PrimaryGlyphIndex());
    // The count includes the first component, but the ids start with the second, since the
    // coverage already selects the first. Three components give the count 3 and two ids.
    WriteCount(bytes, item->Input().Count(), u"Ligature componentCount");
    WritePrimaryGlyphs(bytes, item->Input(), 1);
    // The order of the items is kept because a shaper takes the first ligature that matches; a
    // longer one has to come before its own prefix.
    set.fBaseRefs.push_back(&child);
  }
  CheckUInt16Field(static_cast<int64_t>(aItems.size()), kTable, u"LigatureSet ligatureCount");
  // Comes after the loop because nodes are compared by content, so all children must be filled in
  // and attached. Sharing may free the children, so neither they nor the set are used afterwards.
  ShareWhenSame(set);
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::StoreRuleSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                       const TContextRuleRefs& aRules, const TChainedContextClassLists* aHelper) {
  // The count goes into one 16-bit word, so a set can hold at most 65535 rules.
  CheckUInt16Field(static_cast<int64_t>(aRules.size()), kTable, u"rule set ruleCount");
  // The optimiser holds its nodes through owning pointers, so this reference stays good while the
  // loop registers further nodes.
  auto& set = AddRecursiveNode<TTableOptimizerRuleSet>(aStream, aPosition, aOffsetFormat);
  for (const IContextRuleSource* rule : aRules) {
    // Offsets from the set to its rules are 16 bits wide whatever width the offset to the set
    // itself has.
    TTableOptimizerBase& child = AddPlainNode(aStream, aPosition, ofuint16);
    TMemoryStream& bytes = child.fStream;
    WriteSequence(bytes, rule->BackTrack(), aHelper ? aHelper->fBackTrack : nullptr, u"backtrackGlyphCount");
    // Counts the whole input, though the first class is not written: the coverage or the choice of
    // class set has already matched it. An input of 3 classes gives the count 3 and two values.
    WriteCount(bytes, rule->Input().Count(), u"inputGlyphCount");
    if (aHelper) {
      // With a helper given, its fInput must be set, as it is dereferenced without a check.
      WriteClassValues(bytes, rule->Input(), *aHelper->fInput, 1);
    } else {
      WritePrimaryGlyphs(bytes, rule->Input(), 1);
    }
    WriteSequence(bytes, rule->LookAhead(), aHelper ? aHelper->fLookahead : nullptr, u"lookaheadGlyphCount");
    WriteCount(bytes, rule->SubstRecordCount(), u"seqLookupCount");
    for (int32_t i = 0; i < rule->SubstRecordCount(); ++i) {
      WriteUInt16Field(bytes, rule->SubstSequenceIndex(i), kTable, u"sequenceIndex");
      // The lookup must not be null, and its number is copied into the bytes now, so lookups must
      // have their final numbers before rules are registered.
      WriteUInt16Field(bytes, rule->SubstLookup(i)->Id234(), kTable, u"lookupListIndex");
    }
    // Rules stay in the given order, since a shaper applies the first one that matches.
    set.fBaseRefs.push_back(&child);
  }
  ShareWhenSame(set);
  return OffsetPlaceholder(aOffsetFormat);
}

uint32_t TTableOptimizer::OptStoreChainedSequenceRuleSet(TStream& aStream, int64_t aPosition,
                                                         TOffsetFormat aOffsetFormat, const TContextRuleRefs& aRules) {
  // The null helper makes StoreRuleSet write glyph ids in all three sequences.
  return StoreRuleSet(aStream, aPosition, aOffsetFormat, aRules, nullptr);
}

uint32_t TTableOptimizer::OptStoreFormat2ClassSet(TStream& aStream, int64_t aPosition, TOffsetFormat aOffsetFormat,
                                                  const TChainedContextClassLists& aHelper,
                                                  const TContextRuleRefs& aRules) {
  // The class lists make StoreRuleSet write class values, so each class of a rule has to be found
  // in its list.
  return StoreRuleSet(aStream, aPosition, aOffsetFormat, aRules, &aHelper);
}

void TTableOptimizer::OptStoreInstantFormat2ClassSet(TStream& aStream, const TChainedContextClassLists& aHelper,
                                                     const TContextRuleRefs& aRules) {
  // Writes the placeholder itself instead of returning it. The position is read before those two
  // bytes are written, so the later patch lands exactly on them.
  WriteUInt16BE(aStream, static_cast<int32_t>(StoreRuleSet(aStream, aStream.Position(), ofuint16, aRules, &aHelper)));
}

}  // namespace glyphtide
