#include "fontio/collection_face.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontio/true_type_collection_font.h"
#include "foundation/streams.h"

namespace glyphtide {

namespace {

constexpr uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

}  // namespace

bool IsFontCollection(const std::vector<uint8_t>& aBytes) {
  TFontReader header(aBytes);
  return header.ReadUInt32() == kCollectionTag && !header.Failed();
}

std::vector<uint8_t> CollectionFaceFont(std::vector<uint8_t> aBytes, uint32_t aFace) {
  if (!IsFontCollection(aBytes)) return aBytes;
  TFontReader header(aBytes);
  header.Skip(8);
  const uint32_t faces = header.ReadUInt32();
  if (header.Failed()) RaiseFontException(u"The collection's face table is damaged.");
  if (aFace >= faces) RaiseFontExceptionFmt(u"The collection has no face %d.", {static_cast<long long>(aFace)});
  header.Skip(size_t{aFace} * 4);
  const uint32_t offset = header.ReadUInt32();
  if (header.Failed() || offset >= aBytes.size()) RaiseFontException(u"The collection's face table is damaged.");
  TMemoryStream collection(std::move(aBytes));
  collection.SetPosition(offset);
  TTrueTypeCollectionFont face;
  face.LoadFromStream(collection);
  TMemoryStream single;
  face.SaveToStream(single);
  return single.Bytes();
}

}  // namespace glyphtide
