/*
 * Turns the name tree into the stored table. SaveToStream flattens it into a
 * TExtendedNameFieldList with the texts already encoded, lets CalculateOffsets share strings, sort
 * the records and assign offsets, and then writes header, records and strings. The steps depend on
 * that order: the offset limit can be checked only once offsets exist, and the strings must be
 * written in the field order that assigned them. Fields refer to their containers by raw pointer,
 * so the field list must stay alive while offsets are read.
 */
#include "fontdata/name_table_writer.h"

#include <algorithm>
#include <tuple>

#include "fontdata/font_stream.h"
#include "fontdata/name_record_text.h"
#include "fontdata/name_table.h"

namespace glyphtide {

namespace {

constexpr int64_t cMaxUInt16 = 0xFFFF;
constexpr int64_t cHeaderSize = 6;
constexpr int64_t cRecordSize = 12;
// The records that fit before the 16-bit string offset runs out.
constexpr int64_t cMaxRecords = (cMaxUInt16 - cHeaderSize) / cRecordSize;

// "name 4 (platform 3, encoding 1, language 0x0409)"
TText FieldLabel(const TExtendedNameField& aField) {
  return SafeFormat(u"name %d (platform %d, encoding %d, language 0x%.4x)",
                    {int32_t{aField.NameID}, int32_t{aField.PlatformID()}, int32_t{aField.PlatformSpecificEncodingID},
                     int32_t{aField.LanguageID}});
}

// Lets each field be stored inside a longer one of the same width. aFields
// is sorted by length, longest first.
void EmbedContainedStrings(const std::vector<TExtendedNameField*>& aFields) {
  for (size_t i = 0; i < aFields.size(); ++i) {
    const TExtendedNameField& container = *aFields[i];
    for (size_t j = i + 1; j < aFields.size(); ++j) {
      TExtendedNameField& field = *aFields[j];
      // Empty texts are left out because find would place them in any container. A field keeps its
      // first match, and since whatever contains that container would have been tried earlier, a
      // container always has bytes of its own. With the wide texts "Arial Bold Italic", "Bold
      // Italic" and "Italic", both shorter ones point into the first, at characters 6 and 11.
      if (field.EmbeddedField || field.NameString().empty() || field.IsWide() != container.IsWide()) continue;
      const size_t at = container.NameString().find(field.NameString());
      if (at == TText::npos) continue;
      field.EmbeddedField = &container;
      field.EmbeddedOffset = static_cast<int32_t>(at);
    }
  }
}

// The record count, checked before the strings are shared (a search of
// every pair).
void CheckRecordCount(const TExtendedNameFieldList& aFields) {
  // (65535 - 6) / 12 gives 5460 records, whose strings start at byte 65526; one more record would
  // need 65538.
  if (aFields.Count() <= cMaxRecords) return;
  RaiseErrorAs<Exception>(
      SafeFormat(u"The name table cannot hold %d names: its records and offsets fit %d names at most. The first "
                 u"one beyond is %s.",
                 {aFields.Count(), cMaxRecords, FieldLabel(aFields.Get(static_cast<int32_t>(cMaxRecords)))}));
}

// Every limit of the stored form, checked before anything is written.
void CheckLimits(const TExtendedNameFieldList& aFields) {
  CheckRecordCount(aFields);
  for (const auto& field : aFields.TheExtendedNameFields) {
    if (field->StringLength > cMaxUInt16)
      RaiseErrorAs<Exception>(SafeFormat(u"The text of %s is %d bytes long; a name holds at most 65535 bytes.",
                                         {FieldLabel(*field), field->StringLength}));
    // Only the start of a text is limited: one that starts at byte 65535 passes even though it
    // runs beyond.
    if (field->GetEmbeddedFieldStringOffset() > cMaxUInt16)
      RaiseErrorAs<Exception>(SafeFormat(
          u"The names are too long together: the text of %s would start at byte %d of the name table's strings, "
          u"past the 65535 bytes its offsets reach.",
          {FieldLabel(*field), field->GetEmbeddedFieldStringOffset()}));
  }
}

}  // namespace

void TExtendedNameField::SetNameString(TTextView aNameString) {
  FNameString = TText(aNameString);
  UpdateStringLength();
}

void TExtendedNameField::SetPlatformID(uint16_t aPlatformID) {
  FPlatformID = aPlatformID;
  UpdateStringLength();
}

bool TExtendedNameField::IsWide() const { return name_record_text::IsWidePlatform(FPlatformID); }

void TExtendedNameField::UpdateStringLength() {
  // Computed in 64 bits and capped, so an enormous text gives INT32_MAX, which CheckLimits still
  // rejects, instead of a wrapped length.
  const int64_t length = static_cast<int64_t>(FNameString.size()) * (IsWide() ? 2 : 1);
  StringLength = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
}

int64_t TExtendedNameField::GetEmbeddedFieldStringOffset() const {
  if (!EmbeddedField) return StringOffset;
  // EmbeddedOffset counts characters, so on a wide platform character 11 is 22 bytes into the
  // container. The field's own width serves because sharing requires equal widths.
  return int64_t{EmbeddedOffset} * (IsWide() ? 2 : 1) + EmbeddedField->GetEmbeddedFieldStringOffset();
}

TExtendedNameFieldList::TExtendedNameFieldList(const TNameList& aNameList) {
  for (int32_t p = 0; p < aNameList.Count(); ++p) {
    const TNamePlatformList& platform = aNameList.Get(p);
    for (int32_t l = 0; l < platform.Count(); ++l) {
      const TNameLanguageList& language = platform.Get(l);
      for (int32_t f = 0; f < language.Count(); ++f) {
        const TNameField& source = language.Get(f);
        auto field = std::make_unique<TExtendedNameField>();
        field->SetPlatformID(platform.PlatformID);
        field->PlatformSpecificEncodingID = platform.PlatformSpecificEncodingID;
        field->LanguageID = language.LanguageID;
        field->NameID = source.NameID;
        field->SetNameString(
            name_record_text::Encode(platform.PlatformID, platform.PlatformSpecificEncodingID, source.NameString()));
        TheExtendedNameFields.push_back(std::move(field));
      }
    }
  }
}

int64_t TExtendedNameFieldList::CalculateOffsets() {
  std::vector<TExtendedNameField*> byLength;
  for (const auto& field : TheExtendedNameFields) byLength.push_back(field.get());
  // Longest first, as EmbedContainedStrings needs; among equal texts of one width, the first keeps
  // the bytes or the container and the rest share the same place.
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const auto* a, const auto* b) { return a->StringLength > b->StringLength; });
  EmbedContainedStrings(byLength);

  // Sorting moves the unique_ptrs and not the fields, so the EmbeddedField pointers set above stay
  // valid.
  std::stable_sort(TheExtendedNameFields.begin(), TheExtendedNameFields.end(), [](const auto& a, const auto& b) {
    return std::tuple(a->PlatformID(), a->PlatformSpecificEncodingID, a->LanguageID, a->NameID) <
           std::tuple(b->PlatformID(), b->PlatformSpecificEncodingID, b->LanguageID, b->NameID);
  });
  // Shared fields take no space: with unshared lengths 10, 34 and 8 the offsets are 0, 10 and 44,
  // and the result is 52.
  int64_t offset = 0;
  for (const auto& field : TheExtendedNameFields) {
    if (field->EmbeddedField) continue;
    field->StringOffset = static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX));
    offset += field->StringLength;
  }
  return offset;
}

