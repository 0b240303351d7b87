#include <algorithm>
#include <atomic>
#include <cstring>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_order.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"

namespace glyphtide {

namespace {

// Numbers of the looks at whole glyph lists, unique across fonts.
std::atomic<uint64_t> gSortCacheEpochs{0};

// Equal texts, compared as bytes (the kept names are compared every call).
bool SameText(const TText& aLeft, const TText& aRight) {
  return aLeft.size() == aRight.size() &&
         std::memcmp(aLeft.data(), aRight.data(), aLeft.size() * sizeof(char16_t)) == 0;
}

// The other glyphs the key came from still have the code point and class read.
bool SourcesUnchanged(const TRecommendedSortCache& aCache) {
  for (const TRecommendedSortCache::TSource& source : aCache.Sources) {
    auto& glyph = const_cast<TGlyphContainer&>(*source.Glyph);
    if (glyph.PreferredCodePoint() != source.Codepoint || glyph.OTTypeUsed() != source.OTType) return false;
  }
  return true;
}

struct TUnicodeData {
  const void* fScripts = UnicodeScripts();
  const void* fNames = UnicodeNames();
};

// The cached key holds for the glyph's state now; aListSame: the glyph list
// (glyphs, order and names) is the one of the last look, so the name was
// compared already.
bool KeyHolds(const TRecommendedSortCache& aCache, const TFontContainer& aFont, TGlyphContainer& aGlyph,
              int32_t aCodepoint, const TUnicodeData& aData, bool aListSame) {
  return aCache.Valid && aCache.Font == &aFont && aCache.Codepoint == aCodepoint &&
         aCache.OTType == aGlyph.OTTypeUsed() && aCache.UnicodeData[0] == aData.fScripts &&
         aCache.UnicodeData[1] == aData.fNames && (aListSame || SameText(aCache.Name, aGlyph.Name())) &&
         (!aCache.FromOtherGlyphs || (aListSame && SourcesUnchanged(aCache)));
}

void BuildKey(const TFontContainer& aFont, TGlyphContainer& aGlyph, int32_t aCodepoint, const TUnicodeData& aData,
              TRecommendedSortCache& aCache) {
  aCache.Valid = false;
  std::vector<TGlyphContainer*> sources;
  aCache.Key = RecommendedSortKey(aFont, aGlyph, &sources);
  aCache.Font = &aFont;
  aCache.Name = aGlyph.Name();
  aCache.Codepoint = aCodepoint;
  aCache.OTType = aGlyph.OTTypeUsed();
  aCache.UnicodeData[0] = aData.fScripts;
  aCache.UnicodeData[1] = aData.fNames;
  aCache.FromOtherGlyphs = aCodepoint < 0;
  aCache.Sources.clear();
  for (TGlyphContainer* source : sources)
    aCache.Sources.push_back({source, source->PreferredCodePoint(), source->OTTypeUsed()});
  aCache.GlyphIndex = -1;
  aCache.Valid = true;
}

}  // namespace

// Keys are kept per glyph with what they were built from; a key built from
// other glyphs (an unmapped glyph's) holds only while the glyph list, its
// order and every name are those of the last call.
void TFontContainer::CalcRecommendedSortNames() {
  const int32_t count = Count();
  bool listSame = fSortCacheEpoch != 0 && fSortCacheCount == count;
  for (int32_t i = 0; listSame && i < count; ++i) {
    const TRecommendedSortCache& cache = Items(i)->RecommendedSortCache();
    listSame = cache.Font == this && cache.ListEpoch == fSortCacheEpoch && cache.Position == i &&
               SameText(cache.Name, Items(i)->Name());
  }
  if (!listSame) {
    fSortCacheEpoch = ++gSortCacheEpochs;
    fSortCacheCount = -1;
  }
  const TUnicodeData data;
  bool searching = false;
  struct TEndSearch {
    TFontContainer* fFont;
    bool& fSearching;
    ~TEndSearch() {
      if (fSearching) fFont->EndFastGlyphNameSearch();
    }
  } endSearch{this, searching};
  for (int32_t i = 0; i < count; ++i) {
    TGlyphContainer& glyph = *Items(i);
    TRecommendedSortCache& cache = glyph.RecommendedSortCache();
    const int32_t codepoint = glyph.PreferredCodePoint();
    if (!KeyHolds(cache, *this, glyph, codepoint, data, listSame)) {
      if (codepoint < 0 && !searching) {  // only an unmapped glyph's key looks names up
        BeginFastGlyphNameSearch();
        searching = true;
      }
      BuildKey(*this, glyph, codepoint, data, cache);
    }
    if (cache.GlyphIndex != glyph.GlyphIndex()) {
      cache.SortName = RecommendedSortName(cache.Key, glyph);
      cache.CompactKey = CompactSortKey(cache.SortName);
      cache.GlyphIndex = glyph.GlyphIndex();
    }
    cache.ListEpoch = fSortCacheEpoch;
    cache.Position = i;
    if (!SameText(glyph.SortName(), cache.SortName)) glyph.SetSortName(cache.SortName);
  }
  fSortCacheCount = count;
}

bool TFontContainer::HasColorLayers() const {
  return std::any_of(begin(), end(), [](const TGlyphContainer* aGlyph) { return aGlyph->ColorGlyphs().Count() > 0; });
}

// Unmapped colour-layer glyphs take their colour glyph's base key, so they
// sort right after it; glyph indexes are still those before the sort.
// True when any glyph got a name.
bool TFontContainer::CalcColorLayerSortNames() {
  bool named = false;
  for (TGlyphContainer* glyph : *this) {
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    if (layers.Count() == 0) continue;
    const TComplexGlyphName name(glyph->Name());
    TGlyphContainer* base = glyph;
    TGlyphContainer* component = nullptr;
    if (!name.Ligatures().empty() && GlyphByName(name.LigatureWithoutSuffix(0), component)) base = component;
    if (base->ColorGlyphs().Count() == 0) continue;
    const TText key = RecommendedSortKey(*this, *base);
    for (int32_t i = 0; i < layers.Count(); ++i) {
      TGlyphContainer* layer = layers.Glyph(i);
      if (layer == glyph || layer->PreferredCodePoint() >= 0) continue;
      layer->SetSortName(key + u"-3-" + layer->Name() + u"-" + IntToText(layer->GlyphIndex()) + u"_");
      named = true;
    }
  }
  return named;
}

namespace {

// Sorts the glyphs by their sort names, compared as compact keys found by
// glyph index (aCached: each glyph's sort name is its cached one, whose
// compact key is kept); by the names themselves when the indexes are no
// permutation. A list already in order stays as it is, as the stable sort
// would leave it. False when the order is sure to be unchanged.
bool SortBySortNames(TFontContainer& aFont, bool aCached) {
  const size_t count = static_cast<size_t>(aFont.Count());
  std::vector<std::string> built(aCached ? 0 : count);
  std::vector<const std::string*> keys(count, nullptr);
  for (TGlyphContainer* glyph : aFont) {
    const size_t index = static_cast<size_t>(glyph->GlyphIndex());
    if (glyph->GlyphIndex() < 0 || index >= count || keys[index]) {
      aFont.Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
        return CompareGlyphs(gsbRecommended, *a, *b) < 0;
      });
      return true;
    }
    if (aCached) {
      keys[index] = &glyph->RecommendedSortCache().CompactKey;
    } else {
      built[index] = CompactSortKey(glyph->SortName());
      keys[index] = &built[index];
    }
  }
  const auto less = [&keys](const TGlyphContainer* a, const TGlyphContainer* b) {
    return *keys[static_cast<size_t>(a->GlyphIndex())] < *keys[static_cast<size_t>(b->GlyphIndex())];
  };
  if (std::is_sorted(aFont.begin(), aFont.end(), less)) return false;
  aFont.Sort(less);
  return true;
}

}  // namespace

