// The font step's metrics and kerning commands on a generated font of real
// outlines: what each engine is given, where the results go, and that a
// cancelled, failed or refused command leaves the font as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "fontio/font_export_thread.h"
#include "outline/outline_base.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/language_system.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/lookup_reference_list.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature.h"
#include "layout/model/script.h"
#include "metrics_window_fixture.h"
#include "services/web_links.h"
#include "services/widgets/help_hook.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

using testing::MetricsWindowTest;
using testing::Show;
using TJobEnd = MetricsWindowTest::TJobEnd;

// Both commands must give exactly this text when the font is a symbol font.
constexpr char kUnicodeOnly[] = "This feature works with Unicode fonts only.";

// The lookups named aName, and the lookups of feature 'kern' of a
// script's default language system (none without the script).
std::vector<TAbstractFeatureSetLookup*> LookupsNamed(TOpenTypeFeatureSet& aSet, TTextView aName) {
  std::vector<TAbstractFeatureSetLookup*> found;
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups())
    if (lookup->Name() == aName) found.push_back(lookup);
  return found;
}

// The two kinds of nothing stay apart: nullopt means the script or its default language system is
// absent, an empty vector means it is there but its 'kern' applies no lookup. The array parameter
// takes a four-letter tag with its closing zero, so a literal of another length does not compile.
std::optional<std::vector<TAbstractFeatureSetLookup*>> KernLookupsOf(TOpenTypeFeatureSet& aSet, const char (&aScript)[5]) {
  TOpenTypeFeatureScript* script = aSet.Scripts().FindByTag(TOpenTypeScriptTag(OTSignature(aScript)));
  if (script == nullptr || script->DefaultLanguage() == nullptr) return std::nullopt;
  TOpenTypeFeature* kern = script->DefaultLanguage()->Features().FindByTag(TOpenTypeFeatureTagRec(OTSignature("kern")));
  std::vector<TAbstractFeatureSetLookup*> lookups;
  if (kern != nullptr)
    for (TAbstractFeatureSetLookup* lookup : kern->Lookups()) lookups.push_back(lookup);
  return lookups;
}


// The stored values (22, 0) and the dialog's answers (30, 1) differ on purpose. The dialog must
// open with the first pair and the job must run with the second, so a job that read the settings
// too early would show up as 22.
TEST_F(MetricsWindowTest, AdjustMetricsRunsTheStoredFactorAndSetsEveryMappedBearing) {
  Generate();
  Window().Settings().AutoMetricsOpticalFactor = 22;
  Window().Settings().AutoMetricsOpticalFigures = 0;
  Window().Settings().AutoMetricsOpticalPreview = u"Tower";
  // A linked-metrics expression the new bearings replace.
  Font().Glyph(Font().GlyphIndexByCodepoint('o'))->DefaultMetrics()->SetExpressionLSB(u"n");
  // The counter listens only around the click, so reports from generation do not count. The test
  // holds its own shared pointer and can still read the count after the listener is removed.
  auto counter = std::make_shared<testing::TChangeReportCounter>();
  Font().Events().AddListener(counter);
  DialogFactor = 30;
  DialogFigures = 1;
  Window().btnFontAdjustMetrics->click();
  Font().Events().RemoveListener(counter.get());

  EXPECT_EQ(DialogShown, 1);
  EXPECT_EQ(ShownFactor, 22);
  EXPECT_EQ(ShownFigures, 0);
  EXPECT_EQ(ShownText, "Tower");
  EXPECT_EQ(ShownInfo, "Preview based on glyph spacing factor 22");
  // OK stored the dialog's values before the job read them.
  EXPECT_EQ(Window().Settings().AutoMetricsOpticalFactor, 30);
  EXPECT_EQ(Window().Settings().AutoMetricsOpticalFigures, 1);
  ASSERT_EQ(Jobs.size(), 1u);
  EXPECT_EQ(Jobs[0].Title, "Adjusting Metrics");
  // The factor reaches the engine in two forms, as a hundredth (30 gives 0.3) and unchanged as the
  // fault factor.
  EXPECT_DOUBLE_EQ(Jobs[0].UpemPerc, 0.3);
  EXPECT_DOUBLE_EQ(Jobs[0].FaultFactor1, 30);
  EXPECT_EQ(Jobs[0].Figures, 1);
  // A finished run also passes its choices on to Add Kerning: the factor becomes the spacing
  // factor, and figures set to 1 turns the exclusion of digits off.
  EXPECT_EQ(Window().fKernAutoKernSettings.SpacingFactor, 30);
  EXPECT_FALSE(Window().fKernAutoKernSettings.ExcludeDigits);
  // Every result stands on its glyph's default master, expressions cleared.
  ASSERT_GE(JobResults.size(), 15u);
  // The fixture copied these results from the job's thread as it ended, so they are what the
  // engine computed and not values read back from the font.
  for (const TCharMetrics& result : JobResults) {
    SCOPED_TRACE(result.CodePoint);
    ASSERT_GE(Font().GlyphIndexByCodepoint(result.CodePoint), 0);
    EXPECT_EQ(Bearings(result.CodePoint), std::make_pair(result.lsb, result.rsb));
  }
  EXPECT_TRUE(Font().Glyph(Font().GlyphIndexByCodepoint('o'))->DefaultMetrics()->ExpressionLSB().empty());
  // All bearings change inside a single update. One report per glyph would give at least 15 here.
  EXPECT_EQ(counter->Reports, 1);
  EXPECT_TRUE(Window().FontPreview.Active);
}

