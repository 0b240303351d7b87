// The encoder of one glyph's Type 2 charstring: the cubic path contours
// of a glyph layer and its advance width; runs of like operators share
// one operator byte. No hints, no subroutines.
#pragma once

#include "foundation/text.h"
#include "tables/cff/cff_index.h"
#include "tables/cff/cff_operators.h"

namespace glyphtide {

class TBaseGlyphLayer;

// Operands one operator byte may take when runs are merged.
inline constexpr int32_t kCFFMaxOperandsWritten = 48;

class TCFFCharString : public TCFFObject {
 public:
  // aLayer is not owned; aGlyphName names the glyph in messages.
  TCFFCharString(TCFFFont* aParent, TCFFFontEntry* aEntry, const TBaseGlyphLayer& aLayer, TTextView aGlyphName);

  // Appends the charstring to aOut. An operand outside -32768..32767
  // raises "Can't store this value %d" with the glyph's name.
  void SaveToStream(TCFFBytes& aOut);

  // The bracket of one operator with aCount operands (tests use it too).
  void BeginSaveOperator(TType2Operator aOperator, int32_t aCount);
  void SaveOperand(int32_t aValue);
  void EndSaveOperator();
  // Writes the operator still waiting.
  void Flush();

 private:
  bool CanMerge(TType2Operator aOperator, int32_t aCount) const;
  void StoreWidth();
  void Store(int32_t aValue);
  void MoveOrLine(int32_t aDx, int32_t aDy, bool aMove);

  const TBaseGlyphLayer& fLayer;
  TText fGlyphName;
  TCFFBytes* fOut = nullptr;
  TType2Operator fCurrentOperator = tt2NoOperator;
  int32_t fArgumentCount = 0;
  int32_t fActualArgumentCount = 0;
  int32_t fAnnouncedCount = 0;
  int32_t fSaveCount = 0;
  int32_t fNumberOfProcessedOperators = 0;
  bool fNeedToStoreWidth = true;
};

}  // namespace glyphtide
