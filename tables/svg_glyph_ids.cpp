/*
 * Rewrites the glyph ids of an SVG document after glyphs got new indexes. RenumberSVGGlyphIds
 * parses the document, visits its elements and has TRenumbering replace ids, references in other
 * attributes and references in style text. The result is empty when the document cannot be parsed
 * or nothing changed, so the caller can then keep its own bytes.
 */
#include "tables/svg_glyph_ids.h"

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/xml_document.h"

namespace glyphtide {

namespace {

constexpr std::string_view kGlyphPrefix = "glyph";
constexpr std::string_view kReferencePrefix = "#glyph";
// "glyph65535": no longer run of digits names a glyph.
constexpr size_t kMaxIndexDigits = 5;

bool IsDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }

// A character that continues an XML name: the id does not end there.
bool ContinuesName(char aChar) {
  return IsDigit(aChar) || (aChar >= 'A' && aChar <= 'Z') || (aChar >= 'a' && aChar <= 'z') || aChar == '_' ||
         aChar == '-' || aChar == '.' || aChar == ':' || static_cast<unsigned char>(aChar) >= 0x80;
}

// The glyph index that a run of digits spells as the table's ids do
// (decimal without leading zeros, at most 65535).
std::optional<uint32_t> GlyphIndex(std::string_view aDigits) {
  // Five digits at most also keep the sum below from overflowing. "0" is accepted, "007" is not.
  if (aDigits.empty() || aDigits.size() > kMaxIndexDigits || (aDigits.size() > 1 && aDigits[0] == '0'))
    return std::nullopt;
  uint32_t index = 0;
  for (const char digit : aDigits) {
    if (!IsDigit(digit)) return std::nullopt;
    index = index * 10 + static_cast<uint32_t>(digit - '0');
  }
  if (index > 0xFFFF) return std::nullopt;
  return index;
}

class TRenumbering {
 public:
  // Only a view is kept, so the caller's array must outlive this object.
  explicit TRenumbering(std::span<const int32_t> aNewIndexes) : fNewIndexes(aNewIndexes) {}

  // The id that replaces "glyph<aIndex>".
  std::string NewId(uint32_t aIndex) const {
    // The array is indexed by old glyph index. A negative entry or an index past its end marks a
    // glyph without a new place; its id and the references to it get the same "unused-glyph" name,
    // so they still match and cannot collide with a renumbered glyph.
    if (aIndex < fNewIndexes.size() && fNewIndexes[aIndex] >= 0)
      return std::string(kGlyphPrefix) + std::to_string(fNewIndexes[aIndex]);
    return "unused-glyph" + std::to_string(aIndex);
  }

  // An id attribute's value; none when it names no glyph.
  std::optional<std::string> Id(std::string_view aValue) const {
    if (aValue.substr(0, kGlyphPrefix.size()) != kGlyphPrefix) return std::nullopt;
    const std::optional<uint32_t> index = GlyphIndex(aValue.substr(kGlyphPrefix.size()));
    if (!index) return std::nullopt;
    return NewId(*index);
  }

  // A text with every "#glyph<index>" reference renumbered; none when it has none.
  std::optional<std::string> References(std::string_view aText) const {
    // The search runs over the original text and never over the result, so indexes that swap
    // places, 1 to 2 and 2 to 1, are not renumbered twice.
    std::string result;
    size_t copied = 0;
    for (size_t at = aText.find(kReferencePrefix); at != std::string_view::npos;
         at = aText.find(kReferencePrefix, at + 1)) {
      const size_t digits = at + kReferencePrefix.size();
      size_t end = digits;
      while (end < aText.size() && IsDigit(aText[end])) ++end;
      // In "#glyph12a" the digits are only part of a longer name, so the reference is left alone.
      if (end < aText.size() && ContinuesName(aText[end])) continue;
      const std::optional<uint32_t> index = GlyphIndex(aText.substr(digits, end - digits));
      if (!index) continue;
      // Copies up to and including the "#", as NewId supplies the rest. With 12 becoming 3,
      // "url(#glyph12)" gives "url(#", then "glyph3", and the final append adds ")".
      result.append(aText.substr(copied, at + 1 - copied));
      result += NewId(*index);
      copied = end;
    }
    // A replacement ends behind its prefix and digits, so copied is above 0 once one was made.
    if (copied == 0) return std::nullopt;
    result.append(aText.substr(copied));
    return result;
  }

 private:
  std::span<const int32_t> fNewIndexes;
};

bool IsStyleElement(std::string_view aName) {
  // The namespace prefix is ignored: "svg:style" counts as "style".
  const size_t colon = aName.rfind(':');
  return (colon == std::string_view::npos ? aName : aName.substr(colon + 1)) == "style";
}

// Renumbers the ids and references of one element; true when one changed.
bool RenumberElement(pugi::xml_node aElement, const TRenumbering& aRenumbering) {
  bool changed = false;
  for (pugi::xml_attribute attribute : aElement.attributes()) {
    const std::string_view name = attribute.name();
    const std::optional<std::string> value =
        name == "id" ? aRenumbering.Id(attribute.value()) : aRenumbering.References(attribute.value());
    // An id that maps to itself is not a change, so it does not force the document to be written
    // again.
    if (value && *value != attribute.value()) {
      attribute.set_value(value->c_str());
      changed = true;
    }
  }
  if (!IsStyleElement(aElement.name())) return changed;
  for (pugi::xml_node child : aElement.children()) {
    // Style rules can stand as plain text or in a CDATA section, and both can hold references.
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
    if (const std::optional<std::string> text = aRenumbering.References(child.value())) {
      child.set_value(text->c_str());
      changed = true;
    }
  }
  return changed;
}

}  // namespace

std::optional<std::vector<uint8_t>> RenumberSVGGlyphIds(std::span<const uint8_t> aDocument,
                                                        std::span<const int32_t> aNewIndexes) {
  const IXMLDocument document = NewOmniXmlDocument();
  // The full parse keeps comments, processing instructions and the document type, which would
  // otherwise be lost on saving.
  if (!document->load_buffer(aDocument.data(), aDocument.size(), pugi::parse_full)) return std::nullopt;
  const pugi::xml_node root = document->document_element();
  if (!root) return std::nullopt;
  const TRenumbering renumbering(aNewIndexes);
  bool changed = false;
  // Depth first without recursion: documents are outside input.
  std::vector<pugi::xml_node> pending{root};
  while (!pending.empty()) {
    const pugi::xml_node element = pending.back();
    pending.pop_back();
    // RenumberElement must stand first: after a first change, the other order would skip the
    // remaining elements.
    changed = RenumberElement(element, renumbering) || changed;
    // Pushed from last to first, so that the stack hands them out in document order.
    for (pugi::xml_node child = element.last_child(); child; child = child.previous_sibling())
      if (child.type() == pugi::node_element) pending.push_back(child);
  }
  if (!changed) return std::nullopt;
  std::ostringstream text;
  document->save(text, "", pugi::format_raw);
  const std::string bytes = std::move(text).str();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace glyphtide