// Calls the applying step directly with a hand-made list, because a job on this font would not
// produce a code point the font lacks.
TEST_F(MetricsWindowTest, ResultsOfUnmappedCodePointsAreSkipped) {
  Generate();
  const auto before = AllBearings();
  TCharMetricsObjectList results;
  results.SetLSB(0x4E2D, 7);  // not in the font
  results.SetRSB(0x4E2D, 9);
  results.SetLSB('H', 11);
  results.SetRSB('H', 13);
  Window().ApplyMetricsResults(results);
  EXPECT_EQ(Bearings('H'), std::make_pair(11, 13));
  std::vector<std::pair<int32_t, int32_t>> expected = before;
  // AllBearings follows the order of fMap, so the index of 'H' in the map is also its index in the
  // expected list. All other entries must stay as they were before.
  for (size_t i = 0; i < fMap.size(); ++i)
    if (fMap[i].first == 'H') expected[i] = {11, 13};
  EXPECT_EQ(AllBearings(), expected);
}

// One way for the command to end without results. The field jobs is the number of jobs started,
// and it also serves as the number of change reports expected.
struct TUnchangedCase {
  const char* name;
  int dialogAnswer;
  TJobEnd jobEnd;
  size_t jobs;
};

// The cases stop the command at successive points: before any job starts, while the progress
// dialog is up, and with a job that returns as aborted or failed.
TEST_F(MetricsWindowTest, CancelOrFailureAnywhereLeavesBearingsAndKerningSettings) {
  const TUnchangedCase cases[] = {
      {"dialog cancelled", mrCancel, TJobEnd::jeRun, 0},
      {"cancelled in the progress dialog", mrOk, TJobEnd::jeCancelInDialog, 1},
      {"job cancelled", mrOk, TJobEnd::jeCancelled, 1},
      {"job failed", mrOk, TJobEnd::jeFailed, 1},
  };
  Generate();
  for (const TUnchangedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Jobs.clear();
    Window().Settings().AutoMetricsOpticalFactor = 21;
    Window().Settings().AutoMetricsOpticalFigures = 0;
    // Default settings hold a spacing factor of 25 with digits excluded. The checks below look for
    // just these values, so a run that passed on the dialog's 40 and 1 would be noticed.
    Window().fKernAutoKernSettings = TKernAutoKernSettings{};
    const auto before = AllBearings();
    auto counter = std::make_shared<testing::TChangeReportCounter>();
    Font().Events().AddListener(counter);
    DialogAnswer = c.dialogAnswer;
    DialogFactor = 40;
    DialogFigures = 1;
    JobEnd = c.jobEnd;
    Window().btnFontAdjustMetrics->click();
    Font().Events().RemoveListener(counter.get());
    EXPECT_EQ(Jobs.size(), c.jobs);
    EXPECT_EQ(AllBearings(), before);
    EXPECT_EQ(Window().fKernAutoKernSettings.SpacingFactor, 25);
    EXPECT_TRUE(Window().fKernAutoKernSettings.ExcludeDigits);
    // Cancel in the dialog stores nothing; OK stored the values it showed.
    EXPECT_EQ(Window().Settings().AutoMetricsOpticalFactor, c.dialogAnswer == mrOk ? 40 : 21);
    // A job that was started gives one report even when it ends without results. A cancelled
    // dialog gives none.
    EXPECT_EQ(counter->Reports, c.jobs);
  }
}