// Nothing a sort name is built from changed since NoteSortCurrent: the
// names are those a new calculation gives, the list is in their order.
bool TFontContainer::SortStillCurrent() const {
  const TUnicodeData data;
  return fSortCurrentEpoch != 0 && fSortCurrentEpoch == SortInputsEpoch() && fSortCurrentTables[0] == data.fScripts &&
         fSortCurrentTables[1] == data.fNames && fSortCurrentList == Values();
}

void TFontContainer::NoteSortCurrent() {
  const TUnicodeData data;
  fSortCurrentEpoch = SortInputsEpoch();
  fSortCurrentTables[0] = data.fScripts;
  fSortCurrentTables[1] = data.fNames;
  fSortCurrentList = Values();
}

// The sort is stable, so ties the criterion leaves open keep their order.
// A recommended sort that leaves the order as it was changes nothing and
// reports nothing of its own; what was pending before is reported as ever.
// A recommended sort with nothing to do does without a bracket of its own
// unless one would report something (glyphs marked for deletion included).
void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy) {
  if (aSortBy == gsbRecommended && !HasColorLayers()) {
    UpdateIndexes();
    if (SortStillCurrent()) {
      if (fUpdateCount == 0 && HasPendingChanges()) {
        BeginUpdate();
        EndUpdate(true);
      }
      return;
    }
  }
  BeginUpdate();
  bool reordered = true;
  try {
    UpdateIndexes();
    if (aSortBy == gsbRecommended) {
      const bool current = SortStillCurrent();
      fSortCurrentEpoch = 0;
      if (!current) CalcRecommendedSortNames();
      reordered = !current && SortBySortNames(*this, true);
      const bool layersNamed = CalcColorLayerSortNames();
      if (layersNamed) reordered = SortBySortNames(*this, false) || reordered;
      if (!reordered && !layersNamed) NoteSortCurrent();
    } else {
      Sort([aSortBy](const TGlyphContainer* a, const TGlyphContainer* b) { return CompareGlyphs(aSortBy, *a, *b) < 0; });
    }
    if (reordered) GlyphIndexesChanged();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(reordered || HasPendingChanges());
}

}  // namespace glyphtide
