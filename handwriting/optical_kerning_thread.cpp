/*
 * Fills a pair lookup with kerning from optical measurements, or refreshes the values of one that
 * already has pairs. Both entry points hang their progress and stop hooks on the shared engine and
 * meet in Run, which chooses the path. A build sorts characters into left and right classes by
 * their behaviour against the basic letters, measures one representative per class, calibrates,
 * and stores the pairs that reach the trim value. A stopped build takes its classes and pairs out
 * again, while a stopped update keeps the values it has already written.
 */
#include "handwriting/optical_kerning_thread.h"

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "container/font_container.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"
#include "foundation/rounding.h"
#include "handwriting/kerning_calibration.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

using TCharPairs = std::vector<std::pair<int32_t, int32_t>>;
using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point aStart) {
  return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

bool IsBasicLetter(int32_t aCodePoint) {
  return (aCodePoint >= 'A' && aCodePoint <= 'Z') || (aCodePoint >= 'a' && aCodePoint <= 'z');
}

// Without the script table no character counts as Latin, which leaves a build only the spaced
// punctuation.
bool IsLatin(int32_t aCodePoint) {
  const TUnicodeScripts* scripts = UnicodeScripts();
  return scripts != nullptr && scripts->GetScript(aCodePoint).ToString() == u"latn";
}

// Both code points known to the character database and of those categories.
bool Categories(int32_t aLeft, TGeneralCategory aLeftCategory, int32_t aRight, TGeneralCategory aRightCategory) {
  // An unknown character makes the answer false, so the exclusion rules built on this never drop a
  // pair they cannot classify.
  const TUnicodeNames* names = UnicodeNames();
  if (names == nullptr) return false;
  const TUnicodeMapping* left = names->GetUnicodeCodePointInfo(aLeft);
  const TUnicodeMapping* right = names->GetUnicodeCodePointInfo(aRight);
  return left && right && left->GeneralCategory == aLeftCategory && right->GeneralCategory == aRightCategory;
}

// A plain cast would wrap: 40000 would turn into -25536 and pull the glyphs together, where the
// clamp gives 32767.
int16_t Clamp16(int64_t aValue) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(aValue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

TText Analyzing(int32_t aCodePoint) { return u"Analyzing character: " + FromCodepoint(static_cast<char32_t>(aCodePoint)); }

// The adjustment of a measured pair: the optical gap less the two side
// bearings that face each other.
bool PairAdjustment(const TKernPair* aPair, const TGlyphContainer& aLeft, const TGlyphContainer& aRight,
                    int64_t& aValue) {
  // An optical gap of 120 between bearings of 80 and 60 gives -20. On failure aValue keeps what it
  // held.
  if (aPair == nullptr || !aPair->Found) return false;
  const TOutlineMetrics* left = aLeft.DefaultMetrics();
  const TOutlineMetrics* right = aRight.DefaultMetrics();
  if (left == nullptr || right == nullptr) return false;
  aValue = int64_t(aPair->Value) - left->IntValueRSB() - right->IntValueLSB();
  return true;
}

// Left and Right hold the same characters in glyph order. References is their subset of basic
// letters, against which the others are compared.
struct TCandidates {
  TCharList Left, Right, References;
};

TCandidates CollectCandidates(TFontContainer& aFont, int32_t aFigures) {
  TCandidates candidates;
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const int32_t cp = aFont.Glyph(i)->FirstCodePoint();
    if (cp < 1 || !(IsLatin(cp) || IsSpacedPunctuation(cp))) continue;
    // A figures setting of 0 leaves the ten ASCII digits out of both sides.
    if (aFigures == 0 && cp >= '0' && cp <= '9') continue;
    candidates.Left.push_back(cp);
    candidates.Right.push_back(cp);
    if (IsBasicLetter(cp)) candidates.References.push_back(cp);
  }
  return candidates;
}

// What a build has put into the feature set and the subtable, taken out
// again unless the build completes.
class TBuildUndo {
 public:
  // The pair count is noted at construction, so the object must exist before the build adds its
  // first class or pair.
  TBuildUndo(TGlyphClassList& aClasses, TGPOSPairList& aPairs) : fClasses(aClasses), fPairs(aPairs), fPairCount(aPairs.Count()) {}
  ~TBuildUndo() {
    if (!fKeep) Undo();
  }
  TBuildUndo(const TBuildUndo&) = delete;
  TBuildUndo& operator=(const TBuildUndo&) = delete;

  void Added(TGlyphClass* aClass) { fAdded.push_back(aClass); }
  const std::vector<TGlyphClass*>& AddedClasses() const { return fAdded; }
  void Keep() { fKeep = true; }

 private:
  // Pairs go first because they point at the classes. Cutting back to the noted count relies on
  // the build only appending, which leaves earlier pairs of the subtable alone.
  void Undo() {
    while (fPairs.Count() > fPairCount) fPairs.Delete(fPairs.Count() - 1);
    for (TGlyphClass* glyphClass : fAdded) fClasses.Remove(glyphClass);
  }

  TGlyphClassList& fClasses;
  TGPOSPairList& fPairs;
  int32_t fPairCount;
  std::vector<TGlyphClass*> fAdded;
  bool fKeep = false;
};

}  // namespace

