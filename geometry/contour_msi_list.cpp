// Shared ownership of working contours and the time limit of an operation.
#include "geometry/contour_msi_list.h"

#include <chrono>

#include "geometry/contour.h"

namespace glyphtide {

namespace {

constexpr uint64_t kDefaultTimeout = 5000;

}  // namespace

// The steady clock never runs backwards, and its epoch is arbitrary, so only differences between
// two readings mean anything.
uint64_t SteadyClockMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Members initialize in declaration order, so fClock must stay declared before fStart, which calls
// it.
TContourMSIList::TContourMSIList(uint64_t aTimeout, TMillisecondClock aClock)
    : fTimeout(aTimeout > 0 && aTimeout < kDefaultTimeout ? aTimeout : kDefaultTimeout),
      fClock(aClock ? std::move(aClock) : TMillisecondClock(SteadyClockMilliseconds)),
      fStart(fClock()) {}

TContourMSIList::~TContourMSIList() { Clear(); }

// Each entry holds its own count, so a contour may sit in several lists or twice in one.
void TContourMSIList::Add(TContourMSI* Value) {
  ++Value->RefCount;
  ContourList.push_back(Value);
}

TContourMSI* TContourMSIList::Add(const TContour& aContour) {
  auto* contour = new TContourMSI(aContour.BezierCurve());
  contour->Assign(aContour);
  Add(contour);
  return contour;
}

// A contour moving to another list must be added there first, as JoinContours does with aside: its
// count goes 1, 2, 1 and never reaches 0.
void TContourMSIList::Delete(int32_t Index) {
  TContourMSI* contour = Get(Index);
  ContourList.erase(ContourList.begin() + Index);
  if (--contour->RefCount <= 0) delete contour;
}

void TContourMSIList::Clear() {
  while (!ContourList.empty()) Delete(Count() - 1);
}

TContourMSI* TContourMSIList::Get(int32_t Index) const {
  if (Index < 0 || Index >= Count()) RaiseIndexOutOfRange(Index);
  return ContourList[static_cast<size_t>(Index)];
}

int32_t TContourMSIList::IndexOf(const TContourMSI* Value) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (ContourList[static_cast<size_t>(i)] == Value) return i;
  return -1;
}

void TContourMSIList::Append(const TContourMSIList& Source) {
  if (&Source == this) {
    // push_back may reallocate the vector being walked, so a self-append walks a copy; 3 entries
    // become 6.
    const std::vector<TContourMSI*> items = ContourList;
    for (TContourMSI* contour : items) Add(contour);
    return;
  }
  for (TContourMSI* contour : Source.ContourList) Add(contour);
}

void TContourMSIList::ListCopy(const TContourMSIList& Source) {
  // Without this check, Clear would empty the source before it is copied.
  if (&Source == this) return;
  Clear();
  Append(Source);
}

bool TContourMSIList::Contains(const TTrueTypePointMSI* Value) const {
  for (const TContourMSI* contour : ContourList)
    if (contour->IndexOf(Value) >= 0) return true;
  return false;
}

void TContourMSIList::CheckTimeout() const {
  const uint64_t now = fClock();
  // An earlier reading counts as 0 elapsed, since the unsigned difference would wrap to a huge
  // value.
  const uint64_t elapsed = now >= fStart ? now - fStart : 0;
  // With a limit of 5000, 5000 ms still passes and 5001 raises.
  if (elapsed > fTimeout) RaiseError(u"Operation failed: too many or too complex contours. [Error E8140]");
}

}  // namespace glyphtide
