// Helpers of the generation tests: drawn template pages, a recording run
// and a recording glyph target.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "handwriting/font_template.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/generation_run.h"
#include "handwriting/generation_settings.h"
#include "handwriting/page_cells.h"
#include "testing/test_support.h"

namespace glyphtide {
class TFontContainer;
}

namespace glyphtide::testing {

// A built-in template by name, owned by the caller.
std::unique_ptr<TFontTemplate> BuiltInTemplate(TTextView aName);

// Draws the template's pages with draw_template_page.py into aFolder as
// "page-N.png"; aOptions are further arguments of the drawer. Answers the
// page files.
std::vector<std::filesystem::path> DrawTemplatePages(TFontTemplate& aTemplate, const std::filesystem::path& aFolder,
                                                     const std::string& aOptions);

struct TReportedError {
  int32_t Code = 0;
  int32_t Page = 0;
  TText Message;
};

// A run on one template that records its reports; stops after an error.
class TRecordingRun : public IGenerationRun {
 public:
  explicit TRecordingRun(const TFontTemplate& aTemplate) : fTemplate(aTemplate) {}

  bool Stopped() const override { return !Errors.empty() || StopNow; }
  void ReportError(int32_t aCode, int32_t aPage, TTextView aMessage) override {
    Errors.push_back({aCode, aPage, TText(aMessage)});
  }
  void ReportWarning(int32_t aPage, TTextView aMessage) override { Warnings.push_back({0, aPage, TText(aMessage)}); }
  void ReportProgress(TTextView aMessage, int32_t aPosition) override {
    Progress.emplace_back(TText(aMessage), aPosition);
  }
  void ShowCellContent(const TBitmap32&) override { ++CellsShown; }
  int32_t ProgressPosition() const override { return Progress.empty() ? 0 : Progress.back().second; }
  int32_t Threshold() const override { return PageThreshold; }
  void SetThreshold(int32_t aThreshold) override { PageThreshold = aThreshold; }
  int32_t CurrentPageIndex() const override { return Page; }
  const TFontTemplate& Template() const override { return fTemplate; }
  void CellPause() override {}

  int32_t PageThreshold = -1;
  int32_t Page = 1;
  bool StopNow = false;
  int32_t CellsShown = 0;
  std::vector<TReportedError> Errors;
  std::vector<TReportedError> Warnings;  // code 0
  std::vector<std::pair<TText, int32_t>> Progress;

 private:
  const TFontTemplate& fTemplate;
};

// Keeps every traced cell by code point.
class TRecordingTarget : public ICellGlyphTarget {
 public:
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override {
    Glyphs[aCodepoint] = std::move(aContours);
  }
  std::map<int32_t, std::unique_ptr<TOutlineContours>> Glyphs;
};

// As TRecordingTarget, and each glyph also enters the container (without
// an outline), so that the run counts it.
class TCountingTarget : public TRecordingTarget {
 public:
  explicit TCountingTarget(TFontContainer& aContainer) : fContainer(aContainer) {}
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override;

 private:
  TFontContainer& fContainer;
};

// The finishing stages but optical spacing, which would take long here.
class TFinishingWithoutSpacing : public IGenerationFinishing {
 public:
  explicit TFinishingWithoutSpacing(TGenerationFinishing& aFinishing) : f(aFinishing) {}
  void RemoveUnwantedSpots() override { f.RemoveUnwantedSpots(); }
  void OptimizeOutlines(TSmoothType aFilter) override { f.OptimizeOutlines(aFilter); }
  void AddMissingLetterCase() override { f.AddMissingLetterCase(); }
  void AddDerivedCharacters() override { f.AddDerivedCharacters(); }
  void SetNamingAndStyle(TTextView aName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override {
    f.SetNamingAndStyle(aName, aStyle, aCopyright);
  }
  void CalculateFontMetrics(const std::function<void(int32_t)>&) override {}
  void SetRangesAndVendor() override { f.SetRangesAndVendor(); }

 private:
  TGenerationFinishing& f;
};

}  // namespace glyphtide::testing
