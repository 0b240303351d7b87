/*
 * Pins down the XML form of TFontTemplate: the exact text it writes, the spellings and older
 * documents it accepts, and the messages with which it refuses bad ones. Written and Read pass
 * documents through memory streams, Document wraps single fields in the outer elements, and
 * ReadError turns a refusal into text that can be compared. Most tests set fields and search the
 * written text, or read a text and check the fields; others do both to show that nothing is lost
 * on the way.
 */
#include <clocale>
#include <string>

#include "foundation/streams.h"
#include "handwriting/font_template.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

std::string Written(TFontTemplate& aTemplate) {
  TMemoryStream stream;
  aTemplate.SaveToStream(stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

void Read(TFontTemplate& aTemplate, const std::string& aDocument) {
  TMemoryStream stream(std::vector<uint8_t>(aDocument.begin(), aDocument.end()));
  aTemplate.LoadFromStream(stream);
}

// Uses a fresh template for each document, so no case depends on an earlier one. A document that
// is accepted gives "<no error>", which then shows up in the failed comparison.
std::string ReadError(const std::string& aDocument) {
  TFontTemplate t;
  try {
    Read(t, aDocument);
  } catch (const Exception& e) {
    return ToUtf8(e.Message());
  }
  return "<no error>";
}

// A document with the given lines inside <DATA><Template>.
std::string Document(const std::string& aFields) {
  // Adds no <Version>, so the fields read as a version 1 document unless they bring their own.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DATA>\r\n  <Template>\r\n" + aFields +
         "  </Template>\r\n</DATA>\r\n";
}

TEST(TemplateXml, WritesTheDocumentLineByLine) {
  TFontTemplate t;
  t.SetName(u"Mine");
  t.TableColumns = 4;
  t.TableRows = 3;
  AssignCharacters(*t.Characters, u"$41-$43,$20AC");
  t.SignatureCodepoint = 0x1F600;
  t.SetSignatureColSpan(9);  // written as the effective span
  t.SignatureOnFirstPage = false;
  t.IsSymbol = true;
  t.AutoCalcUnicodeRanges = false;
  t.ulUnicodeRange1 = 0x80000007;
  t.ulUnicodeRange4 = 0xA;
  t.CellRatioCaption = 12.345678;
  // The text starts with a UTF-8 byte order mark and ends each line with CR LF. Range words are
  // padded to eight hex digits, so 0xA becomes $0000000A, and the caption ratio is rounded to five
  // decimals, 12.345678 to 12.34568. The code page elements are absent because their automatic
  // calculation was not switched off.
  const std::string expected =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<DATA>\r\n"
      "  <Template>\r\n"
      "      <Version>2</Version>\r\n"
      "      <Name>Mine</Name>\r\n"
      "      <Columns>4</Columns>\r\n"
      "      <Rows>3</Rows>\r\n"
      "      <Characters>$41-$43, $20AC</Characters>\r\n"
      "      <SignatureCodepoint>$1F600</SignatureCodepoint>\r\n"
      "      <SignatureOnFirstPage>FALSE</SignatureOnFirstPage>\r\n"
      "      <SignatureColSpan>4</SignatureColSpan>\r\n"
      "      <IsSymbol>TRUE</IsSymbol>\r\n"
      "      <AutoCalcUnicodeRanges>FALSE</AutoCalcUnicodeRanges>\r\n"
      "      <UnicodeRange1>$80000007</UnicodeRange1>\r\n"
      "      <UnicodeRange2>$00000000</UnicodeRange2>\r\n"
      "      <UnicodeRange3>$00000000</UnicodeRange3>\r\n"
      "      <UnicodeRange4>$0000000A</UnicodeRange4>\r\n"
      "      <PageRatioTopHeader>1</PageRatioTopHeader>\r\n"
      "      <PageRatioHeaderBottom>15</PageRatioHeaderBottom>\r\n"
      "      <CellCaptionPosition>0</CellCaptionPosition>\r\n"
      "      <CellRatioCaption>12.34568</CellRatioCaption>\r\n"
      "      <CellRatioHeaderAscender>24</CellRatioHeaderAscender>\r\n"
      "      <CellRatioAscenderxHeight>12</CellRatioAscenderxHeight>\r\n"
      "      <CellRatioxHeightBaseline>20</CellRatioxHeightBaseline>\r\n"
      "      <CellRatioBaselineDescender>14</CellRatioBaselineDescender>\r\n"
      "      <CellRatioDescenderBottom>10</CellRatioDescenderBottom>\r\n"
      "  </Template>\r\n"
      "</DATA>\r\n";
  EXPECT_EQ(Written(t), expected);
  EXPECT_EQ(t.Version, 2);
}

TEST(TemplateXml, WritesOptionalElementsOnlyWhenTheyApply) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"$41-$5A");
  t.SignatureCodepoint = 0x41;  // one of the characters: no signature cells
  t.AutoCalcCodePageRanges = false;
  t.ulCodePageRange1 = 0x80000000;
  const std::string text = Written(t);
  EXPECT_EQ(text.find("Signature"), std::string::npos);
  EXPECT_EQ(text.find("IsSymbol"), std::string::npos);
  // This also covers <AutoCalcUnicodeRanges>, whose name contains the searched text.
  EXPECT_EQ(text.find("UnicodeRange"), std::string::npos);
  EXPECT_NE(text.find("      <AutoCalcCodePageRanges>FALSE</AutoCalcCodePageRanges>\r\n"
                      "      <CodePageRange1>$80000000</CodePageRange1>\r\n"
                      "      <CodePageRange2>$00000000</CodePageRange2>\r\n"),
            std::string::npos);
  // Code points are padded to two hex digits below 0x100 and to four from there on: $5E, but
  // $0100.
  t.SignatureCodepoint = 0x5E;
  EXPECT_NE(Written(t).find("<SignatureCodepoint>$5E</SignatureCodepoint>"), std::string::npos);
  t.SignatureCodepoint = 0x100;
  EXPECT_NE(Written(t).find("<SignatureCodepoint>$0100</SignatureCodepoint>"), std::string::npos);
}

