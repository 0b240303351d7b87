// The XML form of a template: UTF-8 with a byte-order mark, CR LF line ends,
// one element per field inside <DATA><Template>.
//
// Documents are parsed by pugixml, which processes no document type
// definition: only the five predefined entities and character references
// are expanded, so no entity can grow a document.

#include <pugixml.hpp>

#include <cmath>
#include <limits>

#include "foundation/integer_text.h"
#include "foundation/value_formatting.h"
#include "foundation/xml_escape.h"
#include "handwriting/font_template.h"

namespace glyphtide {

namespace {

// 16,777,216 bytes; LoadFromStream checks it before it allocates the buffer.
constexpr int64_t kMaxDocumentSize = 16 << 20;
constexpr int32_t kMaxGridSide = 100;
// Keeps sums of shares far from the int32 limit: six at the maximum give 60,000.
constexpr int32_t kMaxShare = 10000;

const char16_t* BoolText(bool aValue) { return aValue ? u"TRUE" : u"FALSE"; }

class TTemplateWriter {
 public:
  void Line(TTextView aFormat, const TFormatArgs& aArgs) { fText += Format(aFormat, aArgs) + u"\r\n"; }
  void Line(TTextView aText) { fText += TText(aText) + u"\r\n"; }
  std::string Utf8WithBom() const { return "\xEF\xBB\xBF" + ToUtf8(fText); }

 private:
  TText fText;
};

// The text of an element: all text below it, with each line feed as CR LF.
TText ElementText(const pugi::xml_node& aElement) {
  // Walks the tree by its links instead of by recursion, so deep nesting costs no stack. For an
  // element holding the text a, a child element with c, and then d, the result is acd: after c the
  // walk climbs to the child and goes on to its sibling.
  std::string text;
  for (pugi::xml_node node = aElement.first_child(); node;) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != aElement && !node.next_sibling()) node = node.parent();
    // Back at the element itself the walk must end, or it would run on into the fields that
    // follow.
    if (!node || node == aElement) break;
    node = node.next_sibling();
  }
  TText result;
  for (const char16_t c : FromUtf8(text)) {
    // pugixml's default parsing turns CR LF into LF; this puts the pair back.
    if (c == u'\n') result += u'\r';
    result += c;
  }
  return result;
}

// Decimal, or hexadecimal after "$" or "0x"; hexadecimal values may use
// the full unsigned range of aBits bits.
bool TryParseInteger(TTextView aText, int aBits, int64_t& aValue) {
  const TIntegerTextFormat format{
      .HexadecimalBits = aBits, .Min = aBits == 64 ? INT64_MIN : INT32_MIN, .Max = aBits == 64 ? INT64_MAX : INT32_MAX};
  return TryParseIntegerText(aText, format, aValue);
}

// Assigns each field to the template as soon as it is read, so when one fails the fields before it
// are already set.
class TTemplateReader {
 public:
  explicit TTemplateReader(TFontTemplate& aTemplate) : fTemplate(aTemplate) {}

  void ReadTemplate(const pugi::xml_node& aTemplate) {
    for (pugi::xml_node field : aTemplate.children()) {
      if (field.type() == pugi::node_element) ReadField(FromUtf8(field.name()), ElementText(field));
    }
  }

 private:
  [[noreturn]] void Invalid(TTextView aName, TTextView aText) {
    TFontTemplate::RaiseError(u"Invalid value \"%s\" of <%s>.", {aText, aName});
  }

  int32_t Integer(TTextView aName, TTextView aText, int64_t aMin = INT32_MIN, int64_t aMax = INT32_MAX) {
    int64_t value = 0;
    // TryParseInteger knows only the width, so the field's own limits are checked here: 0 or 101
    // for Columns raises.
    if (!TryParseInteger(aText, 32, value) || value < aMin || value > aMax) Invalid(aName, aText);
    return int32_t(value);
  }

  uint32_t Range(TTextView aName, TTextView aText) {
    int64_t value = 0;
    // Parsed as 64 bits because a mask such as 4294967295 in decimal does not fit the signed
    // 32-bit range. The cast then keeps the low 32 bits, so -1 gives $FFFFFFFF.
    if (!TryParseInteger(aText, 64, value)) Invalid(aName, aText);
    return uint32_t(uint64_t(value));
  }

  // Anything but TRUE in any letter case, an empty text included, reads as false without an error.
  static bool Boolean(TTextView aText) { return SameTextAscii(aText, u"TRUE"); }

