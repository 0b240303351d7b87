// The driver of one boolean operation: working copies of the source
// contours, their self-crossings split and crossings linked, the
// elementary contours walked, classified, selected and joined, and the
// outcome kept as a status.
#include "geometry/contour_msi_manager.h"

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_verification.h"

namespace glyphtide {

namespace {

constexpr uint64_t kDefaultTimeout = 5000;
constexpr int32_t kPairSlack = 20;

// Moves the contours of aResult with at least 3 points to aTarget.
void MoveResult(TOutlineContours& aResult, TOutlineContours& aTarget) {
  aResult.RemoveRedundantPoints(false, false, 0, 0);
  // Extract takes the contour out of aResult and the later ones move down, so i-- makes the next
  // round look at the same index again. Contours under 3 points stay behind in aResult.
  for (int32_t i = 0; i < aResult.Count(); ++i)
    if (aResult.Items(i)->Count() >= 3) aTarget.Add(aResult.Extract(i--));
}

// The number in "[Error Ennnn]", 0 without one.
int32_t ErrorCodeOf(const TText& aMessage) {
  const TText marker = u"[Error E";
  const size_t at = aMessage.rfind(marker);
  if (at == TText::npos) return 0;
  int32_t code = 0;
  for (size_t i = at + marker.size(); i < aMessage.size() && aMessage[i] >= u'0' && aMessage[i] <= u'9'; ++i) {
    // Keeps code from overflowing: at most 100000 reaches the next step, which then gives 1000009
    // at most. For "[Error E8140]" the code grows 8, 81, 814, 8140 and the bracket ends the loop.
    if (code > 100000) return 0;
    code = code * 10 + (aMessage[i] - u'0');
  }
  return code;
}

}  // namespace

// fStart is read through fClock, which works because fClock is declared, and so initialised,
// before it; keep that order in the class. A limit of 3000 is kept, 7000 becomes 5000.
TContourMSIManager::TContourMSIManager(TBezierCurve aBezierCurve, uint64_t aTimeout, TMillisecondClock aClock)
    : OutlineContours(std::make_unique<TOutlineContours>()),
      fTimeout(aTimeout > 0 && aTimeout < kDefaultTimeout ? aTimeout : kDefaultTimeout),
      fClock(aClock ? std::move(aClock) : TMillisecondClock(SteadyClockMilliseconds)),
      fStart(fClock()),
      fBezierCurve(aBezierCurve) {}

TContourMSIManager::~TContourMSIManager() = default;

void TContourMSIManager::CheckTimeout() const {
  const uint64_t now = fClock();
  // The first test keeps the unsigned difference from wrapping to a huge value when the clock
  // reads earlier than fStart. With a limit of 5000, exactly 5000 ms still pass and 5001 raise.
  if (now >= fStart && now - fStart > fTimeout)
    RaiseError(u"Operation failed: too many or too complex contours. [Error E8140]");
}

std::unique_ptr<TContourMSIList> TContourMSIManager::NewList() const {
  return std::make_unique<TContourMSIList>(fTimeout, fClock);
}

void TContourMSIManager::SetFailed(TTextView aInfo) {
  fStatus.Failed();
  fStatus.fInfo = TText(aInfo);
  fErrorCode = 0;
}

// The code is parsed from the text the status now holds, so the status has to be set first.
void TContourMSIManager::SetError(TTextView aMessage) {
  fStatus.Error(aMessage);
  fErrorCode = ErrorCodeOf(fStatus.fInfo);
}

TText TContourMSIManager::FailureText(TTextView aGlyphName) const {
  if (fStatus.IsSucceeded()) return {};
  TText text = u"Overlaps of glyph \"" + TText(aGlyphName) + u"\" were kept: ";
  return text + (fStatus.fInfo.empty() ? TText(u"the operation failed.") : fStatus.fInfo);
}

bool TContourMSIManager::OverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation) {
  fStatus.Init();
  fErrorCode = 0;
  if (aSource.Count() == 0) {
    SetFailed(u"There are no contours.");
    return false;
  }
  try {
    // Changes the caller's contours, and they stay changed when the operation fails later.
    aSource.RemoveRedundantPoints(false, false, 0, 0);
    const std::unique_ptr<TContourMSIList> prepared = NewList();
    for (int32_t i = 0; i < aSource.Count(); ++i) {
      const TContour& source = *aSource.Items(i);
      if (source.IsEmpty()) continue;
      auto* contour = new TContourMSI(source.BezierCurve());
      prepared->Add(contour);
      contour->Assign(source);
      contour->InsertImpliedOnCurvePoints();
    }
    prepared->SplitSelfIntersectingContours();
    // Runs after the split, so the pieces it made are paired too. With j starting at i + 1 each
    // pair comes up once: three contours give (0,1), (0,2), (1,2).
    for (int32_t i = 0; i < prepared->Count(); ++i)
      for (int32_t j = i + 1; j < prepared->Count(); ++j) {
        TContourMSI* A = prepared->Items(i);
        TContourMSI* B = prepared->Items(j);
        // The limit follows the sizes: contours of 12 and 8 points get 12 + 8 + 20 = 40. Giving up
        // ends the call with a failed status and error code 0, without raising.
        if (!prepared->PrepairConnectionsBetweenTwoContours(A, B, A->Count() + B->Count() + kPairSlack, false)) {
          SetFailed(u"A crossing search gave up: too many crossings.");
          return false;
        }
      }
    const std::unique_ptr<TContourMSIList> result = NewList();
    // The prepared contours are still needed after the walk: classification, selection and the
    // final check all take them as well.
    WalkElementaryContours(*prepared, *result);
    result->RemoveEqualContours();
    result->ClassifyElementaryContours(*prepared);
    result->SelectByOperation(*prepared, aOperation);
    TOutlineContours contours;
    result->AddToContours(contours);
    // A result whose outline does not bound the fill of the source is not
    // passed off as a success; the caller keeps the source.
    if (!ResultBoundsSourceFill(contours, *prepared, aOperation)) {
      SetFailed(u"The result of the operation does not match the filled area of the contours.");
      return false;
    }
    // Last step of the operation, so a result rejected above has added nothing to OutlineContours.
    MoveResult(contours, *OutlineContours);
  } catch (const Exception& error) {
    // The status is recorded before the error goes on, which lets TryOverlapAdd swallow it and
    // still leave message and code to the caller.
    SetError(error.Message());
    throw;
  }
  fStatus.Success();
  return true;
}

