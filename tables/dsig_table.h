// The 'DSIG' table as an empty signature header: no signature is kept.
#pragma once

#include <cstdint>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

inline constexpr size_t kDsigHeaderSize = 8;

class TTableDSIG : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableDSIG(const TTag& aTag = "DSIG");

  // The header only. Signatures are not kept (a rewritten font invalidates
  // them anyway): a table read with signatures holds 0, with a warning, so
  // that what is written stays a valid table.
  void LoadFromStream(TStream& aStream) override;
  void SaveToStream(TStream& aStream) const override;

  uint32_t FTableVersionNumber = 1;
  uint16_t FNumSigs = 0;
  uint16_t FFlag = 0;
};

}  // namespace glyphtide
