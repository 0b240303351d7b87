// The project stream forms of the feature parameters. Readers check every
// count and text length against the bytes left and fill fresh parts, which
// replace the content only when the whole record was read.
#include "fontdata/project_stream_values.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_params.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Language id, name id and an empty text.
constexpr int64_t kNameRecordSize = 12;
// The older form's marker before the character variants.
constexpr uint16_t kCharacterVariantsMarker = 1244;

// The 16-bit values are stored high byte first, while the helper takes the low byte first, so the
// halves are swapped. The marker 1244 lies in the stream as 04 DC, arrives as 0xDC04 and becomes
// 0x04DC.
uint16_t ReadUInt16BigEndian(TStream& aStream) {
  const uint16_t value = project_stream::ReadUInt16(aStream);
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}

void ReadNames(TStream& aStream, TNameInfoList& aNames) {
  // The record size is the smallest a name can take, so a count of 1000 needs at least 12,000
  // bytes left. This stops a damaged count before the loop starts.
  const int32_t count = project_stream::ReadCount(aStream, kNameRecordSize, u"name");
  aNames.Clear();
  for (int32_t i = 0; i < count; ++i) {
    // Language and name id are read in statements of their own because C++ does not fix the order
    // in which call arguments are evaluated.
    const int32_t language = project_stream::ReadInt32(aStream);
    const int32_t nameId = project_stream::ReadInt32(aStream);
    aNames.AddName(language, nameId, project_stream::ReadText(aStream));
  }
}

// Values that are no Unicode scalar values are dropped.
void ReadCharacters(TStream& aStream, TCharacterSelection& aCharacters) {
  const int32_t count = project_stream::ReadCount(aStream, 4, u"character");
  aCharacters.Clear();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t codepoint = project_stream::ReadInt32(aStream);
    // The surrogates 0xD800 to 0xDFFF are left out too. A dropped value has still used its four
    // bytes, so the next read starts at the right place.
    if (codepoint >= 0 && codepoint <= 0x10FFFF && (codepoint < 0xD800 || codepoint > 0xDFFF))
      aCharacters.Add(codepoint);
  }
}

void WriteCharacters(TStream& aStream, const TCharacterSelection& aCharacters) {
  WriteInteger(aStream, aCharacters.Count());
  for (const int32_t codepoint : aCharacters) WriteInteger(aStream, codepoint);
}

// The name id is not part of the record, as export assigns a new one.
void ReadOpticalSize(TStream& aStream, TFeatureParamOpticalSize& aSize) {
  aSize.SetDesignSize(ReadUInt16BigEndian(aStream));
  aSize.SetSubfamilyValue(ReadUInt16BigEndian(aStream));
  aSize.SetRangeStartAfter(ReadUInt16BigEndian(aStream));
  aSize.SetRangeEndAt(ReadUInt16BigEndian(aStream));
  ReadNames(aStream, aSize.Names());
}

void ReadVariants(TStream& aStream, TFeatureParamCharacterVariants& aVariants) {
  // The stream holds no variant count, so the loop relies on exactly kVariantCount records;
  // changing that constant changes the format.
  for (int32_t k = 0; k < TFeatureParamCharacterVariants::kVariantCount; ++k) {
    ReadNames(aStream, aVariants.Items(k).Names());
    ReadCharacters(aStream, aVariants.Items(k).Characters());
  }
}

// Names and characters variant by variant; the name-table numbers stay.
void AdoptVariants(TFeatureParamCharacterVariants& aTarget, const TFeatureParamCharacterVariants& aRead) {
  for (int32_t k = 0; k < TFeatureParamCharacterVariants::kVariantCount; ++k) aTarget.Items(k).Assign(aRead.Items(k));
}

}  // namespace

void TFeatureParams::SaveToProjectStream(TStream& aStream) const {
  // The order here must match ReadOpticalSize, and the sections after it must follow the order in
  // which LoadFromProjectStreamTL14 reads them.
  for (const uint16_t value : {fOpticalSize->DesignSize(), fOpticalSize->SubfamilyValue(),
                               fOpticalSize->RangeStartAfter(), fOpticalSize->RangeEndAt()})
    stream_bytes::WriteBigEndian<2>(aStream, value);
  fOpticalSize->Names().SaveToStream(aStream);
  fStylisticSets->Names().SaveToStream(aStream);
  for (int32_t k = 0; k < TFeatureParamCharacterVariants::kVariantCount; ++k) {
    const TCharacterVariant& variant = fCharacterVariants->Items(k);
    variant.Names().SaveToStream(aStream);
    WriteCharacters(aStream, variant.Characters());
  }
}

void TFeatureParams::LoadFromProjectStreamTL14(TStream& aStream) {
  // The reads go into this local object, so an exception in any of them leaves the current content
  // as it was. The assignments must stay behind the last read.
  TFeatureParams read;
  ReadOpticalSize(aStream, *read.fOpticalSize);
  ReadNames(aStream, read.fStylisticSets->Names());
  ReadVariants(aStream, *read.fCharacterVariants);
  fOpticalSize->Assign(*read.fOpticalSize);
  fStylisticSets->Assign(*read.fStylisticSets);
  AdoptVariants(*fCharacterVariants, *read.fCharacterVariants);
}

void TFeatureParams::LoadFromProjectStreamTL13(TStream& aStream) {
  TFeatureParams read;
  // In this form one extra byte precedes each of the three sections; it is read to move on and its
  // value is ignored.
  project_stream::ReadUInt8(aStream);
  ReadOpticalSize(aStream, *read.fOpticalSize);
  project_stream::ReadUInt8(aStream);
  ReadNames(aStream, read.fStylisticSets->Names());
  project_stream::ReadUInt8(aStream);
  // The two marker bytes are consumed whether they match or not. Without a match, this object
  // keeps the variants it already had.
  const bool hasVariants = ReadUInt16BigEndian(aStream) == kCharacterVariantsMarker;
  if (hasVariants) ReadVariants(aStream, *read.fCharacterVariants);
  fOpticalSize->Assign(*read.fOpticalSize);
  fStylisticSets->Assign(*read.fStylisticSets);
  if (hasVariants) AdoptVariants(*fCharacterVariants, *read.fCharacterVariants);
}

}  // namespace glyphtide
