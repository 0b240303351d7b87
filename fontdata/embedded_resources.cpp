/*
 * Finds a packed resource by a linear search over the table and feeds its bytes to a resource
 * object.
 */
#include "fontdata/embedded_resources.h"

namespace glyphtide {

const TEmbeddedResource* FindEmbeddedResource(TTextView aName) {
  for (const TEmbeddedResource& resource : EmbeddedResources()) {
    if (SameTextAscii(FromLatin1(resource.fName), aName)) return &resource;
  }
  return nullptr;
}

void LoadEmbeddedResource(TqvcResourceInline& aResource, TTextView aName) {
  const TEmbeddedResource* resource = FindEmbeddedResource(aName);
  if (!resource) TObjectEx::RaiseError(u"Resource " + TText(aName) + u" not found.");
  // The stream gets its own copy of the bytes, so reading never touches the packed constant data.
  TMemoryStream data(std::vector<uint8_t>(resource->fData, resource->fData + resource->fSize));
  aResource.ReadData(data);
}

}  // namespace glyphtide