TOpticalKerningThread::TOpticalKerningThread() : TProgressThreadEx(u"TOpticalKerningThread") {}

bool TOpticalKerningThread::ExecuteByGlyphtide(TProgressSink aProgress, TStopQuery aStopped) {
  TOpticalMetrics& engine = *OpticalMetrics;
  // The hooks hold copies of the callbacks because they stay in the engine after this call
  // returns. Either callback may be empty: progress then goes nowhere, and the run is never
  // stopped.
  engine.ProgressEvent = [aProgress](TOpticalMetrics&, TTextView aAction, double aPercent) {
    if (aProgress) aProgress(aAction, RoundToInt(aPercent));
  };
  engine.CheckTerminatedEvent = [aStopped](TOpticalMetrics&, bool& aDoTerminate) {
    aDoTerminate = aStopped && aStopped();
  };
  return Run(aStopped);
}

void TOpticalKerningThread::DoExecute() {
  TOpticalMetrics& engine = *OpticalMetrics;
  engine.ProgressEvent = [this](TOpticalMetrics&, TTextView aAction, double aPercent) {
    UpdateProgress(aAction, RoundToInt(aPercent));
  };
  engine.CheckTerminatedEvent = [this](TOpticalMetrics&, bool& aDoTerminate) { aDoTerminate = Terminated(); };
  Run([this] { return Terminated(); });
  // Run only returns when stopped; the thread reports the stop by raising here, after the build's
  // undo has already run.
  if (Terminated()) RaiseAborted();
}

bool TOpticalKerningThread::Run(const TStopQuery& aStopped) {
  // Figures start from zero each time, so a repeated run does not add to the counts of the one
  // before.
  fFigures = {};
  return PerformOnExistingLookup ? UpdateExistingLookup(aStopped) : BuildKerningLookup(aStopped);
}

