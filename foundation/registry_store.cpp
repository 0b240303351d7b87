/*
 * Keeps registry-like values in a text file that is parsed afresh for every read and rewritten
 * whole for every write. Load turns the lines into a flat list of entries, each carrying its own
 * key, and Render turns such a list back into key headers and value lines. Escape and Unescape
 * keep the format's own characters in keys and names from being taken for syntax. One lock covers
 * both operations.
 */
#include "foundation/registry_store.h"

#include <mutex>
#include <sstream>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

struct TEntry {
  TText Key;
  TText Name;
  std::vector<uint8_t> Value;
};

// Shared by every store object in the process, so no other thread's write can fall between the
// load and the rewrite in WriteValue.
std::mutex gStoreLock;

// Only the outer backslashes go: "\Software\A\" becomes "Software\A", and a key of nothing but
// backslashes becomes empty.
TText NormalKey(TTextView aKey) {
  size_t first = 0, last = aKey.size();
  while (first < last && aKey[first] == u'\\') ++first;
  while (last > first && aKey[last - 1] == u'\\') --last;
  return TText(aKey.substr(first, last - first));
}

// Works on UTF-8 bytes; those of non-ASCII characters are never equal to the escaped ones and pass
// unchanged. "a=b" becomes "a%3Db".
std::string Escape(TTextView aText) {
  std::string out;
  for (const char c : ToUtf8(aText)) {
    if (c == '%' || c == '=' || c == '[' || c == ']' || c == '\r' || c == '\n') {
      static const char kDigits[] = "0123456789ABCDEF";
      out += '%';
      out += kDigits[static_cast<uint8_t>(c) >> 4];
      out += kDigits[static_cast<uint8_t>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view aText, TText& aOut) {
  std::string bytes;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '%') {
      bytes += aText[i];
      continue;
    }
    // Both digits must be there: "%3D" passes with i + 2 = 2 below size 3, while "%3" fails. On
    // failure aOut stays as it was.
    if (i + 2 >= aText.size()) return false;
    const int hi = HexDigit(aText[i + 1]), lo = HexDigit(aText[i + 2]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  aOut = FromUtf8(bytes);
  return true;
}

// Empty text is valid and gives an empty value, so a line "name=" is an entry with no bytes.
bool ParseHex(std::string_view aText, std::vector<uint8_t>& aBytes) {
  if (aText.size() % 2 != 0) return false;
  aBytes.clear();
  aBytes.reserve(aText.size() / 2);
  for (size_t i = 0; i < aText.size(); i += 2) {
    const int hi = HexDigit(aText[i]), lo = HexDigit(aText[i + 1]);
    if (hi < 0 || lo < 0) return false;
    aBytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

std::vector<TEntry> Load(const std::filesystem::path& aFileName) {
  std::vector<TEntry> entries;
  std::error_code error;
  // A missing file counts as an empty store, which lets the first WriteValue start from nothing.
  if (!std::filesystem::is_regular_file(aFileName, error)) return entries;
  const std::vector<uint8_t> bytes = ReadFileBytes(aFileName);
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  TText key;
  bool inKey = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // A header that does not unescape clears inKey, so the lines below it are skipped instead of
      // landing under the previous key.
      inKey = Unescape(std::string_view(line).substr(1, line.size() - 2), key);
      key = NormalKey(key);
      continue;
    }
    // The first "=" is the separator, because Escape never leaves one inside a name.
    const size_t equals = line.find('=');
    TEntry entry;
    if (!inKey || equals == std::string::npos || !Unescape(std::string_view(line).substr(0, equals), entry.Name) ||
        !ParseHex(std::string_view(line).substr(equals + 1), entry.Value)) {
      continue;
    }
    entry.Key = key;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string Render(const std::vector<TEntry>& aEntries) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  const TText* key = nullptr;
  for (const TEntry& entry : aEntries) {
    // A header is written only where the key differs from that of the entry before, so
    // neighbouring entries share one.
    if (!key || !SameText(*key, entry.Key)) {
      out += "[" + Escape(entry.Key) + "]\n";
      key = &entry.Key;
    }
    out += Escape(entry.Name) + "=";
    for (const uint8_t b : entry.Value) {
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
    }
    out += "\n";
  }
  return out;
}

}  // namespace

std::filesystem::path TRegistryStore::FileOf(TRegistryRoot aRoot) {
  const std::filesystem::path relative = std::filesystem::path("Quorvane") / "registry.dat";
  // The user's path is returned whether or not the file exists; the machine-wide one must exist,
  // otherwise the path is empty.
  if (aRoot == rrCurrentUser) return TSystemUtils::GetUserAppDataFolder() / relative;
  for (const std::filesystem::path& folder : TSystemUtils::GetSystemConfigFolders()) {
    std::error_code error;
    if (std::filesystem::exists(folder / relative, error)) return folder / relative;
  }
  return {};
}

bool TRegistryStore::ReadValue(TTextView aKey, TTextView aName, std::vector<uint8_t>& aValue) const {
  std::lock_guard guard(gStoreLock);
  const TText key = NormalKey(aKey);
  // The first match wins if the file holds duplicates; WriteValue updates all of them, so this one
  // is current too.
  for (const TEntry& entry : Load(fFileName)) {
    if (SameText(entry.Key, key) && SameText(entry.Name, aName)) {
      aValue = entry.Value;
      return true;
    }
  }
  return false;
}

void TRegistryStore::WriteValue(TTextView aKey, TTextView aName, const std::vector<uint8_t>& aValue) const {
  std::lock_guard guard(gStoreLock);
  std::vector<TEntry> entries = Load(fFileName);
  const TText key = NormalKey(aKey);
  bool found = false;
  for (TEntry& entry : entries) {
    if (SameText(entry.Key, key) && SameText(entry.Name, aName)) {
      entry.Value = aValue;
      found = true;
    }
  }
  if (!found) {
    // Keep the values of one key together.
    auto position = entries.end();
    // Ends just behind the last entry of the key: with entries A, A, B a new value of A goes to
    // index 2. An unknown key goes to the end.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (SameText(it->Key, key)) position = it + 1;
    }
    entries.insert(position, TEntry{key, TText(aName), aValue});
  }
  TSystemUtils::WriteFileSafely(fFileName, Render(entries));
}

}  // namespace glyphtide
