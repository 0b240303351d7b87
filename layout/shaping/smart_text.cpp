/*
 * Keeps an editable text as a list of items: characters, glyph names, newlines, placeholders and
 * emptied items. The caret is fSelEnd, and the selection lies between it and fSelStart in either
 * direction. SetEnds() clamps both to the list and refreshes the items' selection flags, so it has
 * to follow a removal. Helpers such as Insert(), ParseText() and DeleteSelection() do not report
 * changes; their public callers call DoChange() when the whole edit is done. ParseText() reads the
 * slash notation that TextOfRange() writes, which is how items pass through the clipboard.
 */
#include "layout/shaping/smart_text.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "layout/shaping/glyph_positioning.h"
#include "layout/shaping/glyph_run_segment.h"
#include "layout/shaping/text_clipboard.h"

namespace glyphtide {

// --- an item

TSmartChar::TSmartChar(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName)
    : fCharType(aCharType), fCodePoint(aCodePoint), fGlyphName(aGlyphName) {}

// The records point back at this item, so each must drop the pointer before the item is gone.
TSmartChar::~TSmartChar() {
  for (TGlyphPositioning* record : fRecords) record->ForgetSmartChar(this);
}

// Changes the item in place: a negative code point makes it a glyph known by name, any other a
// character. The attached records are kept.
void TSmartChar::Update(int32_t aCodePoint, TTextView aGlyphName) {
  fCharType = aCodePoint < 0 ? ctGlyph : ctChar;
  fCodePoint = aCodePoint;
  fGlyphName = TText(aGlyphName);
}

// A newline answers 13, a carriage return; glyphs, placeholders and emptied items have no code
// point to give and answer a question mark.
int32_t TSmartChar::AsUCS4() const {
  if (fCharType == ctChar) return fCodePoint;
  if (fCharType == ctNewline) return 13;
  return '?';
}

// A record is listed once, however often it is attached.
void TSmartChar::Attach(TGlyphPositioning* aRecord) {
  if (std::find(fRecords.begin(), fRecords.end(), aRecord) == fRecords.end()) fRecords.push_back(aRecord);
}

void TSmartChar::Detach(TGlyphPositioning* aRecord) {
  std::erase(fRecords, aRecord);
  // The destination must not point at a detached record, so it falls back to the last one still
  // attached, or to null.
  if (fDestination == aRecord) fDestination = fRecords.empty() ? nullptr : fRecords.back();
}

// --- the text: items

TSmartChar& TSmartText::Item(int32_t aIndex) const {
  // An index from outside raises an error; internal loops that keep within Count() read fItems
  // directly.
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return *fItems[size_t(aIndex)];
}

int32_t TSmartText::IndexOf(const TSmartChar* aItem) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == aItem) return int32_t(i);
  return -1;
}

void TSmartText::DoChange() {
  if (OnChange) OnChange(*this);
}

// Places an item at the caret without touching the selection or reporting a change. Returns null
// when the text already holds the maximum. Unless the item is made current, the caret keeps its
// index and so stands before the new item.
TSmartChar* TSmartText::Insert(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent) {
  if (Count() >= kSmartTextMaxItems) return nullptr;
  const int32_t at = std::clamp(fSelEnd, 0, Count());
  auto placed = fItems.insert(fItems.begin() + at, std::make_unique<TSmartChar>(aCharType, aCodePoint, aGlyphName));
  if (aMakeCurrent) SetEnds(at + 1, at + 1);
  return placed->get();
}

TSmartChar* TSmartText::InsertItem(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent) {
  const bool full = Count() >= kSmartTextMaxItems;
  DeleteSelection();
  return full ? nullptr : Insert(aCharType, aCodePoint, aGlyphName, aMakeCurrent);
}

TSmartChar* TSmartText::AddChar(int32_t aCodePoint, bool aMakeCurrent) {
  TSmartChar* item = InsertItem(ctChar, aCodePoint, u"", aMakeCurrent);
  DoChange();
  return item;
}

