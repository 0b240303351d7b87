/*
 * Keeps a list of base, selector and glyph entries and converts it to a binary stream and to and
 * from text lines. Glyphs are written by index in the stream and by name in the text, and a copy
 * for another font looks the index up there instead of sharing the pointer. Entries stay in the
 * order they were added until they are sorted, and both outputs follow that order. The glyphs are
 * not owned, so marked entries must be dropped while their glyphs still exist.
 */
#include "container/uni_var_sequences.h"

#include <algorithm>

#include "container/font_container.h"
#include "fontdata/font_stream_helper.h"
#include "foundation/exceptions.h"
#include "foundation/integer_text.h"
#include "foundation/string_list.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

// Both header lines begin with '#', so loading skips them as comments.
constexpr char16_t kHeader1[] = u"# Unicode Variation Sequences";
constexpr char16_t kHeader2[] = u"# Base Selector GlyphName";

// The next blank-separated token from aPos on, trimmed.
TText NextToken(TTextView aLine, size_t& aPos) {
  const size_t start = aPos;
  const size_t blank = aLine.find(u' ', start);
  // Moves past the blank, or to the end of the line, where another call gives an empty token. In
  // "48 65024 zero" the first call returns "48" and leaves aPos at 3.
  aPos = blank == TTextView::npos ? aLine.size() : blank + 1;
  return Trim(aLine.substr(start, (blank == TTextView::npos ? aLine.size() : blank) - start));
}

int32_t TokenValue(TTextView aToken) {
  TIntegerTextFormat format;
  format.SignedHexadecimal = false;
  format.Min = INT32_MIN;
  format.Max = INT32_MAX;
  int64_t value = -1;
  // -1 stands for text that does not read. Negative numbers do parse, but the caller rejects every
  // value below 0, so the two need no telling apart.
  return TryParseIntegerText(aToken, format, value) ? static_cast<int32_t>(value) : -1;
}

}  // namespace

void TUniVarSequences::AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph) {
  // Appends without looking for the same pair; Exists answers that beforehand.
  fItems.push_back({aBase, aSelector, aGlyph});
}

bool TUniVarSequences::Exists(int32_t aBase, int32_t aSelector) const {
  return std::any_of(fItems.begin(), fItems.end(),
                     [&](const TUniVarSequence& aItem) { return aItem.IsSame(aBase, aSelector); });
}

void TUniVarSequences::DeleteMarkedGlyphs() {
  std::erase_if(fItems, [](const TUniVarSequence& aItem) { return aItem.Glyph->IsDeletePending(); });
}

void TUniVarSequences::SortByBase() {
  // The sort is not stable: entries with equal base and selector may change places.
  std::sort(fItems.begin(), fItems.end(), [](const TUniVarSequence& a, const TUniVarSequence& b) {
    return a.Base != b.Base ? a.Base < b.Base : a.Selector < b.Selector;
  });
}

void TUniVarSequences::SaveToStream(TStream& aStream) const {
  WriteUInt32BE(aStream, static_cast<uint32_t>(fItems.size()));
  for (const TUniVarSequence& item : fItems) {
    WriteInt32BE(aStream, item.Base);
    WriteInt32BE(aStream, item.Selector);
    WriteInt32BE(aStream, item.Glyph->GlyphIndex());
  }
}

bool TUniVarSequences::EqualsBinary(const TUniVarSequences& aSource) const {
  TMemoryStream mine, theirs;
  SaveToStream(mine);
  aSource.SaveToStream(theirs);
  // Equal means the same glyph indexes in the same order, so lists of two fonts can match, while a
  // different order counts as a difference.
  return mine.Bytes() == theirs.Bytes();
}

void TUniVarSequences::Assign(const TUniVarSequences& aSource) {
  if (&aSource == this) return;
  // Collected aside and moved in at the end, so an exception halfway leaves fItems untouched.
  std::vector<TUniVarSequence> items;
  items.reserve(aSource.fItems.size());
  for (const TUniVarSequence& item : aSource.fItems) {
    const int32_t index = item.Glyph->GlyphIndex();
    if (!fFontContainer->ValidGlyphId(index))
      throw EArgumentOutOfRangeException(SafeFormat(u"Glyph index %d out of range", {index}));
    items.push_back({item.Base, item.Selector, fFontContainer->Glyph(index)});
  }
  fItems = std::move(items);
}

TStringList TUniVarSequences::SaveToLines() const {
  TStringList lines{kHeader1, kHeader2};
  for (const TUniVarSequence& item : fItems)
    lines.Add(IntToDisplayStr(item.Base) + u" " + IntToDisplayStr(item.Selector) + u" " + item.Glyph->Name());
  return lines;
}

void TUniVarSequences::LoadFromLines(const TStringList& aLines) {
  fItems.clear();
  for (const TText& line : aLines) {
    size_t pos = 0;
    const TText first = NextToken(line, pos);
    // A line that is empty or begins with a blank gives an empty first token and ends here too.
    if (first.empty() || first[0] == u'#') continue;
    const int32_t base = TokenValue(first);
    if (base < 0) continue;
    const int32_t selector = TokenValue(NextToken(line, pos));
    if (selector < 0) continue;
    const TTextView rest = TTextView(line).substr(pos);
    TGlyphContainer* glyph = nullptr;
    // The name runs to the next blank or the end of the line; what follows it is ignored.
    if (fFontContainer->GlyphByName(rest.substr(0, rest.find(u' ')), glyph)) AddSequence(base, selector, glyph);
  }
}

}  // namespace glyphtide
