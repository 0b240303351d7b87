/*
 * Keeps a font's STAT axis values and its elided fallback name in step with the name table and the
 * project stream. AddToName registers the strings and records the IDs it gets back. ProcessNaming
 * works the other way and matches an incoming record against those IDs, so they must be set before
 * it can store anything. Loading parses into locals and assigns them only at the end.
 */
#include "variations/style_attributes.h"

#include "fontdata/name_table_model.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

void TStyleAttributes::Assign(const TStyleAttributes& aSource) {
  StatAxisValues.Assign(aSource.StatAxisValues);
  ElidedFallbackNames.Assign(aSource.ElidedFallbackNames);
}

void TStyleAttributes::AddToName(TNameList& aNameTable) {
  if (ElidedFallbackNames.DefaultName().empty()) ElidedFallbackNames.SetDefaultName(u"Regular");
  ElidedFallbackNameID = aNameTable.ForceNameString(ElidedFallbackNames, TValidNameIds::vniAll);
  for (const auto& value : StatAxisValues)
    value->valueNameID = static_cast<uint16_t>(aNameTable.ForceNameString(value->ValueNames, TValidNameIds::vniAll));
}

bool TStyleAttributes::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool stored = false;
  if (aNameID == ElidedFallbackNameID) {
    ElidedFallbackNames.ForceName(cDefaultNameLanguage, aNameString);
    stored = true;
  }
  // The loop does not stop at the first match, because several values may share one name ID and
  // each must receive the string.
  for (const auto& value : StatAxisValues)
    if (value->ProcessNaming(aLanguageID, aNameID, aNameString)) stored = true;
  return stored;
}

void TStyleAttributes::LoadFromProjectStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  if (version < 1 || version > kStyleAttributesStreamVersion)
    throw EReadError(SafeFormat(u"Unsupported style attributes version %d", {version}));
  // From here to the two Assign calls a throw leaves the members as they were.
  TStatAxisValues values(StatAxisValues.VariationAxes());
  values.LoadFromProjectStream(aStream, version);
  RequireStreamBytes(aStream, 4);
  TSingleNameList names;
  names.LoadFromStream(aStream, version < 2);
  StatAxisValues.Assign(values);
  ElidedFallbackNames.Assign(names);
}

void TStyleAttributes::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kStyleAttributesStreamVersion);
  StatAxisValues.SaveToProjectStream(aStream);
  ElidedFallbackNames.SaveToStream(aStream);
}

}  // namespace glyphtide
