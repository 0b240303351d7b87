#include "handwriting/template_to_font_thread.h"

#include <chrono>
#include <new>

#include "container/font_container.h"
#include "foundation/exception_handler.h"
#include "foundation/rounding.h"
#include "handwriting/font_template.h"
#include "handwriting/page_images.h"

namespace glyphtide {

namespace {

constexpr int32_t kMinGlyphs = 4;  // a font of this many glyphs or fewer holds no writing

uint32_t SteadyTicks() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TTemplateToFontThread::TTemplateToFontThread(TFontContainer& aFontContainer, const TFontTemplate& aFontTemplate,
                                             const TBitmap32* aImage,
                                             const std::vector<std::filesystem::path>& aImageNames,
                                             TTextView aFontName, TFontSubfamilyStyle aFontStyle,
                                             TTextView aCopyright, const TGenerationSettings& aSettings)
    : TThreadEx(u"TTemplateToFontThread", true),
      fFontContainer(aFontContainer),
      TheFontTemplate(aFontTemplate),
      TheSourceImage(aImage),
      TheSourceImageNames(aImageNames),
      TheFontName(aFontName),
      TheFontStyle(aFontStyle),
      TheCopyright(aCopyright),
      fSettings(aSettings),
      fTicks(SteadyTicks),
      fCountPages(CountPageImages),
      fLoadPage(LoadPageImage) {
  fSettings.FontGenerationScale = fSettings.ClampedScale();
}

TTemplateToFontThread::~TTemplateToFontThread() {
  // Execute uses the members: stop the thread before they go.
  Terminate();
  WaitFor();
}

void TTemplateToFontThread::SetPageFiles(TCountPages aCount, TLoadPage aLoad) {
  fCountPages = std::move(aCount);
  fLoadPage = std::move(aLoad);
}

int32_t TTemplateToFontThread::BlackThresholdCorners() const { return glyphtide::BlackThresholdCorners(fThreshold); }

void TTemplateToFontThread::ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) {
  if (Terminated()) return;
  fErrorOccured = true;
  if (!OnError) return;
  const TText message(aMessage);
  Synchronize([&] { OnError(*this, aCode, aPage, message); }, u"DoError");
}

bool TTemplateToFontThread::ProgressDue() const {
  return UpdateTime == 0 || uint32_t(fTicks() - UpdateTime) > uint32_t(kProgressInterval) || fErrorOccured;
}

void TTemplateToFontThread::ReportProgress(TTextView aMessage, int32_t aPosition) {
  if (Terminated() || !ProgressDue()) return;
  UpdateTime = fTicks();
  TheCurrent = aPosition;
  if (!OnProgress) return;
  const TText message = ProgressCaption(aMessage);
  Synchronize([&] { OnProgress(*this, message, TheCurrent, TheTotal); }, u"DoProgress");
}

void TTemplateToFontThread::ShowCellContent(const TBitmap32& aCell) {
  if (Terminated() || !OnCellContent) return;
  Synchronize([&] { OnCellContent(*this, aCell); }, u"DoCellContent");
}

void TTemplateToFontThread::ReportFinished() {
  if (Terminated() || !OnFinished) return;
  Synchronize([&] { OnFinished(*this); }, u"DoFinished");
}

void TTemplateToFontThread::CellPause() {
  if (CellPauseMs > 0) Sleep(CellPauseMs);
}

void TTemplateToFontThread::Execute() {
  try {
    ExecuteStages();
  } catch (const Exception& e) {
    ReportUnexpected(e.Message());
  } catch (const std::bad_alloc&) {
    ReportUnexpected(u"Out of memory.");
  } catch (const std::exception& e) {
    ReportUnexpected(FromUtf8(e.what()));
  } catch (...) {
    ReportUnexpected(u"An unknown error occured.");
  }
}

void TTemplateToFontThread::ReportUnexpected(TTextView aMessage) {
  TExceptionHandler::StoreException(aMessage);
  ReportError(geException, kNoErrorPage, aMessage);
}

void TTemplateToFontThread::ExecuteStages() {
  ReportProgress(ProgressCaption(u"Initializing font"), 0);
  if (!fPageStage || !fFinishing) RaiseError(u"The generation stages are not set.");
  // The bracket closes however the pages end; the change report goes out once.
  fFontContainer.BeginUpdate();
  try {
    ProcessPages();
  } catch (...) {
    fFontContainer.EndUpdate(true);
    throw;
  }
  fFontContainer.EndUpdate(true);
  if (Terminated()) return;
  ReportProgress(ProgressCaption(u"Done"), 100);
  ReportFinished();
}

void TTemplateToFontThread::ProcessPages() {
  const int32_t pages = TheFontTemplate.NumPages();
  if (TheSourceImage) {
    if (pages < 1) return ReportError(geWrongPageCount, kNoErrorPage, WrongPageCountMessage(pages, 1));
    AnalysePage(*TheSourceImage, 1);
  } else if (TheSourceImageNames.empty()) {
    return ReportError(geNoPages, kNoErrorPage, NoPagesMessage(pages));
  } else if (int32_t(TheSourceImageNames.size()) > pages) {
    return ReportError(geWrongPageCount, kNoErrorPage,
                       WrongPageCountMessage(pages, int32_t(TheSourceImageNames.size())));
  } else {
    ProcessPageFiles();
  }
  if (!Stopped()) RunFinishingStages();
}

void TTemplateToFontThread::ProcessPageFiles() {
  int32_t j = 0;
  for (const auto& name : TheSourceImageNames) {
    if (Stopped() || j >= TheFontTemplate.NumPages()) return;
    if (name.empty()) {
      ++j;  // an empty name takes a page number
      continue;
    }
    if (!ProcessPageFile(name, j)) return;
  }
}

bool TTemplateToFontThread::ProcessPageFile(const std::filesystem::path& aFileName, int32_t& j) {
  int32_t count = 0;
  try {
    count = fCountPages(aFileName);
  } catch (const Exception& e) {
    ReportLoadError(j + 1, aFileName, &e);
  } catch (const std::exception&) {
    ReportLoadError(j + 1, aFileName, nullptr);
  }
  TBitmap32 page;
  for (int32_t k = 0; k == 0 || k < count; ++k) {
    try {
      fLoadPage(page, aFileName, k);
    } catch (const Exception& e) {
      ReportLoadError(j + 1, aFileName, &e);
      return false;
    } catch (const std::exception&) {
      ReportLoadError(j + 1, aFileName, nullptr);
      return false;
    }
    ++j;
    if (!Stopped()) AnalysePage(page, j);
    page.Delete();
    if (Stopped() || j >= TheFontTemplate.NumPages()) return false;
  }
  return true;
}

void TTemplateToFontThread::ReportLoadError(int32_t aPage, const std::filesystem::path& aFileName,
                                            const std::exception* aException) {
  TText message = LoadPageMessage(aPage, FromUtf8(aFileName.string()));
  if (const auto* e = dynamic_cast<const Exception*>(aException)) message += u" " + e->Message();
  ReportError(geLoadPage, aPage, message);
}

void TTemplateToFontThread::AnalysePage(const TBitmap32& aPage, int32_t aPageIndex) {
  fCurrentPageIndex = aPageIndex;
  fPageStage->ProcessPage(*this, aPage);
}

void TTemplateToFontThread::RunFinishingStages() {
  if (fFontContainer.Count() <= kMinGlyphs) {
    const int32_t pages = TheFontTemplate.NumPages();
    return ReportError(geEmptyTemplate, kNoErrorPage, GenerationErrorMessage(geEmptyTemplate, pages, kNoErrorPage));
  }
  IGenerationFinishing& f = *fFinishing;
  ReportProgress(ProgressCaption(u"Removing unwanted spots"), 46);
  f.RemoveUnwantedSpots();
  if (Stopped()) return;
  f.OptimizeOutlines(Filter);
  if (Stopped()) return;
  f.AddMissingLetterCase();
  if (Stopped()) return;
  f.AddDerivedCharacters();
  if (Stopped()) return;
  ReportProgress(ProgressCaption(u"Set font naming fields"), 47);
  f.SetNamingAndStyle(TheFontName, TheFontStyle, TheCopyright);
  if (Stopped()) return;
  ReportProgress(ProgressCaption(u"Calculating font metrics"), 50);
  f.CalculateFontMetrics([this](int32_t aPercent) {
    ReportProgress(ProgressCaption(u"Calculating metrics"), 50 + RoundToInt(aPercent * 50 / 100.0));
  });
  if (Stopped()) return;
  f.SetRangesAndVendor();
}

}  // namespace glyphtide
