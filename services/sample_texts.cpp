/*
 * Holds titled sample texts, the selected index and a separate current title and text, and turns
 * all of it into bytes and back. Selecting an item copies its title and text into the current
 * ones; later edits of these do not reach the item. Clear removes only the items, so
 * RestoreDefaults and Assign set the index themselves. Reading has to follow the field order that
 * WriteTo lays down.
 */
#include "services/sample_texts.h"

#include "foundation/binary_reader.h"
#include "foundation/binary_writer.h"
#include "services/sample_text_sets.h"

namespace glyphtide {

namespace {

// A text value whose stored size is odd holds no whole UTF-16 text: the
// data are damaged. The size is checked against the data by the reader.
TText ReadSampleText(TBinaryDeSerializer& aReader) {
  const TTokenType tag = aReader.NextTokenType();
  if (tag == ttString || tag == ttWideString) {
    // Looks ahead without consuming, so ReadString below still starts at the tag. The size follows
    // the tag with its low byte first, so the lowest bit of head[1] tells odd from even: a size of
    // 7 is refused, 8 passes.
    uint8_t head[5];
    aReader.InternalPeek(head, sizeof head);
    if ((head[1] & 1) != 0) TSampleList::RaiseError(u"Damaged text in the sample-text list");
  }
  return aReader.ReadString();
}

// The order of the fields is the format, and ReadFrom mirrors it. Items store title before text,
// but the current pair is stored text first. A changed layout needs a new kFormatVersion, which
// makes ReadFrom stop at the version field.
void WriteTo(TBinarySerializer& aWriter, int32_t aItemIndex, const TText& aCurrentText, const TText& aCurrentTitle,
             const std::vector<std::unique_ptr<TTextSample>>& aItems) {
  aWriter.WriteInteger(TSampleList::kFormatVersion);
  aWriter.WriteInteger(0);  // reserved
  aWriter.WriteInteger(static_cast<int32_t>(aItems.size()));
  for (const auto& item : aItems) {
    aWriter.WriteString(item->Title());
    aWriter.WriteString(item->Text());
  }
  aWriter.WriteInteger(aItemIndex);
  aWriter.WriteString(aCurrentText);
  aWriter.WriteString(aCurrentTitle);
}

}  // namespace

// Goes through SetText so that the length limit holds from the start.
TTextSample::TTextSample(TText aTitle, TText aText) : fTitle(std::move(aTitle)) { SetText(std::move(aText)); }

void TTextSample::SetText(TText aText) {
  if (aText.size() > kMaxTextLength) aText.resize(kMaxTextLength);
  fText = std::move(aText);
}

void TTextSample::Assign(const TTextSample& aSource) {
  fTitle = aSource.fTitle;
  SetText(aSource.fText);
}

TSampleList::TSampleList(TAppTarget aTarget) : fTarget(aTarget) {}

void TSampleList::CheckIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"List index out of bounds (%d)", {aIndex});
}

TTextSample& TSampleList::GetTextSample(int32_t aIndex) {
  CheckIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

const TTextSample& TSampleList::GetTextSample(int32_t aIndex) const {
  CheckIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TTextSample& TSampleList::Add(TText aTitle, TText aText) {
  fItems.push_back(std::make_unique<TTextSample>(std::move(aTitle), std::move(aText)));
  return *fItems.back();
}

void TSampleList::Delete(int32_t aIndex) {
  CheckIndex(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  // With item 3 selected, deleting item 1 makes the index 2, and deleting item 5 leaves it at 3.
  if (aIndex == fItemIndex) {
    fItemIndex = -1;
  } else if (aIndex < fItemIndex) {
    --fItemIndex;
  }
}

void TSampleList::SetItemIndex(int32_t aValue) {
  if (aValue < -1 || aValue >= Count()) {
    fItemIndex = -1;
    return;
  }
  fItemIndex = aValue;
  if (aValue >= 0) {
    fCurrentTitle = fItems[static_cast<size_t>(aValue)]->Title();
    fCurrentText = fItems[static_cast<size_t>(aValue)]->Text();
  }
}

void TSampleList::RestoreDefaults() {
  Clear();
  for (TBuiltInSample& sample : BuiltInSamples(fTarget)) Add(std::move(sample.Title), std::move(sample.Text));
  // Must come after the items are added, as the index is checked against Count; an empty set ends
  // with -1.
  SetItemIndex(0);
}

void TSampleList::MoveEx(int32_t aCurrentIndex, int32_t aNewIndex) {
  CheckIndex(aCurrentIndex);
  CheckIndex(aNewIndex);
  // The new index counts in the list after the removal: moving 1 to 3 turns A B C D into A C D B.
  // If C was selected, its index goes from 2 to 1.
  std::unique_ptr<TTextSample> item = std::move(fItems[static_cast<size_t>(aCurrentIndex)]);
  fItems.erase(fItems.begin() + aCurrentIndex);
  fItems.insert(fItems.begin() + aNewIndex, std::move(item));
  if (aCurrentIndex == fItemIndex) {
    SetItemIndex(aNewIndex);
  } else if (fItemIndex > aCurrentIndex && fItemIndex <= aNewIndex) {
    --fItemIndex;  // the selected item moved up by one
  } else if (fItemIndex < aCurrentIndex && fItemIndex >= aNewIndex) {
    ++fItemIndex;
  }
}

void TSampleList::Assign(const TSampleList& aSource) {
  // Clearing would otherwise empty the source too.
  if (&aSource == this) return;
  Clear();
  // Set directly, because SetItemIndex would give -1 while the list is still empty. The target is
  // not copied.
  fItemIndex = aSource.fItemIndex;
  fCurrentTitle = aSource.fCurrentTitle;
  fCurrentText = aSource.fCurrentText;
  for (const auto& item : aSource.fItems) Add(item->Title(), item->Text());
}

std::string TSampleList::Serialize() const {
  TBinarySerializer writer;
  WriteTo(writer, fItemIndex, fCurrentText, fCurrentTitle, fItems);
  return writer.AsRawByteString();
}

std::vector<uint8_t> TSampleList::Serialize2() const {
  TBinarySerializer writer;
  WriteTo(writer, fItemIndex, fCurrentText, fCurrentTitle, fItems);
  return writer.GetBytes();
}

void TSampleList::ReadFrom(TBinaryDeSerializer& aReader) {
  Clear();
  if (aReader.ReadInteger() != kFormatVersion) return;
  aReader.ReadInteger();  // reserved
  const int32_t count = aReader.ReadInteger();
  for (int32_t i = 0; i < count; ++i) {
    TTextSample& item = Add({}, {});
    item.SetTitle(ReadSampleText(aReader));
    item.SetText(ReadSampleText(aReader));
  }
  // Set directly as well, since selecting would overwrite the stored current texts, which can
  // differ from those of the item.
  fItemIndex = aReader.ReadInteger();
  fCurrentText = ReadSampleText(aReader);
  fCurrentTitle = ReadSampleText(aReader);
  if (fItemIndex >= Count()) SetItemIndex(-1);
}

void TSampleList::DeSerialize(std::string_view aData) {
  try {
    TBinaryDeSerializer reader(aData.data(), static_cast<int64_t>(aData.size()));
    ReadFrom(reader);
  } catch (const std::exception&) {
    // Items read before the error do not remain, as restoring clears the list first.
    RestoreDefaults();
  }
}

void TSampleList::DeSerialize2(const std::vector<uint8_t>& aData) {
  DeSerialize(std::string_view(reinterpret_cast<const char*>(aData.data()), aData.size()));
}

}  // namespace glyphtide