  void ReadField(const TText& aName, const TText& aText) {
    auto is = [&](const char16_t* aField) { return SameTextAscii(aName, aField); };
    TFontTemplate& t = fTemplate;
    if (is(u"Version")) {
      t.Version = Integer(aName, aText);
    } else if (is(u"Name")) {
      t.SetName(aText);
    } else if (is(u"Columns")) {
      t.TableColumns = Integer(aName, aText, 1, kMaxGridSide);
    } else if (is(u"Rows")) {
      t.TableRows = Integer(aName, aText, 1, kMaxGridSide);
    } else if (is(u"Characters")) {
      AssignCharacters(*t.Characters, aText);
    } else if (is(u"SignatureCodepoint")) {
      t.SignatureCodepoint = Integer(aName, aText, 0, 0x10FFFF);
    } else if (is(u"SignatureOnFirstPage")) {
      t.SignatureOnFirstPage = Boolean(aText);
    } else if (is(u"SignatureColSpan")) {
      t.SetSignatureColSpan(Integer(aName, aText));
    } else if (is(u"IsSymbol")) {
      t.IsSymbol = Boolean(aText);
    } else if (is(u"AutoCalcUnicodeRanges")) {
      t.AutoCalcUnicodeRanges = Boolean(aText);
    } else if (is(u"AutoCalcCodePageRanges")) {
      t.AutoCalcCodePageRanges = Boolean(aText);
    } else if (is(u"UnicodeRange1")) {
      t.ulUnicodeRange1 = Range(aName, aText);
    } else if (is(u"UnicodeRange2")) {
      t.ulUnicodeRange2 = Range(aName, aText);
    } else if (is(u"UnicodeRange3")) {
      t.ulUnicodeRange3 = Range(aName, aText);
    } else if (is(u"UnicodeRange4")) {
      t.ulUnicodeRange4 = Range(aName, aText);
    } else if (is(u"CodePageRange1")) {
      t.ulCodePageRange1 = Range(aName, aText);
    } else if (is(u"CodePageRange2")) {
      t.ulCodePageRange2 = Range(aName, aText);
    } else if (is(u"PageRatioTopHeader")) {
      t.PageRatioTopHeader = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"PageRatioHeaderBottom")) {
      t.PageRatioHeaderBottom = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellCaptionPosition")) {
      t.CellCaptionPosition = Integer(aName, aText, 0, TFontTemplate::kNoCaptionBand);
    } else if (is(u"CellRatioCaption")) {
      double value = 0;
      // Written as a negated range so that NaN, for which both comparisons are false, is refused
      // as well.
      if (!TryInvariantStrToFloat(aText, value) || !(value >= 0 && value <= 100)) Invalid(aName, aText);
      t.CellRatioCaption = value;
    } else if (is(u"CellRatioTopHeader")) {
      // Only read, never written: LoadFromStream turns it into CellRatioCaption for version 1.
      t.CellRatioTopHeader_Old = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellRatioHeaderAscender")) {
      t.CellRatioHeaderAscender = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellRatioAscenderxHeight")) {
      t.CellRatioAscenderxHeight = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellRatioxHeightBaseline")) {
      t.CellRatioxHeightBaseline = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellRatioBaselineDescender")) {
      t.CellRatioBaselineDescender = Integer(aName, aText, 0, kMaxShare);
    } else if (is(u"CellRatioDescenderBottom")) {
      t.CellRatioDescenderBottom = Integer(aName, aText, 0, kMaxShare);
    } else if (!is(u"PageHeader") && !is(u"CellHeader")) {
      // PageHeader and CellHeader are accepted and ignored; any other name not listed above ends
      // the load.
      TFontTemplate::RaiseError(u"Unknown attribute <%s>.", {aName});
    }
  }

  TFontTemplate& fTemplate;
};

}  // namespace

