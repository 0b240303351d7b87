/*
 * Keeps an ordered, owning list of templates and converts it to and from a binary store of
 * length-prefixed records. Loading rebuilds the built-ins and then appends the stored records, so
 * saving leaves out read-only templates. Damage to the framing raises an exception, whereas a
 * record with unreadable content costs only itself, because its length already tells where the
 * next one starts.
 */
#include "handwriting/font_templates.h"

#include <algorithm>

#include "fontdata/font_reader_stream.h"

namespace glyphtide {

namespace {

void WriteInt32BE(TStream& aStream, uint32_t aValue) {
  const uint8_t bytes[4] = {uint8_t(aValue >> 24), uint8_t(aValue >> 16), uint8_t(aValue >> 8), uint8_t(aValue)};
  aStream.WriteBuffer(bytes, 4);
}

}  // namespace

TFontTemplate* TFontTemplates::Add(std::unique_ptr<TFontTemplate> aTemplate) {
  TheTemplates.push_back(std::move(aTemplate));
  // The list holds pointers, so this address stays valid while the list grows, until Remove, Clear
  // or a load frees the template.
  return TheTemplates.back().get();
}

void TFontTemplates::Remove(const TFontTemplate* aTemplate) {
  std::erase_if(TheTemplates, [&](const auto& t) { return t.get() == aTemplate; });
}

void TFontTemplates::Clear() { TheTemplates.clear(); }

TFontTemplate* TFontTemplates::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
  return TheTemplates[size_t(aIndex)].get();
}

void TFontTemplates::Assign(TFontTemplates& aSource) {
  TMemoryStream stream;
  aSource.SaveToStream(stream);
  stream.SetPosition(0);
  LoadFromStream(stream);
  // Read-only templates are not written but rebuilt by the load, so the two counts can differ; the
  // smaller one keeps both indexes in range. Pairing by index relies on the source starting with
  // the built-ins.
  const int32_t count = std::min(Count(), aSource.Count());
  for (int32_t i = 0; i < count; ++i) Items(i)->ReadOnly = aSource.Items(i)->ReadOnly;
}

void TFontTemplates::LoadFromStream(TStream& aStreamData) {
  Clear();
  fWarnings.clear();
  AddBuiltInTemplates();
  ReadRecords(aStreamData);
}

void TFontTemplates::ReadRecords(TStream& aStreamData) {
  TStreamFontReader source(aStreamData);
  TFontReader& store = source.Reader();
  const int32_t version = store.ReadInt32();
  const int32_t count = store.ReadInt32();
  if (store.Failed()) RaiseError(u"The template store is damaged: it ends in its header.");
  source.SetStreamPositionToReader();
  // Only the upper half counts: $00010005 is read like $00010000, while $00020000 ends here with
  // the built-ins alone.
  if ((uint32_t(version) >> 16) != 1) {
    fWarnings.push_back(SafeFormat(u"The template store has the unknown version $%.8x.", {version}));
    return;
  }
  // Each record takes at least its 4-byte length.
  if (count > 0 && !store.CheckRecords(size_t(count), 4)) {
    RaiseError(u"The template store is damaged: %d records do not fit in it.", {count});
  }
  // A negative count skips both the check above and this loop, and so reads as an empty store.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t length = store.ReadInt32();
    // A negative length must not reach the cast, which would turn it into a huge size; the empty
    // span leads to the exception below.
    const std::span<const uint8_t> bytes = length < 0 ? std::span<const uint8_t>() : store.ReadSpan(size_t(length));
    if (store.Failed() || length < 0) {
      RaiseError(u"The template store is damaged: record %d of %d is cut off.", {i + 1, count});
    }
    source.SetStreamPositionToReader();
    // Each record gets a stream of its own, so its parser cannot run on into the next record.
    TMemoryStream record(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto t = std::make_unique<TFontTemplate>();
    try {
      t->LoadFromStream(record);
    } catch (const Exception& e) {
      const TText warning =
          SafeFormat(u"Template record %d could not be read and was skipped: %s", {i + 1, e.Message()});
      LogWarning(warning);
      fWarnings.push_back(warning);
      continue;
    }
    Add(std::move(t));
  }
}

void TFontTemplates::SaveToStream(TStream& aStreamData) {
  int32_t count = 0;
  // The count precedes the records, so this filter must match the one in the loop below.
  for (const auto& t : TheTemplates) count += t->ReadOnly ? 0 : 1;
  WriteInt32BE(aStreamData, kStoreVersion);
  WriteInt32BE(aStreamData, uint32_t(count));
  for (const auto& t : TheTemplates) {
    if (t->ReadOnly) continue;
    // Buffered first, because the length has to be written ahead of the bytes.
    TMemoryStream record;
    t->SaveToStream(record);
    WriteInt32BE(aStreamData, uint32_t(record.Size()));
    record.SaveToStream(aStreamData);
  }
}

}  // namespace glyphtide
