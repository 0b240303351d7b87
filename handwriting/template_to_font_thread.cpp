/*
 * Runs the whole generation on a worker thread: Execute guards ExecuteStages, which brackets the
 * page work in one container update; each page goes to the page stage, and the finishing stages
 * follow. The page stage calls back through IGenerationRun for the template, the threshold,
 * reports and the stop state. Expected errors are recorded by ReportError rather than thrown; from
 * then on Stopped() is true and the steps return early. Events go through Synchronize, and both
 * stages must be set before the thread starts.
 */
#include "handwriting/template_to_font_thread.h"

#include <chrono>
#include <new>

#include "container/font_container.h"
#include "foundation/exception_handler.h"
#include "foundation/rounding.h"
#include "handwriting/font_template.h"
#include "handwriting/page_images.h"
#include "handwriting/page_read_ahead.h"

namespace glyphtide {

namespace {

constexpr int32_t kMinGlyphs = 4;  // a font of this many glyphs or fewer holds no writing

// The 32-bit count wraps after about 49.7 days; differences taken unsigned stay right across the
// wrap.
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
  // Execute ends only at its next look at the stop state, so this can last as long as the step
  // under way.
  WaitFor();
}

void TTemplateToFontThread::SetPageFiles(TCountPages aCount, TLoadPage aLoad) {
  fCountPages = std::move(aCount);
  fLoadPage = std::move(aLoad);
}

int32_t TTemplateToFontThread::BlackThresholdCorners() const { return glyphtide::BlackThresholdCorners(fThreshold); }

void TTemplateToFontThread::ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) {
  if (Terminated()) return;
  // Set even when no handler is attached, so the run stops either way; after termination neither
  // the flag nor the event follows.
  fErrorOccured = true;
  if (!OnError) return;
  const TText message(aMessage);
  // The lambda holds locals by reference and so relies on Synchronize returning only once it has
  // run.
  Synchronize([&] { OnError(*this, aCode, aPage, message); }, u"DoError");
}

void TTemplateToFontThread::ReportWarning(int32_t aPage, TTextView aMessage) {
  if (Terminated() || !OnWarning) return;
  const TText message(aMessage);
  Synchronize([&] { OnWarning(*this, aPage, message); }, u"DoWarning");
}

bool TTemplateToFontThread::ProgressDue() const {
  // Zero stands for no report yet. With UpdateTime at 0xFFFFFFF0 and the clock at 0xC8 the
  // unsigned difference is 216, more than 200, so a report is due although the clock wrapped.
  // After an error no report is held back.
  return UpdateTime == 0 || uint32_t(fTicks() - UpdateTime) > uint32_t(kProgressInterval) || fErrorOccured;
}

void TTemplateToFontThread::ReportProgress(TTextView aMessage, int32_t aPosition) {
  if (Terminated() || !ProgressDue()) return;
  UpdateTime = fTicks();
  // Positions held back by the interval are not stored, so ProgressPosition() gives the last one
  // let through.
  TheCurrent = aPosition;
  if (!OnProgress) return;
  const TText message = ProgressCaption(aMessage);
  Synchronize([&] { OnProgress(*this, message, TheCurrent, TheTotal); }, u"DoProgress");
}

void TTemplateToFontThread::ShowCellContent(const TBitmap32& aCell) {
  if (Terminated() || !OnCellContent) return;
  // The cell is passed without a copy; a handler that needs it later must take its own.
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
    // Exception and bad_alloc also derive from std::exception, so this handler must stay below
    // theirs.
    ReportUnexpected(FromUtf8(e.what()));
  } catch (...) {
    ReportUnexpected(u"An unknown error occured.");
  }
}

void TTemplateToFontThread::ReportUnexpected(TTextView aMessage) {
  // Stored first, because ReportError says nothing once the thread is terminated.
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
  // An error does not stop the finish: OnFinished comes after a reported error too, and
  // ErrorOccured() tells the two ends apart. An exception skips it.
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
    // One file may hold several pages; frames beyond the template's last page are left unread.
    ProcessPageFiles();
  }
  if (!Stopped()) RunFinishingStages();
}

