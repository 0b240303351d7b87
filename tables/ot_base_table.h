// Tables kept as their bytes for the layout reader and writer: the base
// TTableOTBase and GSUB, GPOS and GDEF.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"

namespace glyphtide {

class TTableOTBase : public TFontTable {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  explicit TTableOTBase(const TTag& aTag);

  // All of aStream from its first byte.
  void LoadFromStream(TStream& aStream) override;
  // All of the bytes, at aStream's position.
  void SaveToStream(TStream& aStream) const override;
  bool IsEmpty() const override { return fData->Size() == 0; }
  // Loads the next aLength bytes of aStream; fewer bytes left raise.
  virtual void CopyFrom(TStream& aStream, int64_t aLength);

  TMemoryStream& Data() const { return *fData; }

 private:
  std::unique_ptr<TMemoryStream> fData = std::make_unique<TMemoryStream>();
};

class TTableGSUB : public TTableOTBase {
 public:
  explicit TTableGSUB(const TTag& aTag = "GSUB");
  int32_t fMaxContext = 0;
};

class TTableGPOS : public TTableOTBase {
 public:
  explicit TTableGPOS(const TTag& aTag = "GPOS");
  int32_t fMaxContext = 0;
};

class TTableGDEF : public TTableOTBase {
 public:
  explicit TTableGDEF(const TTag& aTag = "GDEF");
};

}  // namespace glyphtide