TEST(TemplateXml, RoundTripsEveryField) {
  TFontTemplate t;
  t.SetName(u"Tom & Jerry <\"quoted\"> 'x'");
  t.TableColumns = 7;
  t.TableRows = 9;
  // Deliberately out of order: the list has to come back as given, not sorted.
  AssignCharacters(*t.Characters, u"$5A,$41-$43,$1F600");
  t.SignatureCodepoint = 0x5E;
  t.SetSignatureColSpan(2);
  t.SignatureOnFirstPage = false;
  t.IsSymbol = true;
  t.AutoCalcUnicodeRanges = false;
  t.AutoCalcCodePageRanges = false;
  // Neighbouring fields hold different values, so a field read into its neighbour changes the
  // second text. 0xFFFFFFFF and 0x80000000 do not fit a signed 32-bit integer and would be lost if
  // read as one.
  t.ulUnicodeRange1 = 0xFFFFFFFF;
  t.ulUnicodeRange2 = 2;
  t.ulUnicodeRange3 = 3;
  t.ulUnicodeRange4 = 4;
  t.ulCodePageRange1 = 5;
  t.ulCodePageRange2 = 0x80000000;
  t.PageRatioTopHeader = 3;
  t.PageRatioHeaderBottom = 17;
  t.CellCaptionPosition = 3;
  t.CellRatioCaption = 7.5;
  t.CellRatioHeaderAscender = 1;
  t.CellRatioAscenderxHeight = 2;
  t.CellRatioxHeightBaseline = 3;
  t.CellRatioBaselineDescender = 4;
  t.CellRatioDescenderBottom = 5;
  t.Basic = t.ReadOnly = true;
  TFontTemplate copy;
  copy.Assign(t);
  EXPECT_EQ(Written(copy), Written(t));
  EXPECT_EQ(Show(copy.Name()), "Tom & Jerry <\"quoted\"> 'x'");
  EXPECT_EQ(Show(CharactersToText(*copy.Characters)), "$5A, $41-$43, $1F600");
  EXPECT_EQ(copy.ulUnicodeRange1, 0xFFFFFFFFu);
  EXPECT_EQ(copy.ulCodePageRange2, 0x80000000u);
  EXPECT_DOUBLE_EQ(copy.CellRatioCaption, 7.5);
  EXPECT_FALSE(copy.Basic || copy.ReadOnly) << "not part of the document";
  EXPECT_EQ(copy.Version, 2);
}

TEST(TemplateXml, EveryCaptionPositionOfThePositioningDialogRoundTrips) {
  // Top, left, bottom, right and none: the dialog's five choices.
  for (int32_t position = 0; position <= TFontTemplate::kNoCaptionBand; ++position) {
    TFontTemplate t;
    t.CellCaptionPosition = position;
    const std::string text = Written(t);
    EXPECT_NE(text.find("<CellCaptionPosition>" + std::to_string(position) + "</CellCaptionPosition>"),
              std::string::npos)
        << position;
    TFontTemplate back;
    Read(back, text);
    EXPECT_EQ(back.CellCaptionPosition, position);
  }
}

