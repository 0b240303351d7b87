// The name lists of a font by OpenType name id, and the reader of the
// legacy name block of project streams.
#pragma once

#include <cstdint>

#include "fontdata/global_metrics.h"
#include "fontdata/name_info_list.h"
#include "variations/var_instance.h"

namespace glyphtide {

// The list of an OpenType name id in the font-wide metrics or the instance;
// nil for 15 and ids outside 0..25.
TSingleNameList* NameListByID(TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance, int32_t aNameID);

class TFontNaming : public TObjectEx {
 public:
  // Every count and text length is checked against the bytes left: a
  // damaged block raises EReadError before anything large is allocated;
  // names set before the damage stay set.
  void LoadFromStream(TStream& aStream, TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance);
  void FillFromCustom(TSingleNameList& aSingleNameList, int32_t aNameID) const;
  const TNameInfoList& NameInfoList() const { return fNameInfoList; }

 private:
  TNameInfoList fNameInfoList;
};

}  // namespace glyphtide