// Raw stored values, then what the dialog must show for them and the share the engine must
// receive.
struct TStoredCase {
  int32_t factor, figures;
  const char16_t* text;
  int32_t shownFactor, shownFigures;
  const char* shownText;
  double upemPerc;
};

// The factor is held to 0..50, the figures to 0..1 and the text to 20 UTF-16 units. The share has
// a lower limit of its own: -5 is shown as 0 and gives a fault factor of 0, yet the share is 0.05.
// At the other end 99 becomes 50 and 0.5. In the last case the emoji takes units 20 and 21, so a
// cut at 20 would split it; the whole character is dropped and 19 letters remain.
TEST_F(MetricsWindowTest, StoredValuesOutsideTheControlsAreClampedWhereRead) {
  const TStoredCase cases[] = {
      {-5, -1, u"abc", 0, 0, "abc", 0.05},
      {99, 7, u"abcdefghijklmnopqrstuvwxyz", 50, 1, "abcdefghijklmnopqrst", 0.5},
      {30, 1, u"", 30, 1, "", 0.3},
      // Nineteen letters and a character outside the basic plane.
      {25, 0, u"abcdefghijklmnopqrs\U0001F600x", 25, 0, "abcdefghijklmnopqrs", 0.25},
  };
  Generate();
  // The fixture records the engine's settings before it answers, so a cancelled job is enough here
  // and no spacing has to be computed.
  JobEnd = TJobEnd::jeCancelled;
  for (const TStoredCase& c : cases) {
    SCOPED_TRACE(c.factor);
    Jobs.clear();
    Window().Settings().AutoMetricsOpticalFactor = c.factor;
    Window().Settings().AutoMetricsOpticalFigures = c.figures;
    Window().Settings().AutoMetricsOpticalPreview = c.text;
    // With no answers set, OK stores what the controls show, which is already clamped. That is why
    // the raw values are written again before the second run below.
    DialogFactor.reset();
    DialogFigures.reset();
    Window().btnFontAdjustMetrics->click();
    EXPECT_EQ(ShownFactor, c.shownFactor);
    EXPECT_EQ(ShownFigures, c.shownFigures);
    EXPECT_EQ(ShownText.toStdString(), c.shownText);
    // The job reads the stored values the same way.
    Window().Settings().AutoMetricsOpticalFactor = c.factor;
    Window().Settings().AutoMetricsOpticalFigures = c.figures;
    // Called directly, not through the button. The click above made Jobs[0], so this run is
    // Jobs[1], and it starts from the raw stored values.
    Window().AdjustMetrics();
    ASSERT_EQ(Jobs.size(), 2u);
    EXPECT_DOUBLE_EQ(Jobs[1].UpemPerc, c.upemPerc);
    EXPECT_DOUBLE_EQ(Jobs[1].FaultFactor1, c.shownFactor);
    EXPECT_EQ(Jobs[1].Figures, c.shownFigures);
  }
}