size_t TTemplateToFontThread::NextPageFile(size_t aFrom, int32_t& aPages) const {
  // With single-page files, the names a, empty, c in a three-page template make a page 1 and c
  // page 3.
  for (size_t i = aFrom; i < TheSourceImageNames.size(); ++i) {
    if (aPages >= TheFontTemplate.NumPages()) break;
    if (!TheSourceImageNames[i].empty()) return i;
    ++aPages;  // an empty name takes a page number
  }
  return TheSourceImageNames.size();
}

void TTemplateToFontThread::ProcessPageFiles() {
  const auto& names = TheSourceImageNames;
  int32_t j = 0;  // pages numbered so far
  size_t file = NextPageFile(0, j);
  if (Stopped() || file == names.size()) return;
  TPageReadAhead reader(fCountPages, fLoadPage, ReadPagesAhead);
  reader.Ask(names[file], 0);
  int32_t frame = 0, count = 0;
  for (;;) {
    TPageRead read = reader.Take();
    if (frame == 0) {
      count = read.Count;
      // No return here: the error makes Stopped() true, so the analysis below is skipped and the
      // loop left.
      if (read.CountError) ReportReadError(j + 1, names[file], read.CountError);
    }
    if (read.LoadError) return ReportReadError(j + 1, names[file], read.LoadError);
    ++j;
    // The page after this one, read while this one is analysed.
    int32_t nextPages = j;
    size_t nextFile = file;
    int32_t nextFrame = frame + 1;
    if (nextFrame >= count) {
      nextFrame = 0;
      nextFile = NextPageFile(file + 1, nextPages);
    }
    const bool more = j < TheFontTemplate.NumPages() && nextFile < names.size();
    // Asked for before the analysis so that reading can overlap it. The loop goes round only when
    // this was done, so each Take() has its Ask().
    if (more && !Stopped()) reader.Ask(names[nextFile], nextFrame);
    if (!Stopped()) AnalysePage(read.Page, j);
    read.Page.Delete();
    if (Stopped() || !more) return;
    file = nextFile;
    frame = nextFrame;
    j = nextPages;
  }
}

void TTemplateToFontThread::ReportReadError(int32_t aPage, const std::filesystem::path& aFileName,
                                            const std::exception_ptr& aError) {
  try {
    // Rethrown only to sort it by type: Exception adds its own text to the message, other
    // std::exception kinds give the plain one.
    std::rethrow_exception(aError);
  } catch (const Exception& e) {
    ReportLoadError(aPage, aFileName, &e);
  } catch (const std::exception&) {
    ReportLoadError(aPage, aFileName, nullptr);
  }
}

void TTemplateToFontThread::ReportLoadError(int32_t aPage, const std::filesystem::path& aFileName,
                                            const std::exception* aException) {
  TText message = LoadPageMessage(aPage, FromUtf8(aFileName.string()));
  if (const auto* e = dynamic_cast<const Exception*>(aException)) message += u" " + e->Message();
  ReportError(geLoadPage, aPage, message);
}

void TTemplateToFontThread::AnalysePage(const TBitmap32& aPage, int32_t aPageIndex) {
  // Set first: the stage reads it through CurrentPageIndex().
  fCurrentPageIndex = aPageIndex;
  fPageStage->ProcessPage(*this, aPage);
}

void TTemplateToFontThread::RunFinishingStages() {
  // Four glyphs still end the run here; five go on.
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
    // Maps 0..100 onto the bar's upper half: 30 becomes 50 + 15 = 65.
    ReportProgress(ProgressCaption(u"Calculating metrics"), 50 + RoundToInt(aPercent * 50 / 100.0));
  });
  if (Stopped()) return;
  f.SetRangesAndVendor();
}

}  // namespace glyphtide
