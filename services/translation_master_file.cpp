// The XML master file of the translators' collector.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include <filesystem>
#include <pugixml.hpp>

#include "foundation/integer_text.h"
#include "foundation/system_utils.h"
#include "services/translation_master.h"

namespace glyphtide {

namespace {

constexpr char kTool[] = "Quorvane Translation Manager";
constexpr char kToolVersion[] = "1.0.23";

std::string Utf8(TTextView aText) { return ToUtf8(aText); }
// A null pointer is read as empty text.
TText Text(const char* aText) { return FromUtf8(aText ? aText : ""); }

// ISO 8601 in UTC with the designator: "2024-05-06T13:00:00Z".
std::string IsoTime(TDateTime aValue) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(aValue, year, month, day, hour, minute, second, millisecond);
  // The usual result has 20 characters and a terminator; snprintf cuts off anything beyond the
  // buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
  return text;
}

bool ParseIsoTime(std::string_view aText, TDateTime& aValue) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Room for the seven characters "%7s" may store and the terminator.
  char tail[8] = {};
  const std::string text(aText);
  // The six numbers are required and the tail is optional, so a count of 6 or 7 is accepted;
  // "2024-05-06" alone gives 3 and fails. "%2d" also takes a sign, hence the tests for negative
  // values. On failure aValue keeps its old value.
  const int count =
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%7s", &year, &month, &day, &hour, &minute, &second, tail);
  if (count < 6 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
      year < 1 || hour < 0 || minute < 0 || second < 0)
    return false;
  aValue = EncodeDateTime(year, month, day, hour, minute, second, 0);
  return true;
}

// Leaving out empty values keeps the file short; the loader reads a missing attribute as empty
// text, so nothing is lost.
void SetOptionalAttribute(pugi::xml_node& aNode, const char* aName, TTextView aValue) {
  if (!aValue.empty()) aNode.append_attribute(aName).set_value(Utf8(aValue).c_str());
}

void AddTextChild(pugi::xml_node& aParent, const char* aName, const std::string& aText) {
  aParent.append_child(aName).text().set(aText.c_str());
}

void WriteProperty(pugi::xml_node& aProperties, const TItemProperty& aProperty) {
  pugi::xml_node node = aProperties.append_child("property");
  // The main text is written without a name, and LoadFromMasterFile reads a property without one
  // as "Text".
  if (aProperty.fName != u"Text") SetOptionalAttribute(node, "name", aProperty.fName);
  SetOptionalAttribute(node, "state", ItemStateToName(aProperty.fItemState));
  AddTextChild(node, "value", Utf8(aProperty.fText));
  pugi::xml_node translations = node.append_child("translations");
  // Sets are written in stored order, whatever the state of the property, so translations of
  // Unused texts are kept for later.
  for (const TLangTextSet& set : aProperty.fTranslations.Sets()) {
    pugi::xml_node translation = translations.append_child("translation");
    translation.append_attribute("lang").set_value(Utf8(set.fLang).c_str());
    translation.text().set(Utf8(set.fText).c_str());
  }
}

void WriteItem(pugi::xml_node& aItems, const TTranslationMasterItem& aItem) {
  pugi::xml_node node = aItems.append_child("item");
  node.append_attribute("name").set_value(Utf8(aItem.fName).c_str());
  // A width of 0 is left out, and ReadWidth gives 0 again for the missing attribute.
  if (aItem.fWidth > 0) node.append_attribute("width").set_value(aItem.fWidth);
  SetOptionalAttribute(node, "state", ItemStateToName(aItem.fItemState));
  pugi::xml_node properties = node.append_child("properties");
  for (const auto& property : aItem.fProperties.Items()) WriteProperty(properties, *property);
}

void WriteLangSet(pugi::xml_node& aSets, const TLangSet& aSet) {
  pugi::xml_node node = aSets.append_child("langset");
  node.append_attribute("lang").set_value(Utf8(aSet.fLang).c_str());
  node.append_attribute("description").set_value(Utf8(aSet.fDescription).c_str());
  // Only plural forms other than the default of TLangSet are written.
  if (aSet.fPluralForms != TPluralForms::Form2a)
    node.append_attribute("pluralforms").set_value(Utf8(PluralFormsToName(aSet.fPluralForms)).c_str());
  SetOptionalAttribute(node, "contributors", aSet.fContributors);
  // Included is left out as the default; LangSetStateFromName turns the missing attribute back
  // into Included.
  if (aSet.fState != TLangSetState::Included)
    node.append_attribute("state").set_value(Utf8(LangSetStateToName(aSet.fState)).c_str());
}

// The limits match the 32-bit range, so the cast cannot lose digits. A missing, malformed or too
// large width counts as 0, which means no limit.
int ReadWidth(const pugi::xml_node& aNode) {
  int64_t width = 0;
  TIntegerTextFormat format;
  format.Hexadecimal = false;
  format.Min = INT32_MIN;
  format.Max = INT32_MAX;
  return TryParseIntegerText(Text(aNode.attribute("width").value()), format, width) ? static_cast<int>(width) : 0;
}

}  // namespace