TSmartChar* TSmartText::AddGlyph(TTextView aGlyphName, bool aMakeCurrent) {
  TSmartChar* item = InsertItem(ctGlyph, -1, aGlyphName, aMakeCurrent);
  DoChange();
  return item;
}

TSmartChar* TSmartText::AddNewline() {
  TSmartChar* item = InsertItem(ctNewline, -1, u"", true);
  DoChange();
  return item;
}

TSmartChar* TSmartText::AddPlaceholder() {
  TSmartChar* item = InsertItem(ctPlaceholder, -1, u"", true);
  DoChange();
  return item;
}

// Code points of 0 or below mean that there is no character, so the glyph name is used.
TSmartChar* TSmartText::AddCharacter(int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent) {
  return aCodePoint <= 0 ? AddGlyph(aGlyphName, aMakeCurrent) : AddChar(aCodePoint, aMakeCurrent);
}

void TSmartText::AddText(TTextView aText) {
  ParseText(aText);
  DoChange();
}

// Turns text into items at the caret, the first replacing the selection. A slash starts an escape:
// "/name" is a glyph, "//" a slash, "/?" a placeholder. So "/a b/?" gives glyph a, character b and
// a placeholder.
void TSmartText::ParseText(TTextView aText) {
  std::u32string codes = ToCodepoints(aText);
  // The closing zero ends a glyph name at the very end of the text; as a control code it adds no
  // item itself.
  codes.push_back(0);
  // An escape that ended without a name stands for the slash itself.
  const auto glyphOrSlash = [this](const std::u32string& aName) {
    if (aName.empty())
      InsertItem(ctChar, '/', u"", true);
    else
      InsertItem(ctGlyph, -1, FromCodepoints(aName), true);
  };
  size_t i = 0;
  while (i < codes.size()) {
    const char32_t code = codes[i];
    if (code == U'\n') {
      InsertItem(ctNewline, -1, u"", true);
      ++i;
    } else if (code == U'/') {
      std::u32string name;
      size_t j = i + 1;
      for (;;) {
        const char32_t next = j < codes.size() ? codes[j] : 0;
        // A line feed right after the slash; after a name it ends the name
        // as other control codes do, so the name is kept.
        if (next == U'\n' && name.empty()) {
          InsertItem(ctChar, '/', u"", true);
          InsertItem(ctNewline, -1, u"", true);
          ++j;
          break;
        }
        if (next == U'/') {
          if (name.empty()) {
            InsertItem(ctChar, '/', u"", true);
            ++j;
          } else {
            // j is not advanced here, so "/a/b" reads the second slash again and gives glyphs a
            // and b.
            glyphOrSlash(name);  // this slash starts the next escape
          }
          break;
        }
        // A question mark is special only right after the slash; later it is part of the name.
        if (next == U'?' && name.empty()) {
          InsertItem(ctPlaceholder, -1, u"", true);
          ++j;
          break;
        }
        // Names consist of printable ASCII without space, slash and backslash; anything else ends
        // them.
        if (next <= 32 || next == U'\\' || next > 126) {
          glyphOrSlash(name);
          // A space or backslash is a mere separator and is swallowed. Other enders are left for
          // the outer loop: a letter beyond ASCII becomes a character, a line feed a newline.
          if (next == U' ' || next == U'\\') ++j;
          break;
        }
        name.push_back(next);
        ++j;
      }
      i = j;
    } else {
      // Control codes are dropped, so of a "\r\n" pair only the line feed, handled above, leaves
      // an item.
      if (code > 31) InsertItem(ctChar, int32_t(code), u"", true);
      ++i;
    }
  }
}

// Overwrites the item at the caret, or adds one when the caret is at the end. The caret does not
// move, so the new item is the current one afterwards.
void TSmartText::SetCurrentCharEx(int32_t aCodePoint, TTextView aGlyphName) {
  if (fSelEnd < Count())
    Item(fSelEnd).Update(aCodePoint, aGlyphName);
  else
    Insert(aCodePoint < 0 ? ctGlyph : ctChar, aCodePoint, aGlyphName, false);
  DoChange();
}

