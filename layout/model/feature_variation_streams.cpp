// The project and axis-undo stream forms of the feature variations. Every
// count is checked against the bytes left and every axis and feature index
// against its list before anything is made.
#include <vector>

#include "container/font_container.h"
#include "fontdata/project_stream_values.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_variation.h"
#include "layout/model/project_stream_reading.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Axis item index, minimum, maximum.
constexpr int64_t kConditionRecordSize = 4 + 8 + 8;
// From and To feature ids.
constexpr int64_t kSubstitutionRecordSize = 4 + 4;
// The condition and substitution counts.
constexpr int64_t kVariationRecordSize = 4 + 4;
// Position, axis item index, minimum, maximum.
constexpr int64_t kUndoConditionRecordSize = 4 + kConditionRecordSize;

// Axes belong to the font and not to the set, so a set without a font cannot resolve an axis
// index, and reading a condition then ends in an error.
TVariationAxes& SetAxes(const TOpenTypeFeatureSet& aSet) {
  if (aSet.FontContainer() == nullptr) TOpenTypeFeatureSet::RaiseError(u"The feature set has no font for its axes");
  return aSet.FontContainer()->VariationAxes();
}

// Turns a stored axis index into the font's own axis object. With 2 axes only 0 and 1 pass; the
// test comes before Items, and the code relies on RaiseError not returning.
TVariationAxis& ReadAxis(TStream& aStream, const TOpenTypeFeatureSet& aSet) {
  TVariationAxes& axes = SetAxes(aSet);
  const int32_t index = project_stream::ReadInt32(aStream);
  if (index < 0 || index >= axes.Count())
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: axis %d of a font with %d axes", {index, axes.Count()});
  return axes.Items(index);
}

// The stored id is used as a position in the set's feature list, so the features have to be in
// place before substitutions that name them are read.
TOpenTypeFeature* ReadFeature(TStream& aStream, const TOpenTypeFeatureSet& aSet) {
  const int32_t id = project_stream::ReadInt32(aStream);
  if (!aSet.Features().ValidIndex(id))
    TOpenTypeFeatureSet::RaiseError(u"Feature set stream: feature %d of %d", {id, aSet.Features().Count()});
  return aSet.Features().Items(id);
}

int32_t FeatureId(const TOpenTypeFeature* aFeature) { return aFeature != nullptr ? aFeature->Id234() : -1; }

// Writes the 20 bytes counted by kConditionRecordSize. Both stream forms use it, and their readers
// take the fields in this same order, so a change here must be made in both readers and in the
// size constant.
void WriteCondition(TStream& aStream, const TVarCondition& aCondition) {
  WriteInteger(aStream, aCondition.Axis()->ItemIndex());
  WriteDouble(aStream, aCondition.MinValue());
  WriteDouble(aStream, aCondition.MaxValue());
}

}  // namespace

// The list is filled only after every record was read.
void TVarConditions::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kConditionRecordSize, u"condition");
  TVarConditions read(FeatureSet());
  for (int32_t i = 0; i < count; ++i) {
    TVariationAxis& axis = ReadAxis(aStream, *FeatureSet());
    const double low = project_stream::ReadFiniteDouble(aStream, u"a condition's minimum");
    const double high = project_stream::ReadFiniteDouble(aStream, u"a condition's maximum");
    read.AddConditionUser(&axis, low, high);
  }
  // The old conditions go only now. An error raised in the loop above destroys the temporary list
  // and leaves this one as it was.
  Clear();
  for (std::unique_ptr<TVarCondition>& condition : read.ExtractAll()) Add(std::move(condition));
}

// The count comes first because the reader has no end mark to look for. Two conditions take 4 + 2
// * 20 = 44 bytes.
void TVarConditions::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const TVarCondition* condition : *this) WriteCondition(aStream, *condition);
}

void TVarFeatureSubstitutions::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kSubstitutionRecordSize, u"feature substitution");
  TVarFeatureSubstitutions read(FeatureSet());
  for (int32_t i = 0; i < count; ++i) {
    // Two separate statements fix the reading order, From before To. As arguments of a single call
    // they could be evaluated in either order.
    TOpenTypeFeature* from = ReadFeature(aStream, *FeatureSet());
    TOpenTypeFeature* to = ReadFeature(aStream, *FeatureSet());
    read.AddSubstitution(from, to);
  }
  Clear();
  for (std::unique_ptr<TVarFeatureSubstitution>& substitution : read.ExtractAll()) Add(std::move(substitution));
}

void TVarFeatureSubstitutions::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const TVarFeatureSubstitution* substitution : *this) {
    WriteInteger(aStream, FeatureId(substitution->FeatureFrom()));
    WriteInteger(aStream, FeatureId(substitution->FeatureTo()));
  }
}

