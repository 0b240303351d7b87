// The feature registry and the names of feature tags.
#pragma once

#include <span>

#include "fontdata/ot_tag.h"
#include "foundation/text.h"

namespace glyphtide {

// One row of the feature registry. ShortName is the description's words run
// together, each beginning with a capital letter, letters and digits only.
struct TOpenTypeFeatureDesc {
  bool Deprecated;
  TTextView Description;
  TTextView ShortName;
  TOpenTypeFeatureTagRec Feature;
};

// The 250 rows: the 241 tags of the OpenType feature registry in its order,
// then 9 deprecated tags from outside it.
std::span<const TOpenTypeFeatureDesc> FeatureRegistry();

// The description, with " (Deprecated)" for a deprecated row; without a row
// "Unknown_" and the four characters, control bytes written as "_".
TText FeatureTagToDisplayName(TOpenTypeFeatureTagRec aFeatureTag);
// The short name, with "_Deprecated" for a deprecated row; without a row
// "Unknown_" and the trimmed text form.
TText FeatureTagToShortName(TOpenTypeFeatureTagRec aFeatureTag);
TText FeatureTagToTrimmedString(TOpenTypeFeatureTagRec aFeatureTag);
bool IsRegisteredFeatureTag(TOpenTypeFeatureTagRec aFeatureTag);
bool IsDeprecatedFeatureTag(TOpenTypeFeatureTagRec aFeatureTag);
bool StringToFeatureTag(TTextView aText, TOpenTypeFeatureTagRec& aFeatureTag);

// The 32 features that shaping applies by default, in registry order.
std::span<const TOpenTypeFeatureTagRec> DefaultFeatures();
bool IsDefaultFeature(TOpenTypeFeatureTagRec aFeatureTag);

}  // namespace glyphtide
