// The anchor-class steps of the feature-set optimizer.
#include <initializer_list>
#include <vector>

#include "container/font_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_optimizer.h"

namespace glyphtide {

namespace {

// Merges anchor classes whose anchors agree on the glyphs they share, then renames classes after
// the combining marks attached to them. OptimizeAnchorClasses compacts the glyph anchors, tries
// the classes pair by pair, and names in two rounds: the top and bottom marks first, the
// kOtherNames table second. Rename refuses a name that a class already has, so the earlier class
// and the earlier round win.
struct TMarkName {
  std::initializer_list<int32_t> CodePoints;
  const char16_t* Name;
};

// The table is read to its end and the last matching entry gives the name: a class with marks on
// both U+0326 and U+0327 asks for "cedilla", not "bottom".
const TMarkName kOtherNames[] = {
    {{0x0326}, u"bottom"},
    {{0x031B}, u"horn"},
    {{0x0327}, u"cedilla"},
    {{0x0328}, u"ogonek"},
    {{0x0315}, u"caronslovak"},
    {{0x0309}, u"hook"},
    {{0x0338}, u"center"},
    {{0x0335}, u"stroke"},
    {{0x0653, 0x0654}, u"top-arab"},
    {{0x064D, 0x0650, 0x0655, 0x0656}, u"bottom-arab"},
    {{0x05BF}, u"top-hebr"},
    {{0x05B9, 0x05BA, 0x05C2}, u"topleft-hebr"},
    {{0x05C1}, u"topright-hebr"},
    {{0x05BC}, u"center-hebr"},
    {{0x05B0, 0x05C7}, u"bottom-hebr"},
    {{0x0591, 0x05AD}, u"bottomleft-hebr"},
    {{0x0B82, 0x0BCD}, u"top-tml2"},
    {{0x10EAB, 0x10EAC}, u"top-yezi"},
};

// The glyph of one of the code points carries a real mark anchor of the class.
bool HasMarkAnchor(TOpenTypeFeatureSet& aSet, const TAnchorClass* aClass, std::initializer_list<int32_t> aCodePoints) {
  TFontContainer* font = aSet.FontContainer();
  if (font == nullptr) return false;
  for (const int32_t codePoint : aCodePoints) {
    TGlyphContainer* glyph = nullptr;
    if (font->GlyphByCodepoint(codePoint, glyph) &&
        TOTGPOSAnchor::IsValid(aSet.Anchors().FindAnchor(glyph, aClass, true, 0, nullptr)))
      return true;
  }
  return false;
}

void Rename(TOpenTypeFeatureSet& aSet, TAnchorClass* aClass, const TText& aName) {
  if (!aName.empty() && aSet.AnchorClasses().FindClass(aName) == nullptr) aClass->SetName(aName);
}

// Every master either set has: equal anchor lists.
bool SameInEveryMaster(const TVarAnchorLayers& aFirst, const TVarAnchorLayers& aSecond) {
  const auto covered = [](const TVarAnchorLayers& aLayers, const TVarAnchorLayers& aOther) {
    for (const TVarAnchorLayerPrimary* layer : aLayers) {
      const TVarAnchorLayerPrimary* other = aOther.FindByLayer(&layer->Master());
      if (other == nullptr || !layer->Anchors().Matches(&other->Anchors())) return false;
    }
    return true;
  };
  // Both directions are needed: a first set with master A against a second with A and B can pass
  // the first call, and only the second finds B missing.
  return covered(aFirst, aSecond) && covered(aSecond, aFirst);
}

}  // namespace

void TOpenTypeFeatureSetOptimizer::CompactAnchors() { fFeatureSet->Anchors().CompactAll(); }

bool TOpenTypeFeatureSetOptimizer::CanMergeAnchorClasses(TAnchorClass* aCandidate, TAnchorClass* aTarget) {
  if (aCandidate == aTarget || aCandidate->IsCursive() || aTarget->IsCursive()) return false;
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  int32_t counts[2] = {0, 0};
  int32_t matches[2] = {0, 0};
  for (int32_t i = 0; i < anchors.Count(); ++i) {
    const TVarAnchorSetList& sets = anchors.Items(i).VarAnchorSetList();
    for (const bool mark : {false, true}) {
      const TVarAnchorSet* target = sets.FindAnchorSet(aTarget, mark);
      // Glyphs with only the candidate do not count; those with only the target weigh against the
      // tenth below but do not forbid the merge.
      if (target == nullptr) continue;
      ++counts[mark];
      const TVarAnchorSet* candidate = sets.FindAnchorSet(aCandidate, mark);
      if (candidate == nullptr) continue;
      if (!SameInEveryMaster(target->AnchorsLayers(), candidate->AnchorsLayers())) return false;
      ++matches[mark];
    }
  }
  if (matches[0] == 0 && matches[1] == 0) return false;
  // Both sides must fall short to refuse. With counts {50, 20} and matches {4, 2} the first side
  // does, 4 < 5, but 2 < 2 is false, so the classes merge.
  if (matches[0] < 0.1 * counts[0] && matches[1] < 0.1 * counts[1]) return false;
  // The glyph anchors change here already, so a caller that gets true has to finish the merge and
  // delete the candidate.
  anchors.ReplaceAnchorClass(aCandidate, aTarget);
  return true;
}

void TOpenTypeFeatureSetOptimizer::OptimizeAnchorClasses() {
  CompactAnchors();
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  for (int32_t i = classes.Count() - 1; i >= 1; --i) {
    for (int32_t j = i - 1; j >= 0; --j) {
      TAnchorClass* target = classes.Items(i);
      TAnchorClass* candidate = classes.Items(j);
      if (!CanMergeAnchorClasses(candidate, target)) continue;
      fFeatureSet->ReplaceAnchorClass(candidate, target);
      TText name;
      if (HasMarkAnchor(*fFeatureSet, target, {0x0301})) name = u"top";
      if (HasMarkAnchor(*fFeatureSet, target, {0x0323})) name = u"bottom";
      // The candidate is still listed, so a name it holds counts as taken; the loop after the
      // merging can still give it to target.
      Rename(*fFeatureSet, target, name);
      fFeatureSet->DeleteAnchorClass(candidate);
      // Deleting a class below i shifts target to i - 1, the next i, so the merged class is tried
      // again: of A, B, C, C absorbs B and then meets A.
      break;
    }
  }
  for (TAnchorClass* anchorClass : classes) {
    TText name;
    if (HasMarkAnchor(*fFeatureSet, anchorClass, {0x0301, 0x030C, 0x030F, 0x0312})) name = u"top";
    // Tested last, so a class with marks of both kinds asks for "bottom".
    if (HasMarkAnchor(*fFeatureSet, anchorClass, {0x0323, 0x0347, 0x035F})) name = u"bottom";
    Rename(*fFeatureSet, anchorClass, name);
  }
  for (TAnchorClass* anchorClass : classes) {
    if (anchorClass->Name() == u"top" || anchorClass->Name() == u"bottom") continue;
    TText name;
    for (const TMarkName& entry : kOtherNames)
      if (HasMarkAnchor(*fFeatureSet, anchorClass, entry.CodePoints)) name = entry.Name;
    Rename(*fFeatureSet, anchorClass, name);
  }
}

}  // namespace glyphtide
