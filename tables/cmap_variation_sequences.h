// Unicode variation sequences (a base character followed by a variation
// selector) of a cmap format 14 subtable, and the work objects its writer
// groups them into.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

// A negative GlyphIndex marks a default sequence (the base's ordinary
// glyph); the reader stores -Base there.
struct TVariationSequence {
  int32_t Base = 0;
  int32_t Selector = 0;
  int32_t GlyphIndex = 0;
  friend bool operator==(const TVariationSequence&, const TVariationSequence&) = default;
};

class TUnicodeVariationSequences {
 public:
  void AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex) {
    fList.push_back({aBase, aSelector, aGlyphIndex});
  }
  const TVariationSequence& Get(int32_t aIndex) const { return fList.at(static_cast<size_t>(aIndex)); }
  int32_t Count() const { return static_cast<int32_t>(fList.size()); }
  const std::vector<TVariationSequence>& Items() const { return fList; }
  void Clear() { fList.clear(); }
  // By selector, then by base, ascending.
  void SortForExport();

 private:
  std::vector<TVariationSequence> fList;
};

// Export work objects: the sequences of one selector, split by kind.
struct TDefaultUVSItem {
  int32_t Base = 0;
};
class TDefaultUVS {
 public:
  void AddSequence(int32_t aBase) { fItems.push_back({aBase}); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // The range from aIndex on: its start and how many bases follow it
  // consecutively (at most 255); aIndex moves to the first base after it.
  void GetRecord(int32_t& aIndex, int32_t& aStartUnicodeValue, int32_t& aAdditionalCount) const;

 private:
  std::vector<TDefaultUVSItem> fItems;
};

struct TNonDefaultUVSItem {
  int32_t Base = 0;
  int32_t GlyphIndex = 0;
};
class TNonDefaultUVS {
 public:
  void AddSequence(int32_t aBase, int32_t aGlyphIndex) { fItems.push_back({aBase, aGlyphIndex}); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const std::vector<TNonDefaultUVSItem>& Items() const { return fItems; }

 private:
  std::vector<TNonDefaultUVSItem> fItems;
};

struct TExportSel {
  int32_t Selector = 0;
  TDefaultUVS DefaultUVS;
  TNonDefaultUVS NonDefaultUVS;

  void AddSequence(int32_t aBase, int32_t aGlyphIndex) {
    if (aGlyphIndex < 0) {
      DefaultUVS.AddSequence(aBase);
    } else {
      NonDefaultUVS.AddSequence(aBase, aGlyphIndex);
    }
  }
};

class TExportUVS {
 public:
  // nullptr when the selector has no record.
  TExportSel* GetExportSel(int32_t aSelector);
  void AddSequence(int32_t aBase, int32_t aSelector, int32_t aGlyphIndex);
  const std::vector<TExportSel>& Selectors() const { return fSelectors; }

 private:
  std::vector<TExportSel> fSelectors;
};

}  // namespace glyphtide
