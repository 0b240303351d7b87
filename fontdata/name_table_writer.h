// The records of the 'name' table writer: each field flattened out of the
// tree with its text as it will be stored, and the sharing of strings: a
// text found inside a longer one of the same width is stored only once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/name_table_model.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

class TExtendedNameField : public TObjectEx {
 public:
  // The stored text: the UTF-16 units on platforms 0 and 3, one character
  // per byte on the others.
  const TText& NameString() const { return FNameString; }
  void SetNameString(TTextView aNameString);
  uint16_t PlatformID() const { return FPlatformID; }
  void SetPlatformID(uint16_t aPlatformID);
  // Platforms 0 and 3.
  bool IsWide() const;

  uint16_t PlatformSpecificEncodingID = 0;
  uint16_t LanguageID = 0;
  uint16_t NameID = 0;
  int32_t StringLength = 0;                           // bytes
  int32_t StringOffset = 0;                           // into the string storage
  const TExtendedNameField* EmbeddedField = nullptr;  // the field whose bytes hold this text too
  int32_t EmbeddedOffset = 0;                         // characters into EmbeddedField's text

  // Where the text's bytes start in the string storage, following the
  // chain of containers.
  int64_t GetEmbeddedFieldStringOffset() const;

 private:
  void UpdateStringLength();

  TText FNameString;
  uint16_t FPlatformID = 0;
};

class TExtendedNameFieldList : public TObjectEx {
 public:
  // Flattens the tree platform by platform, language by language, field by
  // field, converting each text for its platform and encoding.
  explicit TExtendedNameFieldList(const TNameList& aNameList);

  int32_t Count() const { return static_cast<int32_t>(TheExtendedNameFields.size()); }
  TExtendedNameField& Get(int32_t aIndex) const { return *TheExtendedNameFields.at(static_cast<size_t>(aIndex)); }

  // Shares strings, puts the fields in record order (platform, encoding,
  // language, name id) and gives the unshared ones their offsets. Returns
  // the size of the string storage.
  int64_t CalculateOffsets();

  std::vector<std::unique_ptr<TExtendedNameField>> TheExtendedNameFields;
};

}  // namespace glyphtide
