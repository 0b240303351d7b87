/*
 * Checks that a new XML document starts with its declaration, that copies of the handle share one
 * document, and that the written text is well formed for another parser.
 */
#include "foundation/xml_document.h"

#include <sstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(XmlDocument, NewDocumentDeclaresXml10AndIsShared) {
  IXMLDocument document = NewOmniXmlDocument();
  ASSERT_TRUE(document);
  pugi::xml_node declaration = document->first_child();
  EXPECT_EQ(declaration.type(), pugi::node_declaration);
  EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
  // The declaration is a node but not an element, so the document has no root yet.
  EXPECT_FALSE(document->document_element());

  IXMLDocument other = document;
  // Added through the copy and read through the first handle, which shows that both own the same
  // tree.
  other->append_child("template").append_attribute("name") = "Hand";
  EXPECT_STREQ(document->document_element().attribute("name").value(), "Hand");
  EXPECT_EQ(document.use_count(), 2);
  EXPECT_NE(NewOmniXmlDocument().get(), document.get());
}

// Python's own XML parser reads what the new document writes.
TEST(XmlDocument, WrittenDocumentParsesWithPython) {
  IXMLDocument document = NewOmniXmlDocument();
  document->append_child("versioninfo").append_child("version").text() = "8.0";
  std::ostringstream text;
  document->save(text, "", pugi::format_raw);
  std::string output;
  // The XML sits inside a triple-quoted Python literal, so it must contain neither three single
  // quotes nor backslashes.
  ASSERT_EQ(testing::RunPython("import xml.dom.minidom as m\n"
                               "d = m.parseString('''" +
                                   text.str() +
                                   "''')\n"
                                   "print(d.version, d.documentElement.tagName,"
                                   " d.getElementsByTagName('version')[0].firstChild.data)\n",
                               output),
            0);
  EXPECT_EQ(output, "1.0 versioninfo 8.0\n");
}

}  // namespace
}  // namespace glyphtide
