// The 'meta' table: the design and supported language texts (dlng, slng).
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "foundation/text.h"

namespace glyphtide {

class TGlobalMetrics;

// Data of a map longer than this are ignored.
inline constexpr uint32_t kMaxMetaDataLength = 10000;

class TTableMeta : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableMeta(const TTag& aTag = "meta");

  // Version 1 only; maps outside the table are skipped with a warning.
  // Afterwards the version is 1 and the flags 0.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;
  bool IsEmpty() const override { return fDataDlng.empty() && fDataSlng.empty(); }

  // The number of non-empty texts.
  uint32_t NumDataMaps() const { return (fDataDlng.empty() ? 0 : 1) + (fDataSlng.empty() ? 0 : 1); }
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  void GlobalMetricsExport(const TGlobalMetrics& aGlobalMetrics);

  uint32_t fVersion = 1;
  uint32_t fFlags = 0;
  TText fDataDlng;
  TText fDataSlng;
};

}  // namespace glyphtide
