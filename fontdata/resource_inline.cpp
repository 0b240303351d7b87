/*
 * Moves resource payloads between their stored form and a memory stream. Single resources and
 * groups share ReadData and WriteData; the virtual IsGroup decides which signature is written and
 * whether the payload goes through compression. In memory a group therefore holds its archive
 * unpacked, and SaveResourceToStream can search it directly by name.
 */
#include "fontdata/resource_inline.h"

#include <vector>

#include "fontdata/resource_archive.h"
#include "foundation/stream_compression.h"

namespace glyphtide {

namespace {

// Together with the length byte in front this makes the 64 bytes ahead of the payload.
constexpr size_t kSignatureLength = 63;
// The largest unpacked archive a resource group may claim.
constexpr int64_t kMaxUnpackedGroupSize = int64_t(256) << 20;

std::string PaddedSignature(const std::string& aText) {
  std::string text = aText;
  text.resize(kSignatureLength, ' ');
  return text;
}

void MarkCorrupt(TMemoryStream& aStream) {
  aStream.Clear();
  // The length is 22 without the closing zero, so the prefix bytes are 22 and 0.
  const uint16_t length = sizeof(kCorruptResourceText) - 1;
  const uint8_t prefix[2] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  aStream.WriteBuffer(prefix, 2);
  aStream.WriteBuffer(kCorruptResourceText, length);
  aStream.SetPosition(0);
}

}  // namespace

const std::string& TqvcResourceInline::Signature() {
  static const std::string text = PaddedSignature("qvcResourceInline v1.0 - Glyphtide data (c) Quorvane");
  return text;
}

const std::string& TqvcResourceGroupInline::Signature() {
  static const std::string text = PaddedSignature("QvcResourceGroupInline v1.0 - Glyphtide data (c) Quorvane");
  return text;
}

TqvcResourceInline::TqvcResourceInline(TText aName) : TqvcResourceInline(std::move(aName), nullptr) {}

TqvcResourceInline::TqvcResourceInline(TText aName, std::unique_ptr<TqvcResource> aResource)
    : fName(std::move(aName)), fqvcResource(aResource ? std::move(aResource) : std::make_unique<TqvcResource>()) {
  fqvcResource->fOnChange = [this] { Changed(); };
}

TqvcResourceGroupInline::TqvcResourceGroupInline(TText aName)
    : TqvcResourceInline(std::move(aName), std::make_unique<TqvcResourceGroup>()) {}

void TqvcResourceInline::SetResource(const TqvcResource& aResource) {
  // Clearing the target would empty the source as well if both were the same resource.
  if (&aResource == fqvcResource.get()) return;
  TMemoryStream& target = fqvcResource->MemoryStream();
  target.Clear();
  target.CopyFrom(aResource.MemoryStream(), 0);
  target.SetPosition(0);
}

void TqvcResourceInline::ReadData(TStream& aData) {
  TMemoryStream& target = fqvcResource->MemoryStream();
  target.Clear();
  const int64_t size = aData.Size() - aData.Position();
  uint8_t length = 0;
  // size - 1 is what follows the length byte: with 10 bytes left, a signature length of up to 9
  // passes and 10 counts as corrupt.
  if (size <= 0 || aData.Read(&length, 1) != 1 || size - 1 < length) return MarkCorrupt(target);
  std::string signature(length, '\0');
  aData.ReadBuffer(signature.data(), length);
  // Looks for one word anywhere in the text instead of comparing the whole signature, so other
  // padding or wording around it loads as well.
  if (signature.find("Quorvane") == std::string::npos) return MarkCorrupt(target);

  const int64_t payload = size - 1 - length;
  if (payload > 0) {
    target.CopyFrom(aData, payload);
    if (IsGroup()) {
      try {
        DecompressStreamInPlace(target, kMaxUnpackedGroupSize);
      } catch (...) {
        target.Clear();  // no packed bytes left to be taken for an archive
        throw;
      }
    }
  }
  target.SetPosition(0);
}

void TqvcResourceInline::WriteData(TStream& aData) const {
  const std::string& signature = IsGroup() ? TqvcResourceGroupInline::Signature() : Signature();
  const uint8_t length = kSignatureLength;
  aData.WriteBuffer(&length, 1);
  aData.WriteBuffer(signature.data(), kSignatureLength);
  const std::vector<uint8_t>& payload = fqvcResource->MemoryStream().Bytes();
  // An empty payload ends after the signature, for groups too; ReadData in turn skips
  // decompression when nothing follows.
  if (payload.empty()) return;
  if (!IsGroup()) {
    aData.WriteBuffer(payload.data(), static_cast<int64_t>(payload.size()));
    return;
  }
  // Packs a copy, because compression works in place and the resource must keep its unpacked
  // archive.
  TMemoryStream packed(payload);
  CompressStreamInPlace(packed);
  packed.SaveToStream(aData);
}

void TqvcResourceGroupInline::SaveResourceToStream(TTextView aResourceName, TStream& aResourceStream) const {
  // Emptied before the search, so a name that is not found leaves an empty stream behind the
  // exception.
  aResourceStream.SetSize(0);
  aResourceStream.SetPosition(0);
  const TMemoryStream& archive = Resource().MemoryStream();
  const auto record = FindResourceArchiveRecord(archive.Memory(), archive.Bytes().size(), aResourceName);
  if (!record) RaiseError(u"Resource " + TText(aResourceName) + u" not found.");
  // The search has checked offset and size against this same archive, so the copied range lies
  // inside it.
  aResourceStream.WriteBuffer(archive.Memory() + record->fOffset, record->fSize);
}

}  // namespace glyphtide
