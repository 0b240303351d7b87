// The editable model behind a live-shaped text box: items (characters,
// named glyphs, line breaks, placeholders, empty slots) with a caret, a
// selection, clipboard commands and cursor movement. Glyph records link
// back to the item that produced them; either side unlinks when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class ITextClipboard;
class TGlyphPositioning;

enum class TCharType : uint8_t { ctChar, ctGlyph, ctEmpty, ctNewline, ctPlaceholder };
using enum TCharType;

enum class TCursorAction : uint8_t {
  caCut, caCopy, caPaste, caSelectAll, caSelectNone, caLeftChar, caRightChar, caUp, caDown, caLeft, caRight,
  caBOL, caEOL, caHome, caEnd, caBack, caDelete
};
using enum TCursorAction;

// Items a smart text holds at most.
inline constexpr int32_t kSmartTextMaxItems = 1024;

class TSmartChar : public TObjectEx {
 public:
  TSmartChar(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName);
  // Every record that refers to the item forgets it.
  ~TSmartChar() override;
  TSmartChar(const TSmartChar&) = delete;
  TSmartChar& operator=(const TSmartChar&) = delete;

  TCharType CharType() const { return fCharType; }
  int32_t CodePoint() const { return fCodePoint; }
  const TText& GlyphName() const { return fGlyphName; }
  bool InSelection() const { return fInSelection; }
  void SetInSelection(bool aValue) { fInSelection = aValue; }
  // The record that shows the item now; none once it has gone.
  TGlyphPositioning* Destination() const { return fDestination; }

  // A glyph item for a negative code point, else a character item.
  void Update(int32_t aCodePoint, TTextView aGlyphName);
  void Clear() { fCharType = ctEmpty; }
  bool IsCharacter() const { return fCharType == ctChar || fCharType == ctGlyph; }
  // The code point of a character, 13 for a line break, else "?".
  int32_t AsUCS4() const;

  // Kept by the records (glyph_positioning.cpp): a record refers to the
  // item, shows it, or stops referring to it.
  void Attach(TGlyphPositioning* aRecord);
  void SetDestination(TGlyphPositioning* aRecord) { fDestination = aRecord; }
  void Detach(TGlyphPositioning* aRecord);

 private:
  TCharType fCharType;
  int32_t fCodePoint;
  TText fGlyphName;
  bool fInSelection = false;
  TGlyphPositioning* fDestination = nullptr;
  std::vector<TGlyphPositioning*> fRecords;
};

class TSmartText : public TObjectEx {
 public:
  TSmartText() = default;
  TSmartText(const TSmartText&) = delete;
  TSmartText& operator=(const TSmartText&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TSmartChar& Item(int32_t aIndex) const;
  int32_t IndexOf(const TSmartChar* aItem) const;

  // --- adding (each fires OnChange)
  TSmartChar* AddChar(int32_t aCodePoint, bool aMakeCurrent = true);
  TSmartChar* AddGlyph(TTextView aGlyphName, bool aMakeCurrent = true);
  TSmartChar* AddNewline();
  TSmartChar* AddPlaceholder();
  // A glyph item for a code point that is not positive, else a character item.
  TSmartChar* AddCharacter(int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent = true);
  // Deletes the selection, then inserts at the caret; none (after the
  // deletion) when the text was full. Does not fire OnChange.
  TSmartChar* InsertItem(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent);
  // Escaped text ("/name", "//", "/?", line feeds) into items, the caret behind each.
  void AddText(TTextView aText);
  void SetCurrentCharEx(int32_t aCodePoint, TTextView aGlyphName);
  void ClearCurrentChar();
  // The item behind a shaped record becomes one explicit item per record
  // showing it; false (nothing changes) when the record's item is gone or
  // the items would not fit.
  bool ForceCharacter(TGlyphPositioning& aGlyphPositioning);

  // --- caret and selection
  bool ChangeCurrent(TCursorAction aAction, bool aSelection);
  bool HasSelection() const { return fSelStart != fSelEnd; }
  int32_t SelStart() const { return fSelStart; }
  void SetSelStart(int32_t aValue);
  int32_t SelEnd() const { return fSelEnd; }
  void SetSelEnd(int32_t aValue);
  int32_t SelCount() const { return fSelEnd > fSelStart ? fSelEnd - fSelStart : fSelStart - fSelEnd; }
  void SetSelCount(int32_t aValue);
  int32_t Current() const { return fSelEnd; }
  void SetCurrent(int32_t aValue) { SetSelStart(aValue); }
  TSmartChar* CurrentChar() const;
  void SetCurrentChar(const TSmartChar* aItem);

  // --- text and clipboard
  TText Text() const { return TextOfRange(0, Count()); }
  TText TextOfRange(int32_t aFrom, int32_t aTo) const;
  // The clipboard used; none: the process-wide one.
  void SetClipboard(ITextClipboard* aClipboard) { fClipboard = aClipboard; }
  void CopySelection() const;
  void CutSelection();
  void PasteText();
  bool DeleteSelection();

  std::function<void(TSmartText&)> OnChange;

 private:
  ITextClipboard* Clipboard() const;
  bool ExecuteAction(TCursorAction aAction, bool aSelection);
  // AddText without OnChange.
  void ParseText(TTextView aText);
  // The caret to aPosition, the start following unless aSelection; true
  // when an end moved. No OnChange.
  bool MoveCaret(int32_t aPosition, bool aSelection);
  bool DeleteItemsAt(int32_t aFrom, int32_t aCount);
  TSmartChar* Insert(TCharType aCharType, int32_t aCodePoint, TTextView aGlyphName, bool aMakeCurrent);
  void SetEnds(int32_t aStart, int32_t aEnd);
  void UpdateSelection();
  void DoChange();

  std::vector<std::unique_ptr<TSmartChar>> fItems;
  int32_t fSelStart = 0;
  int32_t fSelEnd = 0;
  ITextClipboard* fClipboard = nullptr;
};

}  // namespace glyphtide
