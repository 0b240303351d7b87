/*
 * Answers questions that a glyph's name raises: which heights go with its suffix, which case its
 * components have, and how the name reads in the other case. GetMetricsByGlyphNameEx builds on
 * GetMetricsByGlyphName and turns to the base layer's own metrics only when the suffix gave
 * neither a cap height nor an x-height. Names are looked up in the font as it stands, so a later
 * rename can change the answers. StoreCodepointGlyphNamePairs works the other way and writes the
 * names out as a list.
 */
#include "container/character_container.h"
#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "fontdata/unicode_names.h"
#include "foundation/rounding.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

bool IsPrivateUse(int64_t aCodepoint) { return aCodepoint >= 0xE000 && aCodepoint <= 0xF8FF; }

// The ink box of the glyph's instance at aLayer: its upper edge (Bottom)
// and lower edge (Top), rounded.
struct TInkEdges {
  int32_t Upper, Lower;
};

TInkEdges InkEdges(const TGlyphContainer& aGlyph, const TBaseLayer& aLayer) {
  const TDoubleRect box = aGlyph.BoundingBoxInk(aLayer);
  return {RoundToInt(box.Bottom), RoundToInt(box.Top)};
}

}  // namespace

TGlyphMetrics TFontContainer::GetMetricsByGlyphName(const TBaseGlyphLayer& aLayer) {
  TGlyphMetrics metrics;
  const TComplexGlyphName name(aLayer.GlyphContainer().Name());
  if (name.SuffixList().empty()) return metrics;
  const TText suffixes = name.Suffixes();
  metrics.Suffix = suffixes;
  const TBaseLayer& layer = *aLayer.BaseLayer();
  TGlyphContainer* glyph = nullptr;
  // With suffix ss01 the reference glyph is H.ss01. h.ss01 is tried only when that is missing and
  // the suffix counts as a cap suffix.
  if (GlyphByName(u"H." + suffixes, glyph) || (name.HasCapSuffix() && GlyphByName(u"h." + suffixes, glyph))) {
    const TInkEdges edges = InkEdges(*glyph, layer);
    metrics.SetCap(edges.Upper);
    metrics.SetBase(edges.Lower);
  }
  if (name.HasCapSuffix()) return metrics;
  if (GlyphByName(u"x." + suffixes, glyph)) {
    const TInkEdges edges = InkEdges(*glyph, layer);
    metrics.SetX(edges.Upper);
    // Set after the base taken from H, so the x glyph has the last word when both exist.
    metrics.SetBase(edges.Lower);
  }
  return metrics;
}

TGlyphMetrics TFontContainer::GetMetricsByGlyphNameEx(const TBaseGlyphLayer& aLayer) {
  TGlyphMetrics metrics = GetMetricsByGlyphName(aLayer);
  // One of the two origins is enough to return, so the defaults are set for both heights or for
  // neither.
  if (metrics.fMetricsOrigin.Contains(moSuffixCap) || metrics.fMetricsOrigin.Contains(moSuffixX)) return metrics;
  const std::unique_ptr<TMetricsInstance> instance = fFontMasters->MetricsNeeded(*aLayer.BaseLayer());
  metrics.SetDefaultX(instance->Metrics().xHeight());
  metrics.SetDefaultCap(instance->Metrics().CapHeight());
  return metrics;
}

TGlyphNameExtendedInfo TFontContainer::GetGlyphNameInfo(TTextView aName) const {
  TGlyphNameExtendedInfo info;
  info.GlyphName = TText(aName);
  const size_t point = aName.find(u'.');
  const TTextView rest = point == TTextView::npos ? TTextView() : aName.substr(point + 1);
  // Without a point the length is npos and substr takes the whole name. For f_i.liga.alt the
  // components are f and i, and rest is liga.alt.
  std::vector<TText> components = SplitDelimitedText(aName.substr(0, point), u'_');
  const TUnicodeNames* unicode = UnicodeNames();
  for (TText& component : components) {
    ++info.Members;
    TGlyphContainer* glyph = nullptr;
    // A component without a mapped glyph still counts as a member, but it keeps its spelling and
    // leaves the case as it was.
    if (!GlyphByName(component, glyph) || !glyph->IsMapped() || unicode == nullptr) continue;
    const TUnicodeMapping* data = unicode->GetUnicodeCodePointInfo(glyph->FirstCodePoint());
    if (data == nullptr) continue;
    int32_t otherCase = -1;
    if (data->GeneralCategory == gcUppercaseLetter) {
      // A_b becomes upper at A and mixed at b; once mixed, no later component changes it.
      info.GNCase = info.GNCase == gncUndefined ? gncUpper : info.GNCase == gncLower ? gncMixed : info.GNCase;
      otherCase = data->LowercaseMapping;
    } else if (data->GeneralCategory == gcLowercaseLetter) {
      info.GNCase = info.GNCase == gncUndefined ? gncLower : info.GNCase == gncUpper ? gncMixed : info.GNCase;
      otherCase = data->UppercaseMapping;
    }
    TGlyphContainer* other = nullptr;
    // component refers into the list, so the new name ends up in the joined text below. Without a
    // case mapping, or without a glyph for it, the old spelling stays.
    if (otherCase > 0 && const_cast<TFontContainer*>(this)->GlyphByCodepoint(otherCase, other) && other != nullptr)
      component = other->Name();
  }
  TText joined;
  for (size_t i = 0; i < components.size(); ++i) joined += (i > 0 ? u"_" : u"") + components[i];
  // With glyphs for a and B in the font, A_b.liga turns into a_B.liga.
  info.GNOtherCase = rest.empty() ? joined : joined + u"." + TText(rest);
  return info;
}

// UTF-8 without byte-order mark, as the glyph-name list reader expects.
void TFontContainer::StoreCodepointGlyphNamePairs(TTextView aFilename) const {
  TStringList lines;
  lines.WriteBOM = false;
  for (int32_t i = 0; i < fCharacters->Count(); ++i) {
    const TCharacterContainer& character = *fCharacters->Items(i);
    const int64_t codepoint = character.Codepoint();
    const TText& name = character.Glyph()->Name();
    const TText hex = SafeFormat(u"%.4x", {static_cast<long long>(codepoint)});
    if (name.empty() || name == u"uni" + hex || codepoint < 32 || IsPrivateUse(codepoint)) continue;
    lines.Add(hex + u";" + name);
  }
  SaveStringListToFile(lines, ToPath(aFilename), teUTF8);
}

}  // namespace glyphtide