// Both commands must refuse with one error message each. For Adjust Metrics the refusal comes even
// before the dialog, and for Add Kerning the feature set must stay empty.
TEST_F(MetricsWindowTest, ASymbolFontIsRefusedBeforeAnythingRuns) {
  Generate();
  const auto before = AllBearings();
  Font().SetIsSymbol(true);
  // Generation may have asked something already, so the checks count from here.
  const size_t asked = Prompts().Asked.size();
  Window().btnFontAdjustMetrics->click();
  EXPECT_EQ(DialogShown, 0);
  EXPECT_TRUE(Jobs.empty());
  ASSERT_EQ(Prompts().Asked.size(), asked + 1);
  EXPECT_EQ(Show(Prompts().Asked.back().Message), kUnicodeOnly);
  EXPECT_EQ(Prompts().Asked.back().Type, mtError);
  Window().btnFontAutoKern->click();
  EXPECT_TRUE(Jobs.empty());
  EXPECT_TRUE(Font().FeatureSet().IsEmpty());
  ASSERT_EQ(Prompts().Asked.size(), asked + 2);
  EXPECT_EQ(Show(Prompts().Asked.back().Message), kUnicodeOnly);
  EXPECT_EQ(Prompts().Asked.back().Type, mtError);
  Font().SetIsSymbol(false);
  EXPECT_EQ(AllBearings(), before);
}

// The layout data is built by hand, with a script that has no features beside one whose 'kern' has
// a lookup. Removal must therefore empty the whole set and not just what Add Kerning would have
// made.
TEST_F(MetricsWindowTest, RemoveKerningEmptiesTheLayoutDataAndDisablesItself) {
  Generate();
  EXPECT_FALSE(Window().btnFontRemoveKern->isEnabled());
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  TAbstractFeatureSetLookup* lookup = set.AddLookup(TLookupTypeKind(2));
  lookup->AddSubTable();
  set.AddScript(TOpenTypeScriptTag(OTSignature("DFLT")));
  set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")), lookup,
                         false);
  // The set was changed without going through a command, so the window has to be told to bring its
  // buttons up to date.
  Window().UpdateGUI();
  ASSERT_TRUE(Window().btnFontRemoveKern->isEnabled());
  Window().btnFontRemoveKern->click();
  EXPECT_EQ(set.Lookups().Count(), 0);
  EXPECT_EQ(set.Features().Count(), 0);
  EXPECT_EQ(set.Scripts().Count(), 0);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_FALSE(Window().btnFontRemoveKern->isEnabled());
  EXPECT_TRUE(Window().FontPreview.Active);
}

// The stored factor of 30 must not reach the kerning job, because Adjust Metrics has not run with
// it. The job still gets 25, as 0.25 and 25.
TEST_F(MetricsWindowTest, AddKerningRightAfterGenerationUsesTheGenerationsSettings) {
  Generate();
  Window().Settings().AutoMetricsOpticalFactor = 30;
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  // The second round repeats the command on a font that already has kerning. The counts stay at
  // one lookup and one subtable, so the old lookup is replaced and not added to.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Jobs.clear();
    Window().btnFontAutoKern->click();
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].Title, "Generating Kerning");
    EXPECT_DOUBLE_EQ(Jobs[0].UpemPerc, 0.25);
    EXPECT_DOUBLE_EQ(Jobs[0].FaultFactor1, 25);
    EXPECT_EQ(Jobs[0].Figures, 0);
    EXPECT_TRUE(Jobs[0].ExcludeLowerUpper);
    EXPECT_FALSE(Jobs[0].ExcludeLowerLower);
    EXPECT_TRUE(Jobs[0].UseBaseGlyphMetrics);
    EXPECT_EQ(Jobs[0].TrimValue, 20);
    // Exactly one "latn_kern" with one subtable, and it is what 'kern' of 'latn' applies.
    const std::vector<TAbstractFeatureSetLookup*> named = LookupsNamed(set, u"latn_kern");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(set.Lookups().Count(), 1);
    // The lookup's class depends on the registration done in the fixture's SetUp, so the type is
    // checked before pairs are counted.
    auto* lookup = dynamic_cast<TGPOSPairLookup*>(named[0]);
    ASSERT_NE(lookup, nullptr);
    ASSERT_EQ(lookup->SubTables().Count(), 1);
    EXPECT_EQ(Show(lookup->SubTables().Items(0)->Name()), "Subtable 1");
    EXPECT_GT(lookup->SubTable(0)->GetItemCount(), 0);  // DejaVu's capitals kern
    EXPECT_EQ(KernLookupsOf(set, "latn"), (std::vector<TAbstractFeatureSetLookup*>{lookup}));
    EXPECT_TRUE(Window().btnFontRemoveKern->isEnabled());
    // When the preview is not active, the last recorded export failure becomes the failure
    // message.
    EXPECT_TRUE(Window().FontPreview.Active) << (ExportFailures.empty() ? "" : ExportFailures.back().toStdString());
  }
}

