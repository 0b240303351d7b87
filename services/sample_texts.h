// The titled sample texts of the font preview, the selection and the
// current (possibly edited) title and text, the built-in sets of the two
// products, and the serialised form kept in the settings (as Base64).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TBinaryDeSerializer;

GLYPHTIDE_DECLARE_EXCEPTION(ESampleListError, Exception);

// The product whose built-in samples a list uses.
enum class TAppTarget : int32_t { atRackmere = 0, atGlyphtide = 1 };
using enum TAppTarget;

class TTextSample {
 public:
  static constexpr size_t kMaxTextLength = 2048;  // UTF-16 code units

  TTextSample() = default;
  TTextSample(TText aTitle, TText aText);

  const TText& Title() const { return fTitle; }
  void SetTitle(TText aTitle) { fTitle = std::move(aTitle); }
  const TText& Text() const { return fText; }
  // Keeps the first kMaxTextLength units.
  void SetText(TText aText);
  void Assign(const TTextSample& aSource);

 private:
  TText fTitle;
  TText fText;
};

class TSampleList : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(ESampleListError)

  static constexpr int32_t kFormatVersion = 2;

  explicit TSampleList(TAppTarget aTarget);

  TAppTarget Target() const { return fTarget; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises ESampleListError for an index outside the list.
  TTextSample& GetTextSample(int32_t aIndex);
  const TTextSample& GetTextSample(int32_t aIndex) const;
  TTextSample& Add(TText aTitle, TText aText);
  // Removes the item; the selection follows its item or becomes -1 (the
  // current title and text stay).
  void Delete(int32_t aIndex);
  void Clear() { fItems.clear(); }

  int32_t ItemIndex() const { return fItemIndex; }
  // Outside -1 .. Count-1: -1 with the current title and text kept. A valid
  // index copies the item's title and text into the current ones.
  void SetItemIndex(int32_t aValue);
  const TText& CurrentText() const { return fCurrentText; }
  void SetCurrentText(TText aText) { fCurrentText = std::move(aText); }
  const TText& CurrentTitle() const { return fCurrentTitle; }
  void SetCurrentTitle(TText aTitle) { fCurrentTitle = std::move(aTitle); }

  // Clears the list and fills the built-in set of the target, the first
  // sample selected.
  void RestoreDefaults();
  // Moves an item; the selection moves with it.
  void MoveEx(int32_t aCurrentIndex, int32_t aNewIndex);
  // Copies the selection and current texts as they are, then every item.
  void Assign(const TSampleList& aSource);

  // The serialised bytes: as a raw byte string, and as a byte array.
  std::string Serialize() const;
  std::vector<uint8_t> Serialize2() const;
  // Any read error leaves the built-in set; another format version an
  // empty list.
  void DeSerialize(std::string_view aData);
  void DeSerialize2(const std::vector<uint8_t>& aData);

 private:
  void CheckIndex(int32_t aIndex) const;
  void ReadFrom(TBinaryDeSerializer& aReader);

  std::vector<std::unique_ptr<TTextSample>> fItems;
  int32_t fItemIndex = -1;
  TText fCurrentText;
  TText fCurrentTitle;
  TAppTarget fTarget;
};

}  // namespace glyphtide