void TSmartText::ClearCurrentChar() {
  if (fSelEnd >= Count()) return;
  Item(fSelEnd).Clear();
  DoChange();
}

// Replaces the item behind a glyph record with what shaping made of it, so the result stays as
// fixed items. Returns false, with the text unchanged, when the record has no item in this text or
// the result would be too long.
bool TSmartText::ForceCharacter(TGlyphPositioning& aGlyphPositioning) {
  TSmartChar* item = aGlyphPositioning.SmartChar();
  const int32_t position = IndexOf(item);
  if (item == nullptr || position < 0) return false;
  // What the records showing the item become, in segment order.
  struct TNewItem {
    int32_t CodePoint;
    TText GlyphName;
  };
  // Collected as copies before anything is erased, since destroying the item makes its records
  // forget it and the comparison in the loop would then find nothing.
  std::vector<TNewItem> made;
  // Position of the given record among the new items, used to place the caret at the end.
  size_t madeForRecord = 0;
  if (TGlyphRunSegment* segment = aGlyphPositioning.ScriptSegment()) {
    for (int32_t i = 0; i < segment->Count(); ++i) {
      TGlyphPositioning& record = segment->Record(i);
      if (record.SmartChar() != item) continue;
      if (&record == &aGlyphPositioning) madeForRecord = made.size();
      made.push_back({record.Glyph()->PreferredCodePoint(), record.Glyph()->Name()});
    }
  }
  // Without a segment, or with no matching record in it, the given record alone supplies the new
  // item.
  if (made.empty()) made.push_back({aGlyphPositioning.Glyph()->PreferredCodePoint(), aGlyphPositioning.Glyph()->Name()});
  // Ascending indexes to remove: the item itself and any others whose destination is this record,
  // such as several characters that ended in one glyph.
  std::vector<int32_t> gone;
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[size_t(i)]->Destination() == &aGlyphPositioning || i == position) gone.push_back(i);
  // Tested before the first change. At the maximum, removing one item and making two would exceed
  // it by one.
  if (Count() - int32_t(gone.size()) + int32_t(made.size()) > kSmartTextMaxItems) return false;
  int32_t at = position;
  // Erasing from the back keeps the remaining indexes valid. Each item removed before the position
  // moves the insertion point: with position 3 and indexes 2 and 3 to go, it ends at 2.
  for (auto index = gone.rbegin(); index != gone.rend(); ++index) {
    if (*index < position) --at;
    fItems.erase(fItems.begin() + *index);
  }
  SetEnds(at, at);
  for (const TNewItem& next : made)
    Insert(next.CodePoint <= 0 ? ctGlyph : ctChar, next.CodePoint <= 0 ? -1 : next.CodePoint, next.GlyphName, true);
  // The caret goes in front of the item made from the given record: inserted at 2, with that
  // record second of three, it stands at 3.
  SetEnds(at + int32_t(madeForRecord), at + int32_t(madeForRecord));
  DoChange();
  return true;
}

// --- caret and selection

void TSmartText::SetEnds(int32_t aStart, int32_t aEnd) {
  fSelStart = std::clamp(aStart, 0, Count());
  fSelEnd = std::clamp(aEnd, 0, Count());
  UpdateSelection();
}

void TSmartText::UpdateSelection() {
  // The ends may be in either order, as the caret can lie before the anchor. The upper end is
  // excluded, so equal ends select nothing.
  const int32_t low = std::min(fSelStart, fSelEnd), high = std::max(fSelStart, fSelEnd);
  for (int32_t i = 0; i < Count(); ++i) fItems[size_t(i)]->SetInSelection(i >= low && i < high);
}