// Covers two things at once: the kerning job takes over the factor 30 from the finished Adjust
// Metrics, and a 'DFLT' script already in the font gets the same lookup as 'latn'.
TEST_F(MetricsWindowTest, AddKerningAfterAdjustMetricsUsesItsFactorAndAnExistingDefaultScript) {
  Generate();
  Font().FeatureSet().AddScript(TOpenTypeScriptTag(OTSignature("DFLT")));
  DialogFactor = 30;
  DialogFigures = 1;
  Window().btnFontAdjustMetrics->click();
  ASSERT_EQ(Jobs.size(), 1u);
  Window().btnFontAutoKern->click();
  ASSERT_EQ(Jobs.size(), 2u);
  EXPECT_DOUBLE_EQ(Jobs[1].UpemPerc, 0.3);
  EXPECT_DOUBLE_EQ(Jobs[1].FaultFactor1, 30);
  EXPECT_EQ(Jobs[1].Figures, 0);  // digits are never kerned
  const std::vector<TAbstractFeatureSetLookup*> named = LookupsNamed(Font().FeatureSet(), u"latn_kern");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(KernLookupsOf(Font().FeatureSet(), "latn"), named);
  // If 'DFLT' had no default language system the helper would return nullopt, which is unequal to
  // any vector, so this check also proves that one was made.
  EXPECT_EQ(KernLookupsOf(Font().FeatureSet(), "DFLT"), named);
}

// The first kerning runs to its end and sets the state to keep. Each later attempt must leave the
// same lookup object, compared by pointer, and the same numbers of pairs, glyph classes and
// features, so nothing half-built stays behind.
TEST_F(MetricsWindowTest, ACancelledOrFailedKerningKeepsThePreviousLookup) {
  Generate();
  Window().btnFontAutoKern->click();
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  const std::vector<TAbstractFeatureSetLookup*> before = LookupsNamed(set, u"latn_kern");
  ASSERT_EQ(before.size(), 1u);
  // Counted now because the pointer alone would not show that the lookup's contents had been
  // changed in place.
  const int32_t pairs = static_cast<TGPOSPairLookup*>(before[0])->SubTable(0)->GetItemCount();
  const int32_t classes = set.GlyphClasses().Count();
  const int32_t features = set.Features().Count();
  for (const TJobEnd end : {TJobEnd::jeCancelInDialog, TJobEnd::jeCancelled, TJobEnd::jeFailed}) {
    SCOPED_TRACE(int(end));
    JobEnd = end;
    Window().btnFontAutoKern->click();
    EXPECT_EQ(LookupsNamed(set, u"latn_kern"), before);
    EXPECT_EQ(set.Lookups().Count(), 1);
    EXPECT_EQ(static_cast<TGPOSPairLookup*>(before[0])->SubTable(0)->GetItemCount(), pairs);
    EXPECT_EQ(set.GlyphClasses().Count(), classes);
    EXPECT_EQ(set.Features().Count(), features);
    EXPECT_EQ(KernLookupsOf(set, "latn"), before);
  }
}