// Progress runs from 0 to 25 for the left classes, to 50 for the right ones, and on from there for
// the class pairs. The lookup's classes and pairs are untouched until both class lists are
// complete.
bool TOpticalKerningThread::BuildKerningLookup(const TStopQuery& aStopped) {
  const auto stopped = [&aStopped] { return aStopped && aStopped(); };
  TOpticalMetrics& m = *OpticalMetrics;
  m.SetRasterHeight(TOpticalMetrics::kRasterHeight);
  m.Clear();
  const TCandidates candidates = CollectCandidates(m.FontContainer(), m.Figures);
  if (stopped()) return false;

  // New pairs are appended to the first subtable, so one has to exist.
  if (Lookup->SubTables().Empty()) Lookup->AddSubTable();
  TGPOSPairLookupSub& sub = *Lookup->SubTable(0);
  TOpenTypeFeatureSet& set = *sub.FeatureSet();
  TFontContainer& font = *set.FontContainer();
  TGlyphClassList& classList = set.GlyphClasses();
  TFontMaster& defaultMaster = *font.FontMasters().DefaultMaster();
  const TCharList& refs = candidates.References;

  // Every pair the similarity tests can ask for, measured ahead.
  TCharPairs ahead;
  // With 200 candidates on each side and 52 reference letters this makes 400 * 52 = 20800 pairs.
  ahead.reserve((candidates.Left.size() + candidates.Right.size()) * refs.size());
  for (const int32_t cp : candidates.Left)
    for (const int32_t r : refs) ahead.emplace_back(cp, r);
  for (const int32_t cp : candidates.Right)
    for (const int32_t r : refs) ahead.emplace_back(r, cp);
  TClock::time_point phase = TClock::now();
  m.MeasureCharPairsAhead(ahead);
  fFigures.ReferencePairsMs = MsSince(phase);
  if (stopped()) return false;

  phase = TClock::now();
  TKerningCalibration calibration(m);
  const auto stem = [&calibration](const TGlyphContainer& aGlyph, bool aLeftMember) {
    return aLeftMember ? calibration.StraightRight(aGlyph) : calibration.StraightLeft(aGlyph);
  };
  // These lists own the classes until they are entered into the feature set, so a stop during the
  // search simply frees them.
  TGlyphClassWorkList left, right;
  const auto buildClasses = [&](const TCharList& aChars, TGlyphClassWorkList& aClasses, bool aLeft,
                                double aProgressStart) {
    // Each glyph is compared only with classes founded by earlier ones, so the grouping depends on
    // the order of the candidates.
    for (size_t i = 0; i < aChars.size(); ++i) {
      TGlyphContainer* glyph = nullptr;
      if (font.GlyphByCodepoint(aChars[i], glyph)) {
        // A class mixing stem and round sides would kern wrongly as a whole, since Adjustment
        // returns 0 for a stem pair going by the representatives alone. A glyph whose match is
        // dropped for this founds its own class.
        TGlyphClass* match = aLeft ? m.FindMatchingGlyphClassLeft(aClasses, *glyph, refs, true)
                                   : m.FindMatchingGlyphClassRight(aClasses, *glyph, refs, true);
        // Stem sides, which kern with stems by no amount, keep to themselves.
        if (match != nullptr && stem(*match->PrimaryGlyph(), aLeft) != stem(*glyph, aLeft)) match = nullptr;
        if (match != nullptr) {
          match->AddUniqueByGlyph(glyph);
        } else {
          auto made = std::make_unique<TGlyphClass>(&set, gcsAuto);
          made->AddUniqueByGlyph(glyph);
          aClasses.push_back(std::move(made));
        }
      }
      m.NotifyProgress(Analyzing(aChars[i]), aProgressStart + double(i) / double(aChars.size()) * 25);
      if (stopped()) return false;
    }
    return true;
  };
  if (!buildClasses(candidates.Left, left, true, 0) || !buildClasses(candidates.Right, right, false, 25)) return false;

  // From here on, leaving early has to restore the feature set; the destructor does that on each
  // return before Keep.
  TBuildUndo undo(classList, sub.Items());
  std::vector<TGlyphClass*> leftClasses, rightClasses;
  const auto enter = [&](TGlyphClassWorkList& aClasses, TTextView aPrefix, std::vector<TGlyphClass*>& aEntered) {
    for (std::unique_ptr<TGlyphClass>& glyphClass : aClasses) {
      glyphClass->SortByCodePoint();
      classList.CreateUniqueAutoClassName(*glyphClass, aPrefix);
      // The raw pointer is taken before the move, which empties the list's own. The class list
      // owns the class afterwards.
      TGlyphClass* entered = glyphClass.get();
      classList.Add(std::move(glyphClass));
      undo.Added(entered);
      aEntered.push_back(entered);
    }
    aClasses.clear();
  };
  enter(left, kFirstClassPrefix, leftClasses);
  enter(right, kSecondClassPrefix, rightClasses);
  fFigures.LeftClasses = static_cast<int32_t>(leftClasses.size());
  fFigures.RightClasses = static_cast<int32_t>(rightClasses.size());
  fFigures.ClassesMs = MsSince(phase);
  phase = TClock::now();

  // Callers pass the representatives' first code points, so one answer holds for the whole class
  // pair. The order matters: excluding lower before upper drops "aV" but not "Va".
  const auto excluded = [&m](int32_t aLeft, int32_t aRight) {
    return (m.ExcludeLowerUpper && Categories(aLeft, gcLowercaseLetter, aRight, gcUppercaseLetter)) ||
           (m.ExcludeLowerLower && Categories(aLeft, gcLowercaseLetter, aRight, gcLowercaseLetter));
  };
  TCharPairs classPairs;
  classPairs.reserve(leftClasses.size() * rightClasses.size());
  for (const TGlyphClass* l : leftClasses)
    for (const TGlyphClass* r : rightClasses) {
      const int32_t cL = l->PrimaryGlyph()->FirstCodePoint(), cR = r->PrimaryGlyph()->FirstCodePoint();
      if (!excluded(cL, cR)) classPairs.emplace_back(cL, cR);
    }
  // Only representatives are measured in this second batch, one pair for each class pair that is
  // not excluded.
  m.MeasureCharPairsAhead(classPairs);
  if (stopped()) return false;
  // Has to come before the first call of adjusted, which depends on the stem offset and gap. The
  // pairs it reads were in the first batch, as the reference letters are candidates too.
  calibration.Calibrate(refs);
  // The adjustment of a class pair; its limits hold for every member pair.
  const auto adjusted = [&](TGlyphClass& aLeft, TGlyphClass& aRight, int64_t aMeasured) {
    // The representatives set the value and each member pair can only draw it towards 0. A value
    // of 30 with member openings of 18 and 0 goes to 18, then to 0, and stays there because the
    // tightening limit is never above 0.
    int64_t value = calibration.Adjustment(*aLeft.PrimaryGlyph(), *aRight.PrimaryGlyph(), aMeasured);
    for (TGlyphContainer* l : aLeft.Glyphs())
      for (TGlyphContainer* r : aRight.Glyphs())
        value = value > 0 ? std::min(value, calibration.MostOpening(*l, *r))
                          : std::max(value, calibration.LeastAdjustment(*l, *r));
    return value;
  };

  const double steps = double(candidates.Right.size()) * double(candidates.Left.size());
  for (size_t i = 0; i < leftClasses.size(); ++i) {
    TGlyphClass* l = leftClasses[i];
    TGlyphContainer& leftGlyph = *l->PrimaryGlyph();
    const int32_t cL = leftGlyph.FirstCodePoint();
    for (size_t j = 0; j < rightClasses.size(); ++j) {
      TGlyphClass* r = rightClasses[j];
      TGlyphContainer& rightGlyph = *r->PrimaryGlyph();
      const int32_t cR = rightGlyph.FirstCodePoint();
      int64_t value = 0;
      if (!excluded(cL, cR)) {
        // Counts each class pair that is not excluded, even if its measurement fails or its value
        // is trimmed.
        ++fFigures.ClassPairs;
        // The trim test sees the value after all limits: with a trim value of 5, a measured 30
        // that the limits cut to 3 is not stored.
        if (PairAdjustment(m.KernValueOfChars(cL, cR), leftGlyph, rightGlyph, value) &&
            std::abs(value = adjusted(*l, *r, value)) >= m.TrimValue) {
          // These counts decide below which classes stay, so both sides are counted for each
          // stored pair.
          l->Reference();
          r->Reference();
          auto pair = std::make_unique<TGPOSPair>(&set, l, r);
          // The kerning sits in the first glyph's advance, which shifts whatever follows. The
          // second glyph gets a layer with no value set.
          pair->LayersFirst().AddMaster(defaultMaster).Value().SetXAdvance(Clamp16(value));
          pair->LayersSecond().AddMaster(defaultMaster);
          sub.Items().Add(std::move(pair));
          ++fFigures.PairsKept;
        }
      }
      m.NotifyProgress(Analyzing(cL), 50 + 50 * (double(candidates.Right.size()) * double(i) + double(j)) / steps);
      if (stopped()) return false;
    }
  }
  // Walks only the classes this build added, so unused classes that were there before survive.
  // Nothing may return between this sweep and Keep, or the undo would go through classes already
  // removed.
  for (TGlyphClass* glyphClass : undo.AddedClasses())
    if (glyphClass->RefCount() == 0) classList.Remove(glyphClass);
  undo.Keep();
  fFigures.ClassPairsMs = MsSince(phase);
  return true;
}