bool TContourMSIManager::TryOverlapAdd(TOutlineContours& aSource, TMSIOperation aOperation) {
  try {
    return OverlapAdd(aSource, aOperation);
  } catch (const Exception&) {
    return false;
  }
}

bool TContourMSIManager::CutThroughContour(TContour& aSource, const TLineDouble& aCutLine) {
  fStatus.Init();
  fErrorCode = 0;
  if (aSource.Count() <= 1) {
    SetFailed(u"The contour has too few points.");
    return false;
  }
  aSource.RemoveRedundantPoints(false, false, 0, 0);
  // Removing redundant points may have shrunk the contour, so the count is tested again.
  if (aSource.Count() <= 1) {
    SetFailed(u"The contour has too few points.");
    return false;
  }
  try {
    const std::unique_ptr<TContourMSIList> source = NewList();
    source->Add(aSource);
    const std::unique_ptr<TContourMSIList> pieces = NewList();
    // The return value is not used here: the call succeeds even where CutThroughContours would
    // report that the line cuts no contour.
    source->PerformCutThroughContours(aCutLine, *pieces);
    TOutlineContours contours;
    pieces->AddToContours(contours);
    MoveResult(contours, *OutlineContours);
  } catch (const Exception& error) {
    SetError(error.Message());
    throw;
  }
  fStatus.Success();
  return true;
}

bool TContourMSIManager::CutThroughContours(TOutlineContours& aSource, const TLineDouble& aCutLine) {
  fStatus.Init();
  fErrorCode = 0;
  if (aSource.Count() == 0) {
    SetFailed(u"There are no contours.");
    return false;
  }
  bool result = false;
  try {
    const std::unique_ptr<TContourMSIList> source = NewList();
    for (int32_t i = 0; i < aSource.Count(); ++i)
      if (!aSource.Items(i)->IsEmpty()) source->Add(*aSource.Items(i));
    const std::unique_ptr<TContourMSIList> pieces = NewList();
    result = source->PerformCutThroughContours(aCutLine, *pieces);
    TOutlineContours contours;
    pieces->AddToContours(contours);
    // Comes before result is looked at, so whatever pieces holds is handed on even when the call
    // returns false.
    MoveResult(contours, *OutlineContours);
  } catch (const Exception& error) {
    SetError(error.Message());
    throw;
  }
  if (result) {
    fStatus.Success();
  } else {
    SetFailed(u"The line cuts no contour.");
  }
  return result;
}

}  // namespace glyphtide
