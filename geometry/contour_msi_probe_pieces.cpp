// The scopes within which working contours keep their probe pieces.
#include "geometry/contour_msi_probe_pieces.h"

#include <atomic>
#include <memory>

#include "geometry/contour_msi.h"

namespace glyphtide {

namespace {

// Numbers are unique across threads, so pieces kept by a scope on one
// thread never pass for another thread's.
std::atomic<uint64_t> gLastScopeNumber{0};
thread_local uint64_t gScopeNumber = 0;
thread_local int32_t gScopeDepth = 0;

}  // namespace

TProbeScope::TProbeScope() {
  if (gScopeDepth++ == 0) gScopeNumber = ++gLastScopeNumber;
}

TProbeScope::~TProbeScope() {
  if (--gScopeDepth == 0) gScopeNumber = 0;
}

uint64_t TProbeScope::Current() { return gScopeNumber; }

void TContourMSI::DropProbePieces() {
  if (fProbePieces) fProbePieces->Drop();
}

const TFlatPieces& TContourMSI::FlatPieces() const {
  const uint64_t scope = TProbeScope::Current();
  if (scope == 0) {
    thread_local TFlatPieces scratch;
    scratch.Build(*this);
    return scratch;
  }
  if (!fProbePieces) fProbePieces = std::make_unique<TProbePieces>();
  if (fProbePieces->FlatScope != scope) {
    fProbePieces->Flat.Build(*this);
    fProbePieces->FlatScope = scope;
  }
  return fProbePieces->Flat;
}

const TOutlinePieces& TContourMSI::OutlinePieces() const {
  const uint64_t scope = TProbeScope::Current();
  if (scope == 0) {
    thread_local TOutlinePieces scratch;
    scratch.Build(*this);
    return scratch;
  }
  if (!fProbePieces) fProbePieces = std::make_unique<TProbePieces>();
  if (fProbePieces->OutlineScope != scope) {
    fProbePieces->Outline.Build(*this);
    fProbePieces->OutlineScope = scope;
  }
  return fProbePieces->Outline;
}

}  // namespace glyphtide
