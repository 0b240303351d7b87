// The INDEX structure of CFF data, the lists of byte items built on it
// (Top DICTs, subroutines, charstrings) and the subroutine bias.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/font_exception.h"
#include "foundation/exceptions.h"
#include "tables/cff/cff_numbers.h"

namespace glyphtide {

class TCFFFont;
class TCFFFontEntry;

// Base of the CFF objects: the font and the font entry they belong to
// (the entry is nil for font-wide objects); not owned.
class TCFFObject : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(FontException)

  TCFFObject(TCFFFont* aParent, TCFFFontEntry* aEntry) : fParent(aParent), fEntry(aEntry) {}
  static uint32_t LogTag();

  TCFFFont* Parent() const { return fParent; }
  TCFFFontEntry* Entry() const { return fEntry; }

 protected:
  TCFFFont* fParent;
  TCFFFontEntry* fEntry;
};

// The items of the INDEX at the reader's position, as windows of its
// bytes; the reader is left after the last item. Raises FontException
// "Invalid CFF INDEX" for an offset size outside 1..4, offsets that do not
// start at 1, decrease or end outside the data, or counts the data cannot hold.
std::vector<std::span<const uint8_t>> ReadCFFIndexItems(TFontReader& aReader);

// The offset size for n items of aSum bytes in all.
int CFFIndexOffSize(uint64_t aSum, uint64_t aCount);
// Count, offSize, offsets and data; more than 65535 items raise "Too many items to store".
void WriteCFFIndex(TCFFBytes& aOut, const std::vector<TCFFBytes>& aItems);
// The bytes WriteCFFIndex writes for items of these sizes.
uint64_t CFFIndexSize(const std::vector<TCFFBytes>& aItems);

// An INDEX whose items are byte strings, each a copy of the item's bytes.
class TCFFStreamIndex : public TCFFObject {
 public:
  using TCFFObject::TCFFObject;

  int32_t GetCount() const { return static_cast<int32_t>(fItems.size()); }
  // An index outside the list raises FontException.
  const TCFFBytes& GetItem(int32_t aIndex) const;
  TCFFBytes& AddItem() { return fItems.emplace_back(); }
  virtual void Clear() { fItems.clear(); }

  void LoadFromStream(TFontReader& aReader);
  void SaveToStream(TCFFBytes& aOut) const { WriteCFFIndex(aOut, fItems); }
  uint64_t IndexSize() const { return CFFIndexSize(fItems); }

 protected:
  std::vector<TCFFBytes> fItems;
};

// Top DICT data, one item per font.
class TCFFTopDictIndex : public TCFFStreamIndex {
 public:
  using TCFFStreamIndex::TCFFStreamIndex;
};

class TCFFSubroutines : public TCFFStreamIndex {
 public:
  using TCFFStreamIndex::TCFFStreamIndex;

  int32_t Bias() const { return fBias; }
  // 0 for charstring type 1; else 107, 1131 or 32768 by the count.
  void CalculateBias(int32_t aCharstringType);
  void Clear() override {
    TCFFStreamIndex::Clear();
    fBias = 0;
  }

 private:
  int32_t fBias = 0;
};

}  // namespace glyphtide
