/*
 * Makes one font from page images and measures what its stages cost. GenerateFont finds the
 * template, loads the settings, then has RunThread fill the font and ExportFont write it, with
 * optional kerning between the two. The timed wrappers stand between the generation thread and the
 * real stages, forward each call and book its duration in one shared TStageTimes. Errors reported
 * by the thread and exceptions end up in the same TGenerateFontResult, which ResultLines turns
 * into text.
 */
#include "generate_font_run.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "foundation/date_time.h"
#include "handwriting/add_kerning.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/fixed_generation_clocks.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "handwriting/generation_errors.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"
#include "handwriting/template_to_font_thread.h"
#include "services/app_settings.h"
#include "services/export_presets.h"
#include "services/generation_settings_source.h"

namespace glyphtide {

namespace {

using TClock = std::chrono::steady_clock;

class TStageTimes {
 public:
  // Runs aStep and adds its time to the stage aName.
  template <class F>
  void Time(const std::string& aName, F&& aStep) {
    const auto start = TClock::now();
    // The time is added in a destructor, so a step that throws is booked as well.
    struct TAdd {
      TStageTimes& Times;
      const std::string& Name;
      TClock::time_point Start;
      ~TAdd() { Times.Add(Name, std::chrono::duration<double, std::milli>(TClock::now() - Start).count()); }
    } add{*this, aName, start};
    aStep();
  }
  // Pages are decoded on a worker thread beside the page stage.
  void Add(const std::string& aName, double aMs) {
    // The lock covers search and insertion together: push_back may move the entries another thread
    // is adding to.
    const std::lock_guard<std::mutex> lock(fLock);
    for (TStageTime& s : Stages)
      if (s.Name == aName) {
        // Calls under one name are summed: clean-up steps of 3 ms and 4 ms give one entry of 7 ms.
        s.Ms += aMs;
        return;
      }
    Stages.push_back({aName, aMs});
  }
  // Read without the lock, so a reader has to wait until no step is running; GenerateFont copies
  // it at its end.
  std::vector<TStageTime> Stages;

 private:
  std::mutex fLock;
};

class TTimedPageStage : public ITemplatePageStage {
 public:
  TTimedPageStage(ITemplatePageStage& aStage, TStageTimes& aTimes) : fStage(aStage), fTimes(aTimes) {}
  void ProcessPage(IGenerationRun& aRun, const TBitmap32& aPage) override {
    // Counted before the call, so a page whose processing throws is in the number too.
    ++Pages;
    fTimes.Time("pages", [&] { fStage.ProcessPage(aRun, aPage); });
  }
  int32_t Pages = 0;

 private:
  ITemplatePageStage& fStage;
  TStageTimes& fTimes;
};

// Groups the seven finishing calls under four stage names, so one reported time can cover several
// calls: "naming" holds both SetNamingAndStyle and SetRangesAndVendor.
class TTimedFinishing : public IGenerationFinishing {
 public:
  TTimedFinishing(IGenerationFinishing& aFinishing, TStageTimes& aTimes) : f(aFinishing), fTimes(aTimes) {}
  void RemoveUnwantedSpots() override {
    fTimes.Time("clean-up", [&] { f.RemoveUnwantedSpots(); });
  }
  void OptimizeOutlines(TSmoothType aFilter) override {
    fTimes.Time("clean-up", [&] { f.OptimizeOutlines(aFilter); });
  }
  void AddMissingLetterCase() override {
    fTimes.Time("derived", [&] { f.AddMissingLetterCase(); });
  }
  void AddDerivedCharacters() override {
    fTimes.Time("derived", [&] { f.AddDerivedCharacters(); });
  }
  void SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override {
    fTimes.Time("naming", [&] { f.SetNamingAndStyle(aFontName, aStyle, aCopyright); });
  }
  void CalculateFontMetrics(const std::function<void(int32_t)>& aProgress) override {
    fTimes.Time("spacing", [&] { f.CalculateFontMetrics(aProgress); });
  }
  void SetRangesAndVendor() override {
    fTimes.Time("naming", [&] { f.SetRangesAndVendor(); });
  }