// Nothing separates the two lists in the stream; each one brings its own count, so the order must
// be that of SaveToProjectStream. If the substitutions fail to load, the conditions of this
// variation have already been replaced, which is why the list loader works on temporary
// variations.
void TOpenTypeFeatureVariation::LoadFromProjectStream(TStream& aStream) {
  fConditions->LoadFromProjectStream(aStream);
  fSubstitutions->LoadFromProjectStream(aStream);
}

void TOpenTypeFeatureVariation::SaveToProjectStream(TStream& aStream) const {
  fConditions->SaveToProjectStream(aStream);
  fSubstitutions->SaveToProjectStream(aStream);
}

void TOpenTypeFeatureVariationList::LoadFromProjectStream(TStream& aStream) {
  // The record size is the least a variation can take: two zero counts, 8 bytes. It bounds only
  // the number of variations; the counts inside each are checked again by the nested loaders.
  const int32_t count = project_stream::ReadCount(aStream, kVariationRecordSize, u"feature variation");
  TOpenTypeFeatureVariationList read(FeatureSet());
  for (int32_t i = 0; i < count; ++i) read.AddVariation()->LoadFromProjectStream(aStream);
  Clear();
  for (std::unique_ptr<TOpenTypeFeatureVariation>& variation : read.ExtractAll()) Add(std::move(variation));
  RebuildIds();
}

void TOpenTypeFeatureVariationList::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const TOpenTypeFeatureVariation* variation : *this) variation->SaveToProjectStream(aStream);
}

// Saves the conditions whose axis is marked for deletion, so it has to run after the marking and
// while those conditions are still in their lists. A variation without such conditions still
// writes a count of 0, because the loader pairs records with variations by order alone.
void TOpenTypeFeatureVariationList::SaveToUndoStreamAxis(TStream& aStream) const {
  for (const TOpenTypeFeatureVariation* variation : *this) {
    const int64_t start = aStream.Position();
    WriteInteger(aStream, 0);
    int32_t count = 0;
    for (int32_t i = 0; i < variation->Conditions().Count(); ++i) {
      const TVarCondition& condition = *variation->Conditions().Items(i);
      if (!condition.Axis()->MarkedForDeletion()) continue;
      // The position is the index in the full list, with the conditions that stay counted too, so
      // that loading can restore the old order.
      WriteInteger(aStream, i);
      WriteCondition(aStream, condition);
      ++count;
    }
    // The number of matches is known only after the loop, so it overwrites the 0 written at the
    // start.
    aStream.SetPosition(start);
    WriteInteger(aStream, count);
    // Without this step the next variation would be written over the records just saved. It also
    // means that saving has to begin at the end of the stream.
    aStream.Seek(0, soEnd);
  }
}

namespace {

// One decoded record, held back until the whole stream has been checked. The axis stays the
// property of the font.
struct TUndoCondition {
  int32_t Position = 0;
  TVariationAxis* Axis = nullptr;
  double Min = 0;
  double Max = 0;
};

}  // namespace

// Reads and checks everything first and inserts afterwards, so a bad record leaves all conditions
// untouched. The list must hold the same variations in the same order as when it was saved, and
// the deleted axes must be back at their old indexes.
void TOpenTypeFeatureVariationList::LoadFromUndoStreamAxis(TStream& aStream) {
  std::vector<std::vector<TUndoCondition>> records(static_cast<size_t>(Count()));
  for (int32_t v = 0; v < Count(); ++v) {
    const int32_t count = project_stream::ReadCount(aStream, kUndoConditionRecordSize, u"undo condition");
    // Follows the length the list will have as the insertions proceed. If A and C were removed
    // from A, B, C, one condition remains and the records hold positions 0 and 2: 0 is checked
    // against 1, then 2 against 2.
    int32_t conditions = Items(v)->Conditions().Count();
    for (int32_t i = 0; i < count; ++i) {
      TUndoCondition entry;
      entry.Position = project_stream::ReadInt32(aStream);
      // A position equal to the length is allowed, since it appends.
      if (entry.Position < 0 || entry.Position > conditions)
        TOpenTypeFeatureSet::RaiseError(u"Undo stream: condition position %d of %d", {entry.Position, conditions});
      entry.Axis = &ReadAxis(aStream, *FeatureSet());
      entry.Min = project_stream::ReadFiniteDouble(aStream, u"a condition's minimum");
      entry.Max = project_stream::ReadFiniteDouble(aStream, u"a condition's maximum");
      records[static_cast<size_t>(v)].push_back(entry);
      ++conditions;
    }
  }
  // Insertion follows the saved order, lowest position first. In the example above A goes in at 0,
  // giving A, B, and only then is position 2 valid for C.
  for (int32_t v = 0; v < Count(); ++v)
    for (const TUndoCondition& entry : records[static_cast<size_t>(v)])
      Items(v)->Conditions().Insert(entry.Position,
                                    std::make_unique<TVarCondition>(FeatureSet(), entry.Axis, entry.Min, entry.Max));
}

}  // namespace glyphtide