TEST(TemplateXml, EscapedNameIsWhatAnotherXmlReaderSees) {
  TFontTemplate t;
  t.SetName(u"A&B <C> \"D\" 'E'");
  testing::TempDir dir;
  const auto file = dir.path() / "t.xml";
  t.SaveToFile(file);
  std::string output;
  // Python's parser is an independent judge of the escaping: a writer and reader that shared a
  // mistake would still agree with each other. end='' keeps a line break out of the compared
  // output.
  ASSERT_EQ(testing::RunPython("import xml.etree.ElementTree as E\n"
                               "root = E.parse(r'''" +
                                   file.string() +
                                   "''').getroot()\n"
                                   "print(root.find('Template').find('Name').text, end='')\n",
                               output),
            0);
  EXPECT_EQ(output, "A&B <C> \"D\" 'E'");
  TFontTemplate back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Name(), t.Name());
}

TEST(TemplateXml, WritesNumbersWithAPointUnderAnyLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer. The old locale is put back before the checks, so a failed check cannot leave
  // German number formatting to the tests that follow.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
  TFontTemplate t;
  const std::string text = Written(t);
  TFontTemplate back;
  back.CellRatioCaption = 1;
  Read(back, text);
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_NE(text.find("<CellRatioCaption>20.00000</CellRatioCaption>"), std::string::npos);
  EXPECT_DOUBLE_EQ(back.CellRatioCaption, 20.0);
}

TEST(TemplateXml, ReadsNamesInAnyCase) {
  TFontTemplate t;
  // Numbers are taken as decimal or, after $, as hex: $0C is 12 columns, 65-67 is three
  // characters, and 4294967295 is 0xFFFFFFFF. PageHeader and CellHeader are skipped without an
  // error, whereas an unknown name such as Foo is refused.
  Read(t,
       "<data><TEMPLATE><version>2</version><NAME>x</NAME><columns>$0C</columns><rOwS>5</rOwS>"
       "<characters>65-67</characters><signaturecodepoint>$5E</signaturecodepoint>"
       "<SIGNATUREONFIRSTPAGE>false</SIGNATUREONFIRSTPAGE><isSymbol>True</isSymbol>"
       "<PageHeader>whatever</PageHeader><CellHeader/><cellratiocaption>12.5</cellratiocaption>"
       "<unicoderange1>$FFFFFFFF</unicoderange1><codepagerange2>4294967295</codepagerange2>"
       "</TEMPLATE></data>");
  EXPECT_EQ(Show(t.Name()), "x");
  EXPECT_EQ(t.TableColumns, 12);
  EXPECT_EQ(t.TableRows, 5);
  EXPECT_EQ(CharacterCount(*t.Characters), 3);
  EXPECT_EQ(t.SignatureCodepoint, 0x5E);
  EXPECT_FALSE(t.SignatureOnFirstPage);
  EXPECT_TRUE(t.IsSymbol);
  EXPECT_DOUBLE_EQ(t.CellRatioCaption, 12.5);
  EXPECT_EQ(t.ulUnicodeRange1, 0xFFFFFFFFu);
  EXPECT_EQ(t.ulCodePageRange2, 0xFFFFFFFFu);
}

TEST(TemplateXml, DerivesTheCaptionOfVersionOneDocuments) {
  TFontTemplate t;
  // Version 1 has no caption ratio, so it is worked out as a percentage of the cell height. The 80
  // is the sum of the ratios below the header: 24 from the document and the defaults 12, 20, 14
  // and 10.
  Read(t, Document("      <Name>Old</Name>\r\n      <CellRatioTopHeader>20</CellRatioTopHeader>\r\n"
                   "      <CellRatioHeaderAscender>24</CellRatioHeaderAscender>\r\n"));
  EXPECT_EQ(t.Version, 1);
  EXPECT_DOUBLE_EQ(t.CellRatioCaption, 20.0);  // 20 / (80 + 20)
  EXPECT_NE(Written(t).find("<Version>2</Version>"), std::string::npos);
  TFontTemplate v2;
  // From version 2 on the stored caption wins, and the old top ratio beside it changes nothing.
  Read(v2, Document("      <Version>2</Version>\r\n      <CellRatioTopHeader>20</CellRatioTopHeader>\r\n"
                    "      <CellRatioCaption>5.0</CellRatioCaption>\r\n"));
  EXPECT_DOUBLE_EQ(v2.CellRatioCaption, 5.0);
}

