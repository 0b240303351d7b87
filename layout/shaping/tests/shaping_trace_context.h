// A feature, lookup and subtable opened in a segment's trace, so that
// result operations have a subtable node to write their actions under.
#pragma once

#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/shaping/glyph_run_segment.h"

namespace glyphtide::testing {

struct TTraceContext {
  explicit TTraceContext(TOpenTypeFeatureSet* aSet, const char (&aTag)[5] = "kern")
      : fFeature(aSet, TOpenTypeFeatureTagRec(OTSignature(aTag))), fFeatureEx(aSet), fLookup(aSet), fSub(aSet, &fLookup) {
    fFeature.SetName(u"feature");
    fLookup.SetName(u"lookup");
    fSub.SetName(u"subtable");
    fFeatureEx.SourceFeature = &fFeature;
  }
  void Open(TGlyphRunSegment& aSegment) {
    aSegment.DebugData().StoreFeature(fFeatureEx);
    aSegment.DebugData().StoreLookup(&fLookup, -1);
    aSegment.StoreLookupSub(&fSub);
  }
  TOpenTypeFeature fFeature;
  TOpenTypeFeatureEx fFeatureEx;
  TAbstractFeatureSetLookup fLookup;
  TAbstractFeatureSetLookupSub fSub;
};

}  // namespace glyphtide::testing