bool TOpticalKerningThread::UpdateExistingLookup(const TStopQuery& aStopped) {
  const int32_t total = Lookup->ItemCount();
  // An empty lookup counts as success, and leaving here also keeps the total from being a zero
  // divisor in the progress below.
  if (total == 0) return true;
  TOpticalMetrics& m = *OpticalMetrics;
  TCharList refs;
  for (int32_t i = 0; i < m.FontContainer().Count(); ++i)
    if (IsBasicLetter(m.FontContainer().Glyph(i)->FirstCodePoint())) refs.push_back(m.FontContainer().Glyph(i)->FirstCodePoint());
  // Calibration uses the engine at the raster height its caller left, since only a build sets one.
  TKerningCalibration calibration(m);
  calibration.Calibrate(refs);
  // One counter runs through all subtables, so progress rises over the whole lookup instead of
  // restarting with each.
  int32_t counter = 0;
  for (int32_t s = 0; s < Lookup->SubTables().Count(); ++s)
    if (TGPOSPairLookupSub* sub = Lookup->SubTable(s))
      if (!UpdateSubTablePairs(*sub, calibration, counter, total, aStopped)) return false;
  return true;
}

bool TOpticalKerningThread::UpdateSubTablePairs(TGPOSPairLookupSub& aSub, TKerningCalibration& aCalibration,
                                                int32_t& aCounter, int32_t aTotal, const TStopQuery& aStopped) {
  TOpticalMetrics& m = *OpticalMetrics;
  TFontMaster& defaultMaster = *aSub.FeatureSet()->FontContainer()->FontMasters().DefaultMaster();
  for (TGPOSPair* pair : aSub.Items()) {
    // Counted before the checks that skip a pair, so skipped pairs still move the progress on.
    ++aCounter;
    // Both classes need a glyph, as the representatives are dereferenced next.
    if (pair->HasMissingClass() || pair->ClassFirst()->Glyphs().Empty() || pair->ClassSecond()->Glyphs().Empty())
      continue;
    TGlyphContainer& left = *pair->ClassFirst()->PrimaryGlyph();
    TGlyphContainer& right = *pair->ClassSecond()->PrimaryGlyph();
    const TKernPair* measured =
        m.KernValueOfGlyphIndexes(left.GlyphIndex(), right.GlyphIndex(), left.FirstCodePoint(), right.FirstCodePoint());
    // A pair that could not be measured keeps its stored value.
    if (!measured->Found) continue;
    int64_t value = 0;
    if (PairAdjustment(measured, left, right, value)) {
      // Only the representatives set the limits here, and neither the trim value nor the
      // exclusions apply. A pair of facing stems is therefore written as 0 and stays in the
      // lookup.
      value = aCalibration.Adjustment(left, right, value);
      pair->LayersFirst().ForceMaster(defaultMaster, false).Value().SetXAdvance(Clamp16(value));
      ++fFigures.PairsKept;
    }
    m.NotifyProgress(Analyzing(left.FirstCodePoint()), double(aCounter) / double(aTotal) * 100);
    if (aStopped && aStopped()) return false;
  }
  return true;
}

}  // namespace glyphtide
