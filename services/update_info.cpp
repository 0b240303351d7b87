/*
 * Turns the update server's XML answer into a flag, a text and a list of installers.
 * LoadFromStream parses the bytes, raises for an unusable answer and passes installer elements to
 * ReadInstaller, which gives null for an incomplete one. GetInstallerInfo then searches what the
 * last load kept; its pointers die with the next load.
 */
#include "services/update_info.h"

#include <pugixml.hpp>

#include "foundation/integer_text.h"

namespace glyphtide {

namespace {

constexpr char16_t kInvalidFormat[] = u"Invalid versioninfo format";
constexpr char16_t kUnsupportedFormat[] = u"Unsupported versioninfo format";

TText Utf8(const char* aText) { return FromUtf8(aText ? aText : ""); }

// The value of the element's first child, or false when it has none.
bool FirstChildValue(const pugi::xml_node& aParent, const char* aName, TText& aValue) {
  // A missing element leaves aValue untouched, an empty one clears it; both give false. pugixml's
  // null nodes let the chained calls work when the element has no child.
  const pugi::xml_node node = aParent.child(aName);
  if (!node) return false;
  aValue = Utf8(node.first_child().value());
  return !aValue.empty();
}

bool IsHexDigest(TTextView aText) {
  if (aText.size() != 64) return false;
  for (const char16_t c : aText) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

std::unique_ptr<TInstallerInfo> ReadInstaller(const pugi::xml_node& aNode) {
  auto installer = std::make_unique<TInstallerInfo>();
  int64_t id = 0;
  TIntegerTextFormat format;
  format.Min = INT32_MIN;
  format.Max = INT32_MAX;
  // An id that does not parse as an int32 becomes 0 and does not cost the installer its place.
  installer->ID = TryParseIntegerText(Utf8(aNode.attribute("id").value()), format, id) ? static_cast<int32_t>(id) : 0;
  const pugi::xml_attribute version = aNode.attribute("version");
  if (!version) return nullptr;
  installer->Version = Utf8(version.value());
  if (!FirstChildValue(aNode, "url", installer->URL)) return nullptr;
  // The digest is not trimmed, so 64 digits with a space around them are refused.
  if (!FirstChildValue(aNode, "sha256", installer->Digest) || !IsHexDigest(installer->Digest)) return nullptr;
  installer->Digest = AsciiLowerCase(installer->Digest);
  if (!FirstChildValue(aNode, "signature", installer->Signature)) return nullptr;
  installer->Signature = Trim(installer->Signature);
  FirstChildValue(aNode, "nocache", installer->NoCache);
  return installer;
}

}  // namespace

void TUpdateInfo::LoadFromStream(std::string_view aBytes) {
  fInstallers.clear();
  fUpdateText.clear();
  fHasUpdates = false;
  pugi::xml_document document;
  if (!document.load_buffer(aBytes.data(), aBytes.size())) throw EUpdateInfoError(kInvalidFormat);
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "versioninfo") throw EUpdateInfoError(kInvalidFormat);
  const pugi::xml_attribute version = root.attribute("version");
  // Compared as text, character by character: "0.1" passes, "0.2" and "1.0" are refused.
  if (!version || std::string_view(version.value()) > "0.1") throw EUpdateInfoError(kUnsupportedFormat);
  TText haveUpdate;
  if (!FirstChildValue(root, "haveupdate", haveUpdate)) throw EUpdateInfoError(kInvalidFormat);
  // Other non-empty text, "True" included, means no update and raises nothing.
  fHasUpdates = haveUpdate == u"true";
  if (!FirstChildValue(root, "updateinfo", fUpdateText)) throw EUpdateInfoError(kInvalidFormat);
  fUpdateText = Trim(fUpdateText);
  for (const pugi::xml_node& node : root.children("installer")) {
    // Only kept installers count towards the limit; dropped ones do not use it up.
    if (fInstallers.size() >= kMaxInstallers) break;
    if (auto installer = ReadInstaller(node)) fInstallers.push_back(std::move(installer));
  }
}

// With duplicate ids the first in document order wins.
const TInstallerInfo* TUpdateInfo::GetInstallerInfo(int32_t aID) const {
  for (const auto& installer : fInstallers) {
    if (installer->ID == aID) return installer.get();
  }
  return nullptr;
}

}  // namespace glyphtide
