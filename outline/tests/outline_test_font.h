// A font for outline tests: glyphs that each own one outline, and the glyf
// records of a TrueType file cut out through its loca table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_reader.h"
#include "outline/outline_base.h"
#include "outline/outline_font.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide::testing {

class TTestFont;

class TTestGlyph : public TObjectEx, public IOutlineOwner {
 public:
  TTestGlyph(TTestFont& aFont, TText aName) : fFont(aFont), fName(std::move(aName)), fOutline(this) {}

  IOutlineFont* Font() const override;
  const TObjectEx* Glyph() const override { return this; }
  const TBaseLayer* BaseLayer() const override { return nullptr; }
  bool GlyphLoading() const override { return fLoading; }

  TTestFont& fFont;
  TText fName;
  TOutlineBase fOutline;
  bool fLoading = false;
  // The states the font reports for the glyph.
  bool fDeletePending = false;
  bool fUsedBy = false;
  bool fMemberChanges = false;
  std::vector<TFontMaster*> fMasters;  // of its master layers
};

class TTestFont : public IOutlineFont {
 public:
  TTestGlyph& AddGlyph(TText aName);
  TTestGlyph& operator[](int32_t aIndex) { return *fGlyphs[static_cast<size_t>(aIndex)]; }

  int32_t GlyphCount() const override { return static_cast<int32_t>(fGlyphs.size()); }
  const TObjectEx* GlyphAt(int32_t aIndex) const override {
    return ValidGlyphId(aIndex) ? fGlyphs[static_cast<size_t>(aIndex)].get() : nullptr;
  }
  int32_t GlyphIndexOf(const TObjectEx* aGlyph) const override;
  TText GlyphNameOf(const TObjectEx* aGlyph) const override;
  const TObjectEx* GlyphByName(TTextView aName) const override;
  std::shared_ptr<const TOutlineBase> OutlineAt(const TObjectEx* aGlyph, const TBaseLayer*) const override;
  const TOutlineBase* MainOutline(const TObjectEx* aGlyph) const override;
  bool GlyphDeletePending(const TObjectEx* aGlyph) const override { return Test(aGlyph).fDeletePending; }
  bool GlyphMarkedUsedBy(const TObjectEx* aGlyph) const override { return Test(aGlyph).fUsedBy; }
  bool GlyphHasMemberChanges(const TObjectEx* aGlyph) const override { return Test(aGlyph).fMemberChanges; }
  void AddGlyphMasters(const TObjectEx* aGlyph, TFontMasterReferenceList& aMasters) const override {
    for (TFontMaster* master : Test(aGlyph).fMasters) aMasters.AddUnique(master);
  }

 private:
  static const TTestGlyph& Test(const TObjectEx* aGlyph) { return *static_cast<const TTestGlyph*>(aGlyph); }

  std::vector<std::unique_ptr<TTestGlyph>> fGlyphs;
  std::unordered_map<const TObjectEx*, int32_t> fGlyphIndexes;
};

// The glyf table and the record ranges of a TrueType file.
struct TGlyfFile {
  std::vector<uint8_t> fBytes;
  TFontReader fGlyf;
  std::vector<uint32_t> fOffsets;  // loca: glyph count + 1 entries

  explicit TGlyfFile(const std::filesystem::path& aPath);
  int32_t GlyphCount() const { return static_cast<int32_t>(fOffsets.size()) - 1; }
};

// Reads every record of aFile into aFont (glyphs named g0, g1, ... unless
// aNames is given), then binds the members.
void LoadGlyfFont(const TGlyfFile& aFile, TTestFont& aFont, const std::vector<std::string>* aNames = nullptr);

std::vector<std::string> SplitLines(const std::string& aText);
std::vector<std::string> SplitWords(const std::string& aLine);
std::vector<uint8_t> FromHex(const std::string& aHex);
std::string ToHex(const std::vector<uint8_t>& aBytes);

}  // namespace glyphtide::testing
