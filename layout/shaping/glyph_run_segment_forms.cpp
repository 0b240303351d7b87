// The positional forms: by joining type in right-to-left segments, by word
// position in Latin ones.
#include "layout/shaping/glyph_run_segment.h"

namespace glyphtide {

namespace {

// GetJoiningForm answers one of these four, or 0 when the record's joining type gives it no form;
// 0 fails the test of each positional tag in DoProcess.
constexpr int32_t kFormIsolated = 1;
constexpr int32_t kFormInitial = 2;
constexpr int32_t kFormMedial = 3;
constexpr int32_t kFormFinal = 4;

bool IsLetter(TGeneralCategory aCategory) {
  return aCategory == gcUppercaseLetter || aCategory == gcLowercaseLetter || aCategory == gcTitlecaseLetter ||
         aCategory == gcModifierLetter || aCategory == gcOtherLetter;
}

}  // namespace

// A direction that is already set stays. An unknown one counts as left to right, so without this
// step DoProcess would let the positional features through at every record of an Arabic segment.
void TGlyphRunSegment::FixBidi() {
  if (fScript.Signature == OTSignature("arab") && fBidiClass == bcUnknown) fBidiClass = bcArabicLetter;
}

bool TGlyphRunSegment::DoProcess(uint32_t aFeatureTag, int32_t aIndex) {
  if ((aFeatureTag == OTSignature("half") || aFeatureTag == OTSignature("rphf")) && IsDevanagari())
    return IndicFormApplies(aFeatureTag, aIndex);
  const bool positional = aFeatureTag == OTSignature("isol") || aFeatureTag == OTSignature("init") ||
                          aFeatureTag == OTSignature("medi") || aFeatureTag == OTSignature("fina");
  if (!positional) return true;
  // Latin must be asked before the direction test below, which would answer true for a
  // left-to-right segment and apply the four forms regardless of word position.
  if (fScript.Signature == OTSignature("latn")) return GetWordPositionForm(aFeatureTag, aIndex);
  if (fBidiClass != bcRightToLeft && fBidiClass != bcArabicLetter) return true;
  const int32_t form = GetJoiningForm(aIndex);
  if (aFeatureTag == OTSignature("fina")) return form == kFormFinal;
  if (aFeatureTag == OTSignature("medi")) return form == kFormMedial;
  if (aFeatureTag == OTSignature("isol")) return form == kFormIsolated;
  return form == kFormInitial;
}

// Neighbours are taken in record order with marks passed over; a negative index means there is
// none, which joins nothing. A dual-joining record after a dual one and before a non-joining one
// has prevJoins true and nextJoins false, so it is final.
int32_t TGlyphRunSegment::GetJoiningForm(int32_t aIndex) const {
  const uint8_t type = Record(aIndex).JoiningType();
  const int32_t prev = GetNonMarkGlyphPrev(aIndex);
  const int32_t next = GetNonMarkGlyphNext(aIndex);
  const uint8_t prevType = prev >= 0 ? Record(prev).JoiningType() : jtNone;
  const uint8_t nextType = next >= 0 ? Record(next).JoiningType() : jtNone;
  const bool prevJoins = prevType == jtLeft || prevType == jtDual || prevType == jtJoinCausing;
  const bool nextJoins = nextType == jtRight || nextType == jtDual || nextType == jtJoinCausing;
  switch (type) {
    case jtRight:
      return prevJoins ? kFormFinal : kFormIsolated;
    case jtLeft:
      return nextJoins ? kFormInitial : kFormIsolated;
    case jtDual:
    case jtJoinCausing:
      if (prevJoins) return nextJoins ? kFormMedial : kFormFinal;
      return nextJoins ? kFormInitial : kFormIsolated;
    case jtNonJoining:
      return kFormIsolated;
    default:
      return 0;
  }
}

// A word ends at a space or at the segment's edge, nowhere else. In "ab," the b has a before it
// and a comma behind it, so it takes 'medi', not 'fina'. Non-letters take no form.
bool TGlyphRunSegment::GetWordPositionForm(uint32_t aFeatureTag, int32_t aIndex) const {
  if (!IsLetter(Record(aIndex).OriginalGeneralCategory())) return false;
  const int32_t prev = GetNonMarkGlyphPrev(aIndex);
  const int32_t next = GetNonMarkGlyphNext(aIndex);
  const bool start = prev < 0 || Record(prev).IsSpaceChar();
  const bool end = next < 0 || Record(next).IsSpaceChar();
  if (aFeatureTag == OTSignature("isol")) return start && end;
  if (aFeatureTag == OTSignature("init")) return start && !end;
  if (aFeatureTag == OTSignature("fina")) return end && !start;
  return !start && !end;
}

}  // namespace glyphtide
