// The one way the program creates a new XML document: an empty document
// with the declaration for XML 1.0, shared by reference so that it lives as
// long as someone holds it.
#pragma once

#include <memory>

#include <pugixml.hpp>

namespace glyphtide {

using IXMLDocument = std::shared_ptr<pugi::xml_document>;

IXMLDocument NewOmniXmlDocument();

}  // namespace glyphtide
