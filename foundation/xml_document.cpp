/*
 * Builds a document whose single child is a declaration node carrying just the version attribute.
 */
#include "foundation/xml_document.h"

namespace glyphtide {

IXMLDocument NewOmniXmlDocument() {
  auto document = std::make_shared<pugi::xml_document>();
  pugi::xml_node declaration = document->append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  return document;
}

}  // namespace glyphtide