void TTableName::SaveToStream(TStream& aStreamData) const {
  TExtendedNameFieldList fields(NameList());
  CheckRecordCount(fields);
  fields.CalculateOffsets();
  CheckLimits(fields);

  // The table is built whole, then written with one call.
  TMemoryStream table;
  const int32_t count = fields.Count();
  const int32_t stringOffset = 6 + 12 * count;
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, count);
  WriteUInt16BE(table, stringOffset);
  for (const auto& field : fields.TheExtendedNameFields) {
    WriteUInt16BE(table, field->PlatformID());
    WriteUInt16BE(table, field->PlatformSpecificEncodingID);
    WriteUInt16BE(table, field->LanguageID);
    WriteUInt16BE(table, field->NameID);
    WriteUInt16BE(table, field->StringLength);
    WriteUInt16BE(table, static_cast<int32_t>(field->GetEmbeddedFieldStringOffset()));
  }
  // Must skip the same fields in the same order as CalculateOffsets, or the offsets in the records
  // would point at the wrong bytes.
  for (const auto& field : fields.TheExtendedNameFields) {
    if (!field->EmbeddedField) name_record_text::WriteEncoded(table, field->PlatformID(), field->NameString());
  }
  table.SaveToStream(aStreamData);
  aStreamData.Seek(0, soEnd);
}

}  // namespace glyphtide
