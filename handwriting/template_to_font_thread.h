// The template-to-font thread: turns filled-in template pages into the
// glyphs of an empty font container, running every stage on its own
// thread in a fixed order (pages, then the finishing stages) and reporting
// progress, cell pictures, errors and its end through events that run on
// the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/thread_ex.h"
#include "handwriting/cell_extraction.h"
#include "handwriting/generation_errors.h"
#include "handwriting/generation_run.h"
#include "handwriting/generation_settings.h"
#include "handwriting/template_page_stage.h"

namespace glyphtide {

class TFontContainer;
class TFontTemplate;

// The stages after the pages, in the order the thread runs them. Each is
// run only while the thread is neither terminated nor in error.
class IGenerationFinishing {
 public:
  virtual ~IGenerationFinishing() = default;
  virtual void RemoveUnwantedSpots() = 0;
  virtual void OptimizeOutlines(TSmoothType aFilter) = 0;
  virtual void AddMissingLetterCase() = 0;
  virtual void AddDerivedCharacters() = 0;
  // Sorting by code point, naming fields, style attributes, the signature
  // and the horizontal metrics.
  virtual void SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) = 0;
  // Optical side bearings; aProgress takes percentages 0..100.
  virtual void CalculateFontMetrics(const std::function<void(int32_t aPercent)>& aProgress) = 0;
  virtual void SetRangesAndVendor() = 0;
};

class TTemplateToFontThread : public TThreadEx, private IGenerationRun {
 public:
  using TNotifyEvent = std::function<void(TTemplateToFontThread& aSender)>;
  using TNotifyErrorEvent =
      std::function<void(TTemplateToFontThread& aSender, int32_t aErrorCode, int32_t aErrorPage, TTextView aMessage)>;
  using TNotifyProgressEvent =
      std::function<void(TTemplateToFontThread& aSender, TTextView aMessage, int32_t aCurrent, int32_t aTotal)>;
  using TNotifyWarningEvent =
      std::function<void(TTemplateToFontThread& aSender, int32_t aPage, TTextView aMessage)>;
  using TNotifyCellContentEvent = std::function<void(TTemplateToFontThread& aSender, const TBitmap32& aCell)>;
  // Milliseconds of a wrapping 32-bit clock.
  using TTickSource = std::function<uint32_t()>;
  using TCountPages = std::function<int32_t(const std::filesystem::path&)>;
  using TLoadPage = std::function<void(TBitmap32&, const std::filesystem::path&, int32_t)>;

  static constexpr int32_t kProgressInterval = 200;  // ms between progress reports
  static constexpr uint32_t kDefaultCellPause = 20;  // ms before each cell

  // Created suspended. The container, template and page bitmap (may be
  // null) stay the caller's; the page names are copied.
  TTemplateToFontThread(TFontContainer& aFontContainer, const TFontTemplate& aFontTemplate, const TBitmap32* aImage,
                        const std::vector<std::filesystem::path>& aImageNames, TTextView aFontName,
                        TFontSubfamilyStyle aFontStyle, TTextView aCopyright, const TGenerationSettings& aSettings);
  ~TTemplateToFontThread() override;

  // The stages; both are needed before the thread starts.
  void SetPageStage(ITemplatePageStage* aStage) { fPageStage = aStage; }
  void SetFinishing(IGenerationFinishing* aFinishing) { fFinishing = aFinishing; }
  // Replacements of the clock and of the page files, for tests.
  void SetTickSource(TTickSource aTicks) { fTicks = std::move(aTicks); }
  void SetPageFiles(TCountPages aCount, TLoadPage aLoad);

  TNotifyEvent OnFinished;
  TNotifyErrorEvent OnError;
  TNotifyProgressEvent OnProgress;
  TNotifyCellContentEvent OnCellContent;
  // A page the run put right (turned, or moved to its place); the run goes on.
  TNotifyWarningEvent OnWarning;

  // Black threshold 0..255 of the pages; -1 detects it on the first page
  // and keeps it for the later pages.
  int32_t Threshold() const override { return fThreshold; }
  void SetThreshold(int32_t aThreshold) override { fThreshold = aThreshold; }
  TSmoothType Filter = stNone;
  // Paces the dialog's cell display; tests and the tool set 0.
  uint32_t CellPauseMs = kDefaultCellPause;
  // Decodes the next page on a worker thread while a page is analysed;
  // events, errors and the font are the same either way.
  bool ReadPagesAhead = true;

  int32_t BlackThresholdCorners() const;
  bool ErrorOccured() const { return fErrorOccured; }
  const TGenerationSettings& Settings() const { return fSettings; }

  void ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) override;
  void ReportWarning(int32_t aPage, TTextView aMessage) override;
  void ReportProgress(TTextView aMessage, int32_t aPosition) override;
  void ShowCellContent(const TBitmap32& aCell) override;
  void ReportFinished();
  static TText ProgressCaption(TTextView aText) { return TText(aText); }

 protected:
  void Execute() override;

 private:
  // IGenerationRun
  bool Stopped() const override { return Terminated() || fErrorOccured; }
  int32_t ProgressPosition() const override { return TheCurrent; }
  int32_t CurrentPageIndex() const override { return fCurrentPageIndex; }
  const TFontTemplate& Template() const override { return TheFontTemplate; }
  void CellPause() override;

  bool ProgressDue() const;
  void ExecuteStages();
  void ProcessPages();
  void ProcessPageFiles();
  // The first non-empty name from aFrom on while aPages, counting each
  // empty name passed, stays below the template's pages; else the end.
  size_t NextPageFile(size_t aFrom, int32_t& aPages) const;
  // A failed count or load as code 7; other kinds of exception go on.
  void ReportReadError(int32_t aPage, const std::filesystem::path& aFileName, const std::exception_ptr& aError);
  void AnalysePage(const TBitmap32& aPage, int32_t aPageIndex);
  void ReportLoadError(int32_t aPage, const std::filesystem::path& aFileName, const std::exception* aException);
  void RunFinishingStages();
  void ReportUnexpected(TTextView aMessage);

  TFontContainer& fFontContainer;
  const TFontTemplate& TheFontTemplate;
  const TBitmap32* TheSourceImage;
  std::vector<std::filesystem::path> TheSourceImageNames;
  TText TheFontName;
  TFontSubfamilyStyle TheFontStyle;
  TText TheCopyright;
  TGenerationSettings fSettings;
  ITemplatePageStage* fPageStage = nullptr;
  IGenerationFinishing* fFinishing = nullptr;
  TTickSource fTicks;
  TCountPages fCountPages;
  TLoadPage fLoadPage;
  int32_t fThreshold = 0;
  bool fErrorOccured = false;
  uint32_t UpdateTime = 0;
  int32_t TheCurrent = 0;
  int32_t TheTotal = 100;
  int32_t fCurrentPageIndex = 0;
};

}  // namespace glyphtide