 private:
  IGenerationFinishing& f;
  TStageTimes& fTimes;
};

// The list's own object: a copy through the store form would lose the
// stored OS/2 ranges of a template whose ranges are marked automatic.
const TFontTemplate* BuiltInTemplate(const TFontTemplates& aList, TTextView aName) {
  // The name has to match exactly. The pointer refers into the list, which must outlive its use;
  // null means no such name.
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (aList.Items(i)->Name() == aName) return aList.Items(i);
  return nullptr;
}

int32_t CurrentYear() {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(Now(), year, month, day, hour, minute, second, ms);
  return year;
}

TText FormatMs(double aMs) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", aMs);
  return FromUtf8(text);
}

// Replaces an earlier error but leaves warnings, stages and counts as they are.
void Fail(TGenerateFontResult& aResult, int32_t aCode, int32_t aPage, TTextView aMessage) {
  aResult.Succeeded = false;
  aResult.ErrorCode = aCode;
  aResult.ErrorPage = aPage;
  aResult.ErrorMessage = TText(aMessage);
}

// Runs the thread to its end; false with aResult's error after OnError.
bool RunThread(const TGenerateFontOptions& o, TFontContainer& aFont, const TFontTemplate& aTemplate,
               const TAppSettings& aSettings, TStageTimes& aTimes, TGenerateFontResult& aResult) {
  const TGenerationSettings snapshot = GenerationSettingsOf(aSettings);
  TContainerCellTarget target(aFont);
  TTemplatePageStage pageStage(target, o.Filter, snapshot.FontGenerationScale);
  TTimedPageStage timedPages(pageStage, aTimes);
  const TText copyright = o.Copyright ? *o.Copyright : CopyrightOfYear(aSettings.FontCopyright, CurrentYear());
  TTemplateToFontThread thread(aFont, aTemplate, nullptr, o.Pages, o.FontName, o.Style, copyright, snapshot);
  // The callback lets the finishing ask whether the thread was stopped or has failed. It refers to
  // the thread, which therefore has to be declared first.
  TGenerationFinishing finishing(aFont, aTemplate, snapshot,
                                 [&thread] { return thread.Terminated() || thread.ErrorOccured(); });
  if (o.FixedClocks) UseFixedClocks(finishing.Naming());
  TTimedFinishing timedFinishing(finishing, aTimes);
  // The thread gets the wrappers, not the stages themselves; otherwise these calls would not be
  // timed and Pages would stay 0.
  thread.SetPageStage(&timedPages);
  thread.SetFinishing(&timedFinishing);
  // Decoding can overlap the page stage, so the stage times may add up to more than TotalMs.
  thread.SetPageFiles(CountPageImages, [&aTimes](TBitmap32& aPage, const std::filesystem::path& aName, int32_t k) {
    aTimes.Time("decode", [&] { LoadPageImage(aPage, aName, k); });
  });
  thread.SetThreshold(o.Threshold);
  thread.Filter = o.Filter;
  thread.CellPauseMs = o.CellPauseMs;
  bool failed = false;
  // A local flag records the failure because aResult.Succeeded is still false here after a good
  // run too.
  thread.OnError = [&](TTemplateToFontThread&, int32_t aCode, int32_t aPage, TTextView aMessage) {
    // The last report is the one shown.
    failed = true;
    Fail(aResult, aCode, aPage, aMessage);
  };
  thread.OnWarning = [&](TTemplateToFontThread&, int32_t aPage, TTextView aMessage) {
    aResult.Warnings.push_back({aPage, TText(aMessage)});
  };
  // The handlers and wrappers above are locals the thread refers to, so this function must not
  // return before WaitFor does.
  thread.Start();
  thread.WaitFor();
  aResult.Pages = timedPages.Pages;
  return !failed;
}

void ExportFont(const TGenerateFontOptions& o, const TFontContainer& aFont, const TFontTemplate& aTemplate,
                TStageTimes& aTimes, TGenerateFontResult& aResult) {
  // The program's options: the same font as the program saves.
  TCustomTTFExportOptions options;
  // The preset comes first, so that it cannot replace the overwrite setting below.
  PresetExportOptions(options, aTemplate);
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  aTimes.Time("export", [&] { exporter.ExportToFile(o.Output); });
  // Counted on the exporter's working copy after the export, not on aFont.
  for (const TGlyphContainer* glyph : exporter.WorkingCopy())
    if (exporter.IsGlyphExported(*glyph)) ++aResult.Glyphs;
}

}  // namespace

