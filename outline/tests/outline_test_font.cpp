/*
 * Gives outline tests a font held in memory and fills it from the glyf records of a TrueType file.
 * A glyph's position in fGlyphs is its index, and fGlyphIndexes maps the glyph's address back to
 * it for the name and outline lookups. TGlyfFile cuts out the tables and record offsets;
 * LoadGlyfFont then adds one glyph per record and connects composites last.
 */
#include "outline/tests/outline_test_font.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace glyphtide::testing {

IOutlineFont* TTestGlyph::Font() const { return &fFont; }

TTestGlyph& TTestFont::AddGlyph(TText aName) {
  fGlyphs.push_back(std::make_unique<TTestGlyph>(*this, std::move(aName)));
  // The unique_ptr keeps each glyph at a fixed address while the vector grows, so its address can
  // serve as the key. The size is read after the push, so the first glyph gets 1 - 1 = 0.
  fGlyphIndexes.emplace(fGlyphs.back().get(), static_cast<int32_t>(fGlyphs.size()) - 1);
  return *fGlyphs.back();
}

int32_t TTestFont::GlyphIndexOf(const TObjectEx* aGlyph) const {
  const auto found = fGlyphIndexes.find(aGlyph);
  return found == fGlyphIndexes.end() ? -1 : found->second;
}

TText TTestFont::GlyphNameOf(const TObjectEx* aGlyph) const {
  const int32_t index = GlyphIndexOf(aGlyph);
  return index < 0 ? TText() : fGlyphs[static_cast<size_t>(index)]->fName;
}

const TObjectEx* TTestFont::GlyphByName(TTextView aName) const {
  for (const auto& glyph : fGlyphs)
    if (glyph->fName == aName) return glyph.get();
  return nullptr;
}

std::shared_ptr<const TOutlineBase> TTestFont::OutlineAt(const TObjectEx* aGlyph, const TBaseLayer*) const {
  const TOutlineBase* main = MainOutline(aGlyph);
  // The aliasing constructor with an empty owner gives a pointer that neither deletes the outline
  // nor keeps it alive; the font must outlive it.
  return main ? std::shared_ptr<const TOutlineBase>(std::shared_ptr<void>(), main) : nullptr;
}

const TOutlineBase* TTestFont::MainOutline(const TObjectEx* aGlyph) const {
  const int32_t index = GlyphIndexOf(aGlyph);
  return index < 0 ? nullptr : &fGlyphs[static_cast<size_t>(index)]->fOutline;
}

TGlyfFile::TGlyfFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  fBytes.assign(std::istreambuf_iterator<char>(in), {});
  TFontReader file(fBytes);
  file.Skip(4);
  const uint16_t tables = file.ReadUInt16();
  file.Skip(6);
  TFontReader glyf, loca, head, maxp;
  for (uint16_t i = 0; i < tables; ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);
    const uint32_t offset = file.ReadUInt32(), length = file.ReadUInt32();
    // Table offsets count from the start of the file, so the cut is made from a reader over all
    // bytes, not from the one walking the directory.
    TFontReader table = TFontReader(fBytes).SubReader(offset, length);
    if (tag == TTag("glyf")) glyf = table;
    if (tag == TTag("loca")) loca = table;
    if (tag == TTag("head")) head = table;
    if (tag == TTag("maxp")) maxp = table;
  }
  fGlyf = glyf;
  const uint16_t count = maxp.PeekUInt16(4);
  const bool longOffsets = head.PeekUInt16(50) != 0;
  // The extra entry gives the last record its end. Short entries hold half the offset, so a stored
  // 100 means byte 200.
  for (uint32_t i = 0; i <= count; ++i)
    fOffsets.push_back(longOffsets ? loca.PeekUInt32(4 * i) : 2u * loca.PeekUInt16(2 * i));
}

void LoadGlyfFont(const TGlyfFile& aFile, TTestFont& aFont, const std::vector<std::string>* aNames) {
  for (int32_t i = 0; i < aFile.GlyphCount(); ++i) {
    const std::string name = aNames ? aNames->at(static_cast<size_t>(i)) : "g" + std::to_string(i);
    TTestGlyph& glyph = aFont.AddGlyph(FromUtf8(name));
    glyph.fOutline.LoadFromGlyfStream(aFile.fGlyf, i, aFile.fOffsets[static_cast<size_t>(i)],
                                      aFile.fOffsets[static_cast<size_t>(i) + 1]);
  }
  // A composite may refer to a glyph with a higher index, so this waits until the outlines are
  // loaded.
  for (int32_t i = 0; i < aFont.GlyphCount(); ++i) aFont[i].fOutline.InitCompositeConnections();
}

std::vector<std::string> SplitLines(const std::string& aText) {
  std::vector<std::string> lines;
  std::istringstream in(aText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> SplitWords(const std::string& aLine) {
  std::vector<std::string> words;
  std::istringstream in(aLine);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const std::vector<uint8_t>& aBytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (uint8_t b : aBytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace glyphtide::testing