// Removal must also drop the glyph classes that Add Kerning made. Adding again then starts from an
// empty set and has to create script, feature and lookup anew.
TEST_F(MetricsWindowTest, RemoveKerningAfterAddKerningAndAddingAgain) {
  Generate();
  Window().btnFontAutoKern->click();
  ASSERT_TRUE(Window().btnFontRemoveKern->isEnabled());
  Window().btnFontRemoveKern->click();
  TOpenTypeFeatureSet& set = Font().FeatureSet();
  EXPECT_EQ(set.Lookups().Count(), 0);
  EXPECT_EQ(set.Features().Count(), 0);
  EXPECT_EQ(set.Scripts().Count(), 0);
  EXPECT_EQ(set.GlyphClasses().Count(), 0);
  EXPECT_FALSE(Window().btnFontRemoveKern->isEnabled());
  Window().btnFontAutoKern->click();
  const std::vector<TAbstractFeatureSetLookup*> named = LookupsNamed(set, u"latn_kern");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(KernLookupsOf(set, "latn"), named);
  EXPECT_TRUE(Window().btnFontRemoveKern->isEnabled());
}

// The advances hb-shape gives the text in the font file.
std::vector<int32_t> HarfBuzzAdvances(const std::filesystem::path& aFont, const std::string& aText) {
  std::vector<int32_t> advances;
  // Path and text stand in single quotes for the shell, so neither may contain one. Error output
  // is joined to the normal output so that it appears in the failure message.
  const std::string command = "hb-shape --no-glyph-names --no-clusters '" + aFont.string() + "' '" + aText + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return advances;
  std::string output;
  char buffer[1024];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The exit status is known only once the pipe is closed. A failing run is reported here and
  // gives an empty list, which the callers' comparisons then reject.
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << "hb-shape failed: " << output;
    return advances;
  }
  // hb-shape writes each glyph as index+advance, so the number after every plus sign is an
  // advance. From [55+1100|82+1253] this reads 1100 and 1253; atoi stops at the bar or bracket.
  for (size_t at = output.find('+'); at != std::string::npos; at = output.find('+', at + 1))
    advances.push_back(std::atoi(output.c_str() + at + 1));
  return advances;
}