// Collapses the selection to a caret at the value, whereas SetSelEnd() keeps the start and extends
// from it.
void TSmartText::SetSelStart(int32_t aValue) {
  const int32_t value = std::clamp(aValue, 0, Count());
  SetEnds(value, value);
  DoChange();
}

void TSmartText::SetSelEnd(int32_t aValue) {
  SetEnds(fSelStart, aValue);
  DoChange();
}

// Selects forward from the start; a negative count is taken as 0, and the end stops at the end of
// the text.
void TSmartText::SetSelCount(int32_t aValue) {
  SetEnds(fSelStart, std::min(fSelStart + std::max(aValue, 0), Count()));
  DoChange();
}

// The item after the caret; null when the caret is at the end.
TSmartChar* TSmartText::CurrentChar() const { return fSelEnd < Count() ? fItems[size_t(fSelEnd)].get() : nullptr; }

// An item that is not in this text puts the caret at 0.
void TSmartText::SetCurrentChar(const TSmartChar* aItem) { SetSelStart(std::max(IndexOf(aItem), 0)); }

// Compares the ends after clamping, so a move beyond either end of the text from that end answers
// false.
bool TSmartText::MoveCaret(int32_t aPosition, bool aSelection) {
  const int32_t oldStart = fSelStart, oldEnd = fSelEnd;
  SetEnds(aSelection ? fSelStart : aPosition, aPosition);
  return oldStart != fSelStart || oldEnd != fSelEnd;
}

// Reports at most one change per action, and none when the action answers false.
bool TSmartText::ChangeCurrent(TCursorAction aAction, bool aSelection) {
  const bool changed = ExecuteAction(aAction, aSelection);
  if (changed) DoChange();
  return changed;
}

bool TSmartText::ExecuteAction(TCursorAction aAction, bool aSelection) {
  const int32_t caret = fSelEnd, count = Count();
  const auto isCharacter = [this](int32_t i) { return fItems[size_t(i)]->IsCharacter(); };
  switch (aAction) {
    case caCut:
      if (!HasSelection()) return false;
      CopySelection();
      DeleteSelection();
      return true;
    case caCopy:
      if (!HasSelection()) return false;
      CopySelection();
      return true;
    case caPaste: {
      // The text is fetched first, so an empty or absent clipboard leaves the selection in place.
      ITextClipboard* clipboard = Clipboard();
      const TText text = clipboard != nullptr ? clipboard->Text() : TText();
      if (text.empty()) return false;
      DeleteSelection();
      ParseText(text);
      return true;
    }
    case caSelectAll: {
      const int32_t oldStart = fSelStart, oldEnd = fSelEnd;
      SetEnds(0, count);
      return oldStart != fSelStart || oldEnd != fSelEnd;
    }
    case caSelectNone: {
      const int32_t oldStart = fSelStart, oldEnd = fSelEnd;
      SetEnds(0, 0);
      return oldStart != 0 || oldEnd != 0;
    }
    case caLeftChar: {
      if (caret >= count) return MoveCaret(0, aSelection);
      int32_t target = caret;
      for (int32_t i = caret - 1; i >= 0; --i)
        if (isCharacter(i)) {
          target = i;
          break;
        }
      return MoveCaret(target, aSelection);
    }
    case caRightChar: {
      if (caret >= count) return MoveCaret(0, aSelection);
      int32_t target = caret;
      // Skips items that are not characters; if none follows, the target remains the caret and
      // nothing changes.
      for (int32_t i = caret + 1; i < count; ++i)
        if (isCharacter(i)) {
          target = i;
          break;
        }
      return MoveCaret(target, aSelection);
    }
    case caUp:
    case caHome:
      return MoveCaret(0, aSelection);
    case caDown:
    case caEnd:
      return MoveCaret(count, aSelection);
    case caLeft:
      return caret > 0 && MoveCaret(caret - 1, aSelection);
    case caRight:
      return caret < count && MoveCaret(caret + 1, aSelection);
    case caBOL: {
      int32_t target = 0;
      // Looks back for the newline before the caret and stops behind it: with items a, newline, b,
      // c and the caret at 4, the target is 2. On the first line it is 0.
      for (int32_t i = caret - 1; i >= 0; --i)
        if (fItems[size_t(i)]->CharType() == ctNewline) {
          target = i + 1;
          break;
        }
      return MoveCaret(target, aSelection);
    }
    case caEOL: {
      int32_t target = count;
      // Starts at the caret itself, so a caret already in front of a newline stays there.
      for (int32_t i = caret; i < count; ++i)
        if (fItems[size_t(i)]->CharType() == ctNewline) {
          target = i;
          break;
        }
      return MoveCaret(target, aSelection);
    }
    case caBack:
      // A selection is removed as a whole and takes the place of the single deletion.
      if (DeleteSelection()) return true;
      if (caret <= 0) return false;
      // The caret steps back before the item goes, so it ends where the item was.
      SetEnds(caret - 1, caret - 1);
      return DeleteItemsAt(caret - 1, 1);
    case caDelete:
      if (DeleteSelection()) return true;
      return caret < count && DeleteItemsAt(caret, 1);
  }
  return false;
}