// Builds the whole document in memory first and writes the file in one call at the end. Items of
// every state are saved, so exclusions and texts not in use survive to the next run.
void TTranslationMaster::SaveToMasterFile(const std::filesystem::path& aFileName) const {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("utf-8");
  pugi::xml_node root = document.append_child("data");
  pugi::xml_node meta = root.append_child("meta");
  AddTextChild(meta, "version", Utf8(fVersion));
  AddTextChild(meta, "created", IsoTime(fCreated));
  // The creation time is carried over from the loaded file, while this one is taken from the clock
  // at each save.
  AddTextChild(meta, "modified", IsoTime(fClock()));
  AddTextChild(meta, "application", Utf8(fApplication));
  AddTextChild(meta, "author", Utf8(fAuthor));
  AddTextChild(meta, "tool", kTool);
  AddTextChild(meta, "toolversion", kToolVersion);
  pugi::xml_node project = root.append_child("project");
  pugi::xml_node sets = project.append_child("langsets");
  for (const auto& set : fLangSets.Items()) WriteLangSet(sets, *set);
  pugi::xml_node items = project.append_child("items");
  // Pointers are sorted instead of the items, because fIndex refers to positions in fItems.
  // Sorting by name keeps the file's order steady between runs, whatever order the elements were
  // seen in.
  std::vector<const TTranslationMasterItem*> sorted;
  for (const auto& item : fItems) sorted.push_back(item.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->fName < b->fName; });
  for (const TTranslationMasterItem* item : sorted) WriteItem(items, *item);
  std::ostringstream bytes;
  document.save(bytes, "  ", pugi::format_default, pugi::encoding_utf8);
  TSystemUtils::WriteFileSafely(aFileName, bytes.str());
}

// Merges the file into what is already held: known language sets and translations are kept, but
// widths, states and English texts are taken from the file. It should therefore run before
// collecting, so that the running program's texts replace the stored ones and not the other way
// round.
void TTranslationMaster::LoadFromMasterFile(const std::filesystem::path& aFileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(aFileName, error)) return;
  pugi::xml_document document;
  // A file that cannot be parsed, or has another root element, leaves the collector unchanged.
  if (!document.load_file(aFileName.c_str())) return;
  const pugi::xml_node root = document.document_element();
  if (!SameTextAscii(Text(root.name()), u"data")) return;
  const pugi::xml_node meta = root.child("meta");
  TDateTime created = 0;
  // With a missing or malformed time, fCreated keeps the time this object was constructed.
  if (ParseIsoTime(meta.child_value("created"), created)) fCreated = created;
  fVersion = meta.child("version") ? Text(meta.child_value("version")) : TText(u"1.0");
  fApplication = Text(meta.child_value("application"));
  fAuthor = Text(meta.child_value("author"));
  const pugi::xml_node project = root.child("project");
  // The language sets come before the items, because a translation whose code is not found by then
  // gets a Dangling set.
  for (const pugi::xml_node& node : project.child("langsets").children("langset")) {
    const TText code = Text(node.attribute("lang").value());
    // The first set with a code wins, whether it was there before or comes earlier in the file.
    if (code.empty() || fLangSets.Find(code)) continue;
    TLangSet set;
    set.fLang = code;
    set.fDescription = Text(node.attribute("description").value());
    set.fPluralForms = PluralFormsFromName(Text(node.attribute("pluralforms").value()));
    set.fContributors = Text(node.attribute("contributors").value());
    set.fState = LangSetStateFromName(Text(node.attribute("state").value()));
    fLangSets.Add(std::move(set));
  }
  for (const pugi::xml_node& node : project.child("items").children("item")) {
    // Names that differ only in case meet in one item; the later node then overwrites its width
    // and state.
    TTranslationMasterItem& item = FindOrAdd(Text(node.attribute("name").value()));
    item.fWidth = ReadWidth(node);
    item.fItemState = ItemStateFromName(Text(node.attribute("state").value()));
    for (const pugi::xml_node& child : node.child("properties").children("property")) {
      const pugi::xml_attribute name = child.attribute("name");
      TItemProperty& property = item.fProperties.ForceProperty(name ? Text(name.value()) : TText(u"Text"));
      property.fItemState = ItemStateFromName(Text(child.attribute("state").value()));
      property.fText = Text(child.child_value("value"));
      for (const pugi::xml_node& translation : child.child("translations").children("translation")) {
        const TText code = Text(translation.attribute("lang").value());
        if (!fLangSets.Find(code)) fLangSets.Add({code, u"unknown", TPluralForms::Form2a, {}, TLangSetState::Dangling});
        // An existing translation is not replaced, so the first one read for a language stays.
        if (!property.fTranslations.FindByLang(code))
          property.fTranslations.AddSet(code, Text(translation.child_value()));
      }
    }
  }
}

}  // namespace glyphtide
