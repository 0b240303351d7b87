// The deferred nodes of the layout table optimiser: a plain node holds the
// complete bytes of one small table that a subtable points at; a recursive
// node writes its table itself and points at child nodes of the same
// optimiser. Every node remembers where the offset pointing at it goes and
// what that offset is relative to, and patches it once it is placed.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"

namespace glyphtide {

class TTableOptimizer;

// An offset that does not fit its width.
GLYPHTIDE_DECLARE_EXCEPTION(TableOptimizerOffsetException, Exception);

// What a registration returns and the caller writes where the offset goes.
inline constexpr uint32_t kOffsetPlaceholder16 = 0x7337;
inline constexpr uint32_t kOffsetPlaceholder32 = 0x19730810;
uint32_t OffsetPlaceholder(TOffsetFormat aOffsetFormat);
// The placeholder written big-endian in its width.
void WriteOffsetPlaceholder(TStream& aStream, TOffsetFormat aOffsetFormat);

class TTableOptimizerBase : public TObjectEx {
 public:
  TTableOptimizerBase(TOffsetFormat aOffsetFormat, int64_t aPosition, int64_t aSubOffset)
      : fOffsetFormat(aOffsetFormat), fPosition(aPosition), fSubOffset(aSubOffset) {}

  // The class name that offset errors quote.
  virtual const char16_t* NodeClassName() const { return u"TTableOptimizerBase"; }
  virtual bool IsRecursive() const { return false; }
  // Both byte streams of the same size and bytes.
  virtual bool Matches(const TTableOptimizerBase& aEntry) const;

  // The node whose bytes this one finally lies on (itself when it shares none).
  const TTableOptimizerBase& Placed() const;
  // Writes the offset into aStreamDest (not in measuring mode); raises
  // TableOptimizerOffsetException when it does not fit its width.
  void PatchOffset(TStream& aStreamDest, const TTableOptimizer& aOptimizer) const;

  TMemoryStream fStream;
  TOffsetFormat fOffsetFormat;
  int64_t fPosition;
  int64_t fSubOffset;  // 0: the optimiser's base
  int64_t fOffset = 0;
  TTableOptimizerBase* fUse = nullptr;
  bool fRegularCandidate = true;
};

// A node's children, in order; the optimiser owns them.
using TBaseRefs = std::vector<TTableOptimizerBase*>;

class TTableOptimizerRecursive : public TTableOptimizerBase {
 public:
  using TTableOptimizerBase::TTableOptimizerBase;

  const char16_t* NodeClassName() const override { return u"TTableOptimizerRecursive"; }
  bool IsRecursive() const final { return true; }
  // Recursive nodes compare by content (SameEx), not by bytes.
  bool Matches(const TTableOptimizerBase& aEntry) const override;

  // Writes the node's table at aStream's position: its fOffset becomes that
  // position, and it is no longer a regular candidate.
  void SaveToStream(TStream& aStream);
  virtual bool SameEx(const TTableOptimizerRecursive& aEntry) const = 0;
  // Every child this node registered (to free them when the node is shared).
  virtual TBaseRefs Children() const { return {}; }

  bool fComplex = false;

 protected:
  virtual void WriteTable(TStream& aStream) = 0;
  // Writes aChild's placeholder (0 of the child's width for none) and
  // points the child's offset there, relative to this node.
  void WriteChildPlaceholder(TStream& aStream, TTableOptimizerBase* aChild, TOffsetFormat aNoneFormat) const;
};

}  // namespace glyphtide