TEST(TemplateXml, ReadsTextWithEntitiesAndLineBreaks) {
  TFontTemplate t;
  Read(t, Document("      <Name>a&amp;b&#x41;<![CDATA[<c>]]>&quot;</Name>\r\n"));
  EXPECT_EQ(Show(t.Name()), "a&bA<c>\"");
  // A bare line feed in the name comes back as CR LF.
  Read(t, Document("      <Name>one\ntwo</Name>\r\n"));
  EXPECT_EQ(Show(t.Name()), "one\r\ntwo");
}

TEST(TemplateXml, RefusesBadDocuments) {
  // Several values sit just past a limit: $110000 follows the last Unicode code point, $10FFFF,
  // and $1FFFFFFFFFFFFFFFF needs 65 bits. Messages quote the value as it was written, not as it
  // was parsed.
  const struct {
    std::string Fields;
    std::string Message;
  } cases[] = {
      {"<Foo>1</Foo>", "Unknown attribute <Foo>."},
      {"<Columns>0</Columns>", "Invalid value \"0\" of <Columns>."},
      {"<Rows>101</Rows>", "Invalid value \"101\" of <Rows>."},
      {"<Columns>ten</Columns>", "Invalid value \"ten\" of <Columns>."},
      {"<Version>99999999999</Version>", "Invalid value \"99999999999\" of <Version>."},
      {"<CellCaptionPosition>5</CellCaptionPosition>", "Invalid value \"5\" of <CellCaptionPosition>."},
      {"<CellRatioCaption>20,5</CellRatioCaption>", "Invalid value \"20,5\" of <CellRatioCaption>."},
      {"<CellRatioCaption>nan</CellRatioCaption>", "Invalid value \"nan\" of <CellRatioCaption>."},
      {"<CellRatioCaption>101</CellRatioCaption>", "Invalid value \"101\" of <CellRatioCaption>."},
      {"<CellRatioTopHeader>-1</CellRatioTopHeader>", "Invalid value \"-1\" of <CellRatioTopHeader>."},
      {"<CellRatioxHeightBaseline>$FFFFFFFF</CellRatioxHeightBaseline>",
       "Invalid value \"$FFFFFFFF\" of <CellRatioxHeightBaseline>."},
      {"<SignatureCodepoint>$110000</SignatureCodepoint>", "Invalid value \"$110000\" of <SignatureCodepoint>."},
      {"<UnicodeRange1>$1FFFFFFFFFFFFFFFF</UnicodeRange1>", "Invalid value \"$1FFFFFFFFFFFFFFFF\" of <UnicodeRange1>."},
      {"<Characters>$41;$42</Characters>", "Unexpected character [;] near [$41;$42]."},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadError(Document(c.Fields)), c.Message) << c.Fields;
  // Offsets count from zero: 25 is the T of the closing </Template>, which arrives while <Name> is
  // still open.
  EXPECT_EQ(ReadError("<DATA><Template><Name>x</Template></DATA>"),
            "Invalid template document (Start-end tags mismatch at offset 25).");
}

TEST(TemplateXml, ExpandsNoDeclaredEntities) {
  // An entity that would grow a thousandfold at each level stays text.
  std::string doctype = "<!DOCTYPE DATA [<!ENTITY a \"aaaaaaaaaa\">";
  // The entity a holds ten characters and each of the nine from b to j names the one before it ten
  // times, so expanding &j; would give 10^10 characters.
  for (char c = 'b'; c <= 'j'; ++c) {
    doctype += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) doctype += std::string("&") + char(c - 1) + ";";
    doctype += "\">";
  }
  doctype += "]>";
  TFontTemplate t;
  Read(t, "<?xml version=\"1.0\"?>" + doctype + "<DATA><Template><Name>&j;</Name></Template></DATA>");
  EXPECT_EQ(Show(t.Name()), "&j;");
}

TEST(TemplateXml, LoadingClearsTheTemplateButKeepsNameAndGrid) {
  TFontTemplate t;
  t.SetName(u"Before");
  t.TableColumns = 5;
  t.IsSymbol = true;
  AssignCharacters(*t.Characters, u"$41");
  // The document has none of these fields. Name and grid keep their values, while the symbol flag
  // and the characters are reset rather than carried over from the earlier template.
  Read(t, Document("      <Version>2</Version>\r\n"));
  EXPECT_EQ(Show(t.Name()), "Before");
  EXPECT_EQ(t.TableColumns, 5);
  EXPECT_FALSE(t.IsSymbol);
  EXPECT_EQ(CharacterCount(*t.Characters), 0);
  // A document without a DATA element reads nothing.
  Read(t, "<Other><Template><Name>x</Name></Template></Other>");
  EXPECT_EQ(Show(t.Name()), "Before");
}

}  // namespace
}  // namespace glyphtide
