#include "fontdata/resource_inline.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "fontdata/resource_archive.h"

namespace glyphtide {

namespace {

constexpr size_t kSignatureLength = 63;
constexpr size_t kChunkSize = 1 << 20;

std::string PaddedSignature(const std::string& aText) {
  std::string text = aText;
  text.resize(kSignatureLength, ' ');
  return text;
}

// The payload of a group: a 32-bit unpacked length, then a zlib stream at
// the fastest level.
std::vector<uint8_t> PackArchive(const std::vector<uint8_t>& aArchive) {
  z_stream zs{};
  if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK) throw EWriteError(u"Resource compression failed");
  std::vector<uint8_t> packed(4);
  const uint32_t length = static_cast<uint32_t>(aArchive.size());
  for (int i = 0; i < 4; ++i) packed[i] = static_cast<uint8_t>(length >> (8 * i));
  zs.next_in = const_cast<Bytef*>(aArchive.data());
  zs.avail_in = static_cast<uInt>(aArchive.size());
  std::vector<uint8_t> chunk(kChunkSize);
  int status;
  do {
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    status = deflate(&zs, Z_FINISH);
    packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
  } while (status == Z_OK || status == Z_BUF_ERROR);
  deflateEnd(&zs);
  if (status != Z_STREAM_END) throw EWriteError(u"Resource compression failed");
  return packed;
}

// Inflates exactly the stated number of bytes; the output grows with the
// data, so a false length cannot make it allocate more than arrives.
std::vector<uint8_t> UnpackArchive(const uint8_t* aData, size_t aSize) {
  if (aSize < 4) throw EReadError(u"Stream read error");
  const uint32_t length = static_cast<uint32_t>(aData[0]) | static_cast<uint32_t>(aData[1]) << 8 |
                          static_cast<uint32_t>(aData[2]) << 16 | static_cast<uint32_t>(aData[3]) << 24;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EResourceDecompressionError(u"Decompression error");
  zs.next_in = const_cast<Bytef*>(aData + 4);
  zs.avail_in = static_cast<uInt>(aSize - 4);
  std::vector<uint8_t> archive;
  int status = Z_OK;
  while (archive.size() < length && status == Z_OK) {
    const size_t done = archive.size();
    archive.resize(done + std::min<size_t>(kChunkSize, length - done));
    zs.next_out = archive.data() + done;
    zs.avail_out = static_cast<uInt>(archive.size() - done);
    status = inflate(&zs, Z_NO_FLUSH);
    archive.resize(archive.size() - zs.avail_out);
    if (status == Z_BUF_ERROR && zs.avail_in > 0) status = Z_OK;
  }
  inflateEnd(&zs);
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
    throw EResourceDecompressionError(u"Decompression error");
  }
  if (archive.size() < length) throw EReadError(u"Stream read error");
  return archive;
}

void MarkCorrupt(TMemoryStream& aStream) {
  aStream.Clear();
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
  if (size <= 0 || aData.Read(&length, 1) != 1 || size - 1 < length) return MarkCorrupt(target);
  std::string signature(length, '\0');
  aData.ReadBuffer(signature.data(), length);
  if (signature.find("Quorvane") == std::string::npos) return MarkCorrupt(target);

  const int64_t payload = size - 1 - length;
  if (payload > 0) {
    target.CopyFrom(aData, payload);
    if (IsGroup()) {
      std::vector<uint8_t> archive = UnpackArchive(target.Memory(), static_cast<size_t>(target.Size()));
      target.Clear();
      target.WriteBuffer(archive.data(), static_cast<int64_t>(archive.size()));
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
  if (payload.empty()) return;
  if (!IsGroup()) {
    aData.WriteBuffer(payload.data(), static_cast<int64_t>(payload.size()));
    return;
  }
  const std::vector<uint8_t> packed = PackArchive(payload);
  aData.WriteBuffer(packed.data(), static_cast<int64_t>(packed.size()));
}

void TqvcResourceGroupInline::SaveResourceToStream(TTextView aResourceName, TStream& aResourceStream) const {
  aResourceStream.SetSize(0);
  aResourceStream.SetPosition(0);
  const TMemoryStream& archive = Resource().MemoryStream();
  const auto record = FindResourceArchiveRecord(archive.Memory(), archive.Bytes().size(), aResourceName);
  if (!record) RaiseError(u"Resource " + TText(aResourceName) + u" not found.");
  aResourceStream.WriteBuffer(archive.Memory() + record->fOffset, record->fSize);
}

}  // namespace glyphtide