// Replaces an existing file. The stream is a temporary and closes with the statement, so another
// program can read the complete file right after the call.
void WriteFile(const std::filesystem::path& aFile, const std::vector<uint8_t>& aBytes) {
  std::ofstream(aFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
}

// Compares three views of the same kerning: HarfBuzz on the exported preview font, the position of
// a member in an auto-attached composite, and the advances in the dialog's preview line.
TEST_F(MetricsWindowTest, ThePreviewFontKernsAsTheDialogsFirstLine) {
  Generate();
  // The preview font's bytes as the window exports them.
  std::vector<uint8_t> preview;
  // The capture takes the present hook before the assignment replaces it, so the wrapper calls the
  // earlier hook and not itself. Each successful export to a stream overwrites the bytes, so
  // preview holds the latest one.
  Window().FontStepHooks.RunExport = [&preview, run = Window().FontStepHooks.RunExport](TProgressThreadEx& aThread,
                                                                                      TTextView aTitle) {
    const TActionStatus status = run(aThread, aTitle);
    auto* exporter = dynamic_cast<TTrueTypeFontExportThread*>(&aThread);
    if (status.IsSucceeded() && exporter != nullptr && exporter->ExportToStream())
      preview = exporter->Stream().Bytes();
    return status;
  };
  Window().btnFontAutoKern->click();
  ASSERT_FALSE(preview.empty());
  const std::filesystem::path file = Root() / "preview.ttf";
  WriteFile(file, preview);
  // An auto-attached composite of the kerned pair T, o: its second member
  // stands where hb-shape puts o after T.
  TGlyphContainer* t = Font().Glyph(Font().GlyphIndexByCodepoint('T'));
  TGlyphContainer* o = Font().Glyph(Font().GlyphIndexByCodepoint('o'));
  Font().BeginUpdate();
  TGlyphContainer* pair = Font().AddGlyph();
  pair->SetName(u"T_o");
  TGlyphLayerMaster& layer = *pair->Layers()->DefaultMaster();
  for (TGlyphContainer* member : {t, o})
    layer.Outline().Elements().AddComponent()->Component().BindGlyph(member, member->GlyphIndex());
  layer.Outline().Changed();
  pair->SetAutoAttach(true);
  Font().EndUpdate(false);
  // The new glyph's own update is finished before its members are positioned in a second one.
  Font().BeginUpdate();
  pair->DoPositionGlyphMembers();
  Font().EndUpdate(false);
  const std::vector<int32_t> to = HarfBuzzAdvances(file, "To");
  ASSERT_EQ(to.size(), 2u);
  // Without this check an unkerned pair would pass as well. With an advance of 1000 and a pair
  // value of -80, for example, T advances by 920, and the next line expects o at offset 920.
  EXPECT_NE(to[0], t->DefaultMetrics()->IntValueAW());  // kerned
  EXPECT_EQ(layer.Outline().Elements().OutlineComponents().Items(1)->offsetX, to[0]);

  std::vector<TAdjustMetricsForm::TPlacedGlyph> first;
  Window().Settings().AutoMetricsOpticalPreview = u"TOVaTo";
  // The dialog is only read and then cancelled, so no job changes the bearings and the file
  // written above still matches the font.
  Window().MetricsStepHooks.ShowAdjustMetrics = [&first](TAdjustMetricsForm& aDialog) {
    first = aDialog.PreviewLines().First;
    return int(mrCancel);
  };
  Window().btnFontAdjustMetrics->click();
  std::vector<int32_t> ours;
  bool kerned = false;
  // Besides collecting the advances, the loop notes whether at least one differs from its glyph's
  // plain advance width. Otherwise two equally unkerned lines would count as a match.
  for (const TAdjustMetricsForm::TPlacedGlyph& glyph : first) {
    ours.push_back(glyph.Advance);
    kerned = kerned || glyph.Advance != Font().Glyph(glyph.GlyphIndex)->DefaultMetrics()->IntValueAW();
  }
  EXPECT_TRUE(kerned);  // the text has kerned pairs
  EXPECT_EQ(HarfBuzzAdvances(file, "TOVaTo"), ours);
  // After Remove Kerning the preview font has no GPOS.
  preview.clear();
  Window().btnFontRemoveKern->click();
  ASSERT_FALSE(preview.empty());
  WriteFile(file, preview);
  std::string read;
  const std::string script =
      "from fontTools.ttLib import TTFont\nprint('GPOS' in TTFont(r'" + file.string() + "'))\n";
  ASSERT_EQ(testing::RunPython(script, read), 0) << read;
  EXPECT_EQ(read, "False\n");
}

// FIsNewGeneratedFont is what makes the window ask. Saving clears it, a finished command sets it
// again, and a cancelled job must leave it cleared.
TEST_F(MetricsWindowTest, EveryChangeAfterASaveIsAskedForAtTheNextDiscard) {
  Generate();
  const std::filesystem::path file = Root() / "Metrics Hand.ttf";
  const auto save = [&] {
    AnswerSave(file);
    ASSERT_TRUE(Window().SaveFontCommand());
    ASSERT_FALSE(Window().FIsNewGeneratedFont);
  };
  // Asked on closing: Cancel keeps the window and the font.
  const auto asksOnClose = [&](const char* aCommand) {
    // Only messages added from here on count, since earlier rounds have left theirs in the list.
    const size_t asked = Messages().size();
    Prompts().MessageAnswers = {mrCancel};
    EXPECT_FALSE(Window().close()) << aCommand;
    ASSERT_EQ(Messages().size(), asked + 1) << aCommand;
    EXPECT_EQ(Messages().back(), "Do you want to save the font 'My Hand'?") << aCommand;
    EXPECT_NE(Window().fFontContainer, nullptr);
  };
  // The order matters: Remove Kerning is enabled only when there is kerning, which the Add Kerning
  // entry before it leaves in the font.
  const struct {
    const char* Command;
    QPushButton* Button;
    bool Job;
  } commands[] = {{"Adjust Metrics", Window().btnFontAdjustMetrics, true},
                  {"Add Kerning", Window().btnFontAutoKern, true},
                  {"Remove Kerning", Window().btnFontRemoveKern, false}};
  for (const auto& command : commands) {
    save();
    if (command.Job) {
      // A job that does not end leaves the font as saved.
      JobEnd = TJobEnd::jeCancelled;
      command.Button->click();
      EXPECT_FALSE(Window().FIsNewGeneratedFont) << command.Command;
    }
    // The cancelled attempt above would otherwise set the outcome of this run too.
    JobEnd = TJobEnd::jeRun;
    ASSERT_TRUE(command.Button->isEnabled()) << command.Command;
    command.Button->click();
    EXPECT_TRUE(Window().FIsNewGeneratedFont) << command.Command;
    asksOnClose(command.Command);
    // A new page asks too, before the font goes.
    Prompts().MessageAnswers = {mrCancel};
    EXPECT_FALSE(Window().NewCompletedTemplate()) << command.Command;
  }
  // The counterpart: with nothing changed since the save, closing asks nothing. It has to come
  // last because the window really closes.
  save();
  const size_t asked = Prompts().Asked.size();
  EXPECT_TRUE(Window().close());
  EXPECT_EQ(Prompts().Asked.size(), asked);
}

// The dialog's Help button reaches the window's help hook with the dialog's
// topic, which opens the adjust-metrics page as links open.
TEST_F(MetricsWindowTest, TheDialogsHelpGoesToTheWindowsHelp) {
  Generate();
  // Points the data search at the source tree, so that the help page is found without an installed
  // program.
  testing::ScopedEnv dataDirs("XDG_DATA_DIRS", GLYPHTIDE_SOURCE_DIR + "/shell/main_window/data");
  std::vector<TText> opened;
  // Records the address and reports success, so that nothing is really opened.
  TWebLinkOpener previous = SetWebLinkOpener([&opened](const TText& aAddress) {
    opened.push_back(aAddress);
    return true;
  });
  std::vector<int> contexts;
  // Declared before the hook because the lambda captures it by reference: the earlier hook is
  // known only when SetHelpContentsHook returns it. The lambda notes the topic and passes the call
  // on, so the window's real help still runs.
  THelpContentsHook windowHelp;
  windowHelp = SetHelpContentsHook([&](int aHelpContext) {
    contexts.push_back(aHelpContext);
    windowHelp(aHelpContext);
  });
  Window().MetricsStepHooks.ShowAdjustMetrics = [](TAdjustMetricsForm& aDialog) {
    aDialog.btnHelp->click();
    return int(mrCancel);
  };
  const size_t asked = Prompts().Asked.size();
  Window().btnFontAdjustMetrics->click();
  // Both hooks refer to variables of this test, so the earlier ones must be back in place before
  // it ends.
  SetHelpContentsHook(std::move(windowHelp));
  SetWebLinkOpener(std::move(previous));
  EXPECT_EQ(contexts, std::vector<int>{TAdjustMetricsForm::kHelpContext});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "adjust-metrics.html");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(opened[0])));
  // No further prompt means that the help page was found without an error message.
  EXPECT_EQ(Prompts().Asked.size(), asked);
}

}  // namespace
}  // namespace glyphtide
