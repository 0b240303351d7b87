/*
 * Extracts one face by loading it from the collection's bytes and saving it again as a font of its
 * own. The face number and its offset are checked before anything is loaded, and aFace is ignored
 * when the bytes are no collection.
 */
#include "fontio/collection_face.h"

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontio/true_type_collection.h"
#include "fontio/true_type_collection_font.h"
#include "foundation/streams.h"

namespace glyphtide {

bool IsFontCollection(const std::vector<uint8_t>& aBytes) {
  TFontReader header(aBytes);
  // Failed is asked after the read, so input too short for the tag answers false.
  return header.ReadUInt32() == TTrueTypeCollection::kCollectionTag && !header.Failed();
}

std::vector<uint8_t> CollectionFaceFont(std::vector<uint8_t> aBytes, uint32_t aFace) {
  if (!IsFontCollection(aBytes)) return aBytes;
  TMemoryStream collection(std::move(aBytes));
  const std::vector<uint32_t> offsets = TTrueTypeCollection::ReadFaceOffsets(collection);
  if (offsets.empty()) RaiseFontException(u"The collection's face table is damaged.");
  if (aFace >= offsets.size()) RaiseFontExceptionFmt(u"The collection has no face %d.", {static_cast<long long>(aFace)});
  const uint32_t offset = offsets[aFace];
  // A face's directory cannot lie inside the collection's header and offset table, nor start at or
  // past the end of the data.
  if (offset < TTrueTypeCollection::HeaderEnd(offsets.size()) || offset >= collection.Size())
    RaiseFontException(u"The collection's face table is damaged.");
  collection.SetPosition(offset);
  TTrueTypeCollectionFont face;
  face.LoadFromStream(collection);
  TMemoryStream single;
  face.SaveToStream(single);
  return single.Bytes();
}

}  // namespace glyphtide
