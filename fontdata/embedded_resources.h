// The stored forms of the resources that the build packs into the program,
// by component name ("riUnicode", "qvcrgiCodepages", ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fontdata/resource_inline.h"

namespace glyphtide {

struct TEmbeddedResource {
  const char* fName;
  const uint8_t* fData;
  size_t fSize;
};

// Every packed resource; defined by the source file that the build generates.
std::span<const TEmbeddedResource> EmbeddedResources();

// The resource with that name (ASCII letters compared without case), or none.
const TEmbeddedResource* FindEmbeddedResource(TTextView aName);

// Loads the named resource's stored form into aResource; raises
// "Resource X not found." when the program carries no such resource.
void LoadEmbeddedResource(TqvcResourceInline& aResource, TTextView aName);

}  // namespace glyphtide
