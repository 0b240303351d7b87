// The list of templates the program offers: the four read-only built-ins
// followed by the user's templates, which live in the template store
// "templates3.dat" in the per-user folder "Glyphtide".
//
// Store layout (big-endian): version $00010000, the number n of records
// (signed), then n records of a signed byte length L and L bytes of one
// template's XML document.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "handwriting/font_template.h"

namespace glyphtide {

class TFontTemplates : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EFontTemplateException)

  static constexpr uint32_t kStoreVersion = 0x00010000;

  TFontTemplates() = default;
  TFontTemplates(const TFontTemplates&) = delete;
  TFontTemplates& operator=(const TFontTemplates&) = delete;

  // The list owns the template; answers it.
  TFontTemplate* Add(std::unique_ptr<TFontTemplate> aTemplate);
  // Removes the template from the list and frees it; not in the list: nothing.
  void Remove(const TFontTemplate* aTemplate);
  void Clear();
  int32_t Count() const { return int32_t(TheTemplates.size()); }
  // Raises EFontTemplateException for an index outside the list.
  TFontTemplate* Items(int32_t aIndex) const;
  TFontTemplate* GetItem(int32_t aIndex) const { return Items(aIndex); }

  // Copies the list through the store layout, then ReadOnly per index.
  void Assign(TFontTemplates& aSource);

  // Appends the four built-in templates.
  void AddBuiltInTemplates();

  // Reads the store: "templates3.dat", or "templates.dat" when that does not
  // exist. Records that cannot be read are skipped with a warning; a store
  // that was not read cleanly is first copied aside as "<file>.bad". When
  // neither file exists the list gets the built-ins and the store is written
  // (a failure to write is ignored).
  void LoadFromFile();
  // Writes "templates3.dat" through a temporary file renamed over the old one.
  void SaveToFile();

  // Clears the list, adds the built-ins, then reads the records. A record
  // that does not parse is skipped with a warning; a store of another
  // version gives the built-ins alone, with a warning. A store whose layout
  // is broken raises EFontTemplateException, keeping the records before the
  // damage.
  void LoadFromStream(TStream& aStreamData);
  // Writes every template that is not ReadOnly, in list order.
  void SaveToStream(TStream& aStreamData);

  // What the last load could not read, one text per problem.
  const std::vector<TText>& Warnings() const { return fWarnings; }

  // $XDG_CONFIG_HOME/Glyphtide, or ~/.config/Glyphtide.
  static std::filesystem::path StoreFolder();

 private:
  void ReadRecords(TStream& aStreamData);

  std::vector<std::unique_ptr<TFontTemplate>> TheTemplates;
  std::vector<TText> fWarnings;
};

}  // namespace glyphtide