TGenerateFontResult GenerateFont(const TGenerateFontOptions& o, const std::filesystem::path& aSettingsFolder) {
  TGenerateFontResult result;
  const auto start = TClock::now();
  TFontTemplates templates;
  templates.AddBuiltInTemplates();
  const TFontTemplate* fontTemplate = BuiltInTemplate(templates, o.TemplateName);
  // An unknown name ends the run before the settings are read; Stages stays empty and TotalMs 0.
  if (!fontTemplate) {
    Fail(result, geException, kNoErrorPage, u"No built-in template \"" + o.TemplateName + u"\".");
    return result;
  }
  TAppSettings settings({{}, aSettingsFolder, aSettingsFolder});
  // Loading comes before the two assignments, since stored values could otherwise replace the
  // options.
  settings.LoadFromFile();
  settings.FontGenerationScale = o.Scale;
  settings.IncludePredefinedMiacriticalMarks = o.IncludeAccents;

  TStageTimes times;
  TFontContainer font;
  try {
    if (o.FixedClocks) UseFixedClocks(font);
    font.Init(fontTemplate->IsSymbol, FontEmbeddingBits(settings.FontEmbeddingItemIndex));
    // On false OnError has already filled the result, and kerning and export are skipped.
    if (RunThread(o, font, *fontTemplate, settings, times, result)) {
      // As the window's Add Kerning right after a generation: its settings' defaults.
      if (o.Kerning) times.Time("kerning", [&] { AddKerning(font, TAddKerningSettings{}); });
      ExportFont(o, font, *fontTemplate, times, result);
      result.Succeeded = true;
    }
  } catch (const Exception& e) {
    Fail(result, geException, kNoErrorPage, e.Message());
  } catch (const std::exception& e) {
    Fail(result, geException, kNoErrorPage, FromUtf8(e.what()));
  }
  // Reached after a failure too, so the result then still holds the times measured so far.
  result.Stages = times.Stages;
  result.TotalMs = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
  return result;
}

std::vector<std::string> ResultLines(const TGenerateFontResult& r) {
  std::vector<std::string> lines;
  for (const TPageWarning& w : r.Warnings)
    lines.push_back("warning page=" + std::to_string(w.Page) + " message=" + ToUtf8(w.Message));
  if (!r.Succeeded) {
    lines.push_back("error code=" + std::to_string(r.ErrorCode) + " page=" + std::to_string(r.ErrorPage) +
                    " message=" + ToUtf8(r.ErrorMessage));
    return lines;
  }
  // Times have one decimal: 12.34 ms of decoding gives "stage decode ms=12.3".
  for (const TStageTime& s : r.Stages) lines.push_back("stage " + s.Name + " ms=" + ToUtf8(FormatMs(s.Ms)));
  lines.push_back("pages=" + std::to_string(r.Pages) + " glyphs=" + std::to_string(r.Glyphs) +
                  " total_ms=" + ToUtf8(FormatMs(r.TotalMs)));
  return lines;
}

}  // namespace glyphtide