void TFontTemplate::SaveToStream(TStream& aStreamData) {
  // Set before writing, since the caption goes out as CellRatioCaption. A template loaded as
  // version 1 and written with that number would have its caption worked out again from a share
  // that is not in the document.
  Version = 2;
  TTemplateWriter w;
  w.Line(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  w.Line(u"<DATA>");
  w.Line(u"  <%s>", {u"Template"});
  w.Line(u"      <Version>%d</Version>", {Version});
  w.Line(u"      <Name>%s</Name>", {EscapeXmlEntities(FName)});
  w.Line(u"      <Columns>%d</Columns>", {TableColumns});
  w.Line(u"      <Rows>%d</Rows>", {TableRows});
  w.Line(u"      <Characters>%s</Characters>", {CharactersToText(*Characters)});
  // Left out when there is no signature; the reader then keeps what Clear() set. The same holds
  // for the optional groups below.
  if (Signature()) {
    w.Line(SignatureCodepoint <= 255 ? u"      <SignatureCodepoint>$%.2x</SignatureCodepoint>"
                                     : u"      <SignatureCodepoint>$%.4x</SignatureCodepoint>",
           {SignatureCodepoint});
    w.Line(u"      <SignatureOnFirstPage>%s</SignatureOnFirstPage>", {BoolText(SignatureOnFirstPage)});
    w.Line(u"      <SignatureColSpan>%d</SignatureColSpan>", {SignatureColSpan()});
  }
  if (IsSymbol) w.Line(u"      <IsSymbol>%s</IsSymbol>", {BoolText(true)});
  // The masks go out only while the automatic calculation is off; values held with it on are not
  // saved.
  if (!AutoCalcUnicodeRanges) {
    w.Line(u"      <AutoCalcUnicodeRanges>%s</AutoCalcUnicodeRanges>", {BoolText(false)});
    w.Line(u"      <UnicodeRange1>$%.8x</UnicodeRange1>", {ulUnicodeRange1});
    w.Line(u"      <UnicodeRange2>$%.8x</UnicodeRange2>", {ulUnicodeRange2});
    w.Line(u"      <UnicodeRange3>$%.8x</UnicodeRange3>", {ulUnicodeRange3});
    w.Line(u"      <UnicodeRange4>$%.8x</UnicodeRange4>", {ulUnicodeRange4});
  }
  if (!AutoCalcCodePageRanges) {
    w.Line(u"      <AutoCalcCodePageRanges>%s</AutoCalcCodePageRanges>", {BoolText(false)});
    w.Line(u"      <CodePageRange1>$%.8x</CodePageRange1>", {ulCodePageRange1});
    w.Line(u"      <CodePageRange2>$%.8x</CodePageRange2>", {ulCodePageRange2});
  }
  w.Line(u"      <PageRatioTopHeader>%d</PageRatioTopHeader>", {PageRatioTopHeader});
  w.Line(u"      <PageRatioHeaderBottom>%d</PageRatioHeaderBottom>", {PageRatioHeaderBottom});
  w.Line(u"      <CellCaptionPosition>%d</CellCaptionPosition>", {CellCaptionPosition});
  // Five decimals are kept: 12.3456789 comes back as 12.34568.
  w.Line(u"      <CellRatioCaption>%.5f</CellRatioCaption>", {CellRatioCaption});
  w.Line(u"      <CellRatioHeaderAscender>%d</CellRatioHeaderAscender>", {CellRatioHeaderAscender});
  w.Line(u"      <CellRatioAscenderxHeight>%d</CellRatioAscenderxHeight>", {CellRatioAscenderxHeight});
  w.Line(u"      <CellRatioxHeightBaseline>%d</CellRatioxHeightBaseline>", {CellRatioxHeightBaseline});
  w.Line(u"      <CellRatioBaselineDescender>%d</CellRatioBaselineDescender>", {CellRatioBaselineDescender});
  w.Line(u"      <CellRatioDescenderBottom>%d</CellRatioDescenderBottom>", {CellRatioDescenderBottom});
  w.Line(u"  </%s>", {u"Template"});
  w.Line(u"</DATA>");
  const std::string bytes = w.Utf8WithBom();
  // No length is written ahead of the text; LoadFromStream takes all that remains of the stream,
  // so nothing else should follow the document.
  aStreamData.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TFontTemplate::LoadFromStream(TStream& aStreamData) {
  // Clears first, so a failed load leaves a cleared or part-filled template, not the former one.
  Clear();
  const int64_t size = aStreamData.Remaining();
  if (size > kMaxDocumentSize) RaiseError(u"Invalid template document (larger than 16 MB).");
  std::string bytes(size_t(size), '\0');
  aStreamData.ReadBuffer(bytes.data(), size);
  pugi::xml_document document;
  // pugixml finds the encoding itself and passes over the byte-order mark. With the default flags,
  // text of white space only is dropped, so a name of blanks reads as empty text.
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
  if (!result) {
    RaiseError(u"Invalid template document (%s at offset %d).",
               {FromUtf8(result.description()), static_cast<long long>(result.offset)});
  }
  TTemplateReader reader(*this);
  for (pugi::xml_node data : document.children()) {
    // Names match in any letter case, so the written DATA is found. Other elements are passed
    // over, and without a Template element nothing is raised.
    if (data.type() != pugi::node_element || !SameTextAscii(FromUtf8(data.name()), u"Data")) continue;
    for (pugi::xml_node node : data.children()) {
      if (node.type() == pugi::node_element && SameTextAscii(FromUtf8(node.name()), u"Template")) {
        reader.ReadTemplate(node);
      }
    }
  }
  // Version 1 kept the caption height as a share beside the cell shares.
  if (Version == 1) {
    // Needs the cell shares, so it waits until every field is read. With CellRatioTotal() at 80
    // and the old share at 20 the caption is 20 / 100 * 100 = 20 percent; the cast to double keeps
    // the division from being cut to 0.
    CellRatioCaption = double(CellRatioTopHeader_Old) / (CellRatioTotal() + CellRatioTopHeader_Old) * 100.0;
  }
}

}  // namespace glyphtide