// --- text and clipboard

TText TSmartText::TextOfRange(int32_t aFrom, int32_t aTo) const {
  const int32_t from = std::clamp(std::min(aFrom, aTo), 0, Count());
  const int32_t to = std::clamp(std::max(aFrom, aTo), 0, Count());
  TText text;
  for (int32_t i = from; i < to; ++i) {
    const TSmartChar& item = *fItems[size_t(i)];
    switch (item.CharType()) {
      case ctChar:
        // A slash is doubled, because a single one would be read back as the start of an escape.
        text += item.CodePoint() == '/' ? TText(u"//") : FromCodepoint(char32_t(std::max(item.CodePoint(), 0)));
        break;
      case ctGlyph:
        text += u"/" + item.GlyphName();
        // A character read straight after the name would lengthen it.
        if (i + 1 < to && fItems[size_t(i + 1)]->CharType() == ctChar) text += u"\\";
        break;
      case ctNewline:
        text += u"\r\n";
        break;
      case ctPlaceholder:
        text += u"/?";
        break;
      case ctEmpty:
        break;
    }
  }
  return text;
}

// A clipboard set on this text comes before the common one; both may be null, which callers must
// test.
ITextClipboard* TSmartText::Clipboard() const { return fClipboard != nullptr ? fClipboard : TextClipboard(); }

void TSmartText::CopySelection() const {
  ITextClipboard* clipboard = Clipboard();
  if (clipboard != nullptr && HasSelection()) clipboard->SetText(TextOfRange(fSelStart, fSelEnd));
}

void TSmartText::CutSelection() {
  CopySelection();
  if (DeleteSelection()) DoChange();
}

void TSmartText::PasteText() {
  ITextClipboard* clipboard = Clipboard();
  const TText text = clipboard != nullptr ? clipboard->Text() : TText();
  if (text.empty()) return;
  DeleteSelection();
  // AddText() reports the change, so the deletion before it needs no report of its own.
  AddText(text);
}

bool TSmartText::DeleteItemsAt(int32_t aFrom, int32_t aCount) {
  if (aCount <= 0 || aFrom < 0 || aFrom + aCount > Count()) return false;
  fItems.erase(fItems.begin() + aFrom, fItems.begin() + aFrom + aCount);
  // The list is shorter now, so the ends are clamped again and the selection flags recomputed.
  SetEnds(fSelStart, fSelEnd);
  return true;
}

bool TSmartText::DeleteSelection() {
  if (!HasSelection()) return false;
  const int32_t low = std::min(fSelStart, fSelEnd), high = std::max(fSelStart, fSelEnd);
  fItems.erase(fItems.begin() + low, fItems.begin() + high);
  // The caret goes to where the selection began, whichever direction it was made in.
  SetEnds(low, low);
  return true;
}

}  // namespace glyphtide
