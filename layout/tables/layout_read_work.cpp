/*
 * Keeps one running count per thread, which scopes save and restore, so a nested scope starts from
 * zero and the outer one resumes with its own count, without the inner ids added.
 */
#include "layout/tables/layout_read_work.h"

#include <limits>

#include "fontdata/font_exception.h"

namespace glyphtide {

namespace {

struct TReadWork {
  uint64_t Limit = std::numeric_limits<uint64_t>::max();
  uint64_t Used = 0;
  bool Exceeded = false;
};

thread_local TReadWork tWork;

}  // namespace

TLayoutReadWorkScope::TLayoutReadWorkScope(uint64_t aLimit)
    : fOuterLimit(tWork.Limit), fOuterUsed(tWork.Used), fOuterExceeded(tWork.Exceeded) {
  tWork = {aLimit, 0, false};
}

TLayoutReadWorkScope::~TLayoutReadWorkScope() { tWork = {fOuterLimit, fOuterUsed, fOuterExceeded}; }

bool TLayoutReadWorkScope::Exceeded() { return tWork.Exceeded; }

uint64_t TLayoutReadWorkScope::Limit() { return tWork.Limit; }

void ChargeLayoutReadWork(uint64_t aGlyphIds) {
  tWork.Used += aGlyphIds;
  // A total equal to the limit still passes. The flag is set before raising, so Exceeded() can
  // still be asked inside the scope after the exception is caught.
  if (tWork.Used <= tWork.Limit) return;
  tWork.Exceeded = true;
  RaiseFontExceptionFmt(u"the Coverage and ClassDef tables and context rules read so far expand to more than %d glyph ids",
                        {static_cast<int64_t>(tWork.Limit)});
}

}  // namespace glyphtide
