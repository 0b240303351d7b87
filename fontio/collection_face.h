// A face of a font collection as a single sfnt font, for readers that take
// one font (the importer): the face's tables written out with their own
// directory.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

// True when the bytes start as a collection ('ttcf').
bool IsFontCollection(const std::vector<uint8_t>& aBytes);

// Face aFace (from 0) of the collection in aBytes as a single font; other
// bytes are answered unchanged. A face the collection does not have or a
// damaged face raises FontException.
std::vector<uint8_t> CollectionFaceFont(std::vector<uint8_t> aBytes, uint32_t aFace);

}  // namespace glyphtide
