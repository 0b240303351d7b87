// The feature set's entry points into the layout table writers.
#include "layout/model/feature_set.h"
#include "layout/tables/feature_set_writer.h"
#include "layout/tables/gdef_writer.h"

namespace glyphtide {

void TOpenTypeFeatureSet::SaveToFontStream(TOpenTypeFeatureFontStream& aStream) {
  TOpenTypeFeatureSetWriter writer(this);
  writer.SaveToStream(aStream);
}

void TOpenTypeFeatureSet::SaveToFontGDEFStream(TOpenTypeFeatureFontStream& aStream) {
  TGDEFOpenTypeFeatureSetWriter writer(this);
  writer.SaveToStream(aStream);
}

}  // namespace glyphtide
