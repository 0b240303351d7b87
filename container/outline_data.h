// An outline with its metrics: what a glyph layer holds for its main
// outline and for its mask. Both report their changes to the owner layer.
#pragma once

#include <memory>

#include "foundation/exceptions.h"
#include "foundation/member_structure_epoch.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

class TBaseGlyphLayer;
class TStream;

class TOutlineData : public TObjectEx {
 public:
  explicit TOutlineData(TBaseGlyphLayer& aOwner);
  ~TOutlineData() override;
  TOutlineData(const TOutlineData&) = delete;
  TOutlineData& operator=(const TOutlineData&) = delete;

  TBaseGlyphLayer& Owner() const { return *fOwner; }
  // Nil only after FreeOutline.
  TOutlineBase* Outline() const { return fOutline.get(); }
  TOutlineMetrics& Metrics() const { return fMetrics; }

  void FreeOutline();
  // Exchanges the outline objects of two data of one layer; the metrics stay.
  void SwapOutline(TOutlineData& aOther) {
    fOutline.swap(aOther.fOutline);
    MemberStructureChanged();
  }

  // The outline's universal record; another font's hinting data goes.
  void LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale);
  void SaveToUniversalStream(TStream& aStream) const;

 private:
  TBaseGlyphLayer* fOwner;  // not owned
  std::unique_ptr<TOutlineBase> fOutline;
  mutable TOutlineMetrics fMetrics;
};

}  // namespace glyphtide
