// Script ranges from Scripts.txt, each with its OpenType script value, and
// the distinct script values in order of first appearance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

// A script value: the Signature of an OpenType script tag (the first
// character in the lowest byte), or 0 for no script, 1 for Common, 2 for
// Inherited, 4 for a Unicode script without an OpenType tag.
using TScriptValue = uint32_t;

// Turns a script name as written in Scripts.txt into its script value; the
// OpenType tag registry provides it.
using TUnicodeScriptTagFunction = TScriptValue (*)(TTextView aScriptName);

// The function that the script loaders use; without one every range gets 0.
void SetUnicodeScriptTagFunction(TUnicodeScriptTagFunction aFunction);
TUnicodeScriptTagFunction UnicodeScriptTagFunction();

class TUnicodeScript {
 public:
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  TText Name;
  TScriptValue Script = 0;
};

class TUnicodeScriptItem {
 public:
  TScriptValue Script = 0;
};

class TUnicodeScripts : public TObjectEx {
 public:
  // Nothing happens when the file does not exist.
  void LoadFromFile(const std::filesystem::path& aFilename);
  void LoadFromStream(TStream& aData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodeScript& operator[](int32_t aIndex) const { return *fItems[aIndex]; }
  const std::vector<std::unique_ptr<TUnicodeScriptItem>>& Scripts() const { return fScripts; }

  // The range holding the code point, or none.
  const TUnicodeScript* GetScriptBlock(int64_t aCharMapping) const;
  // The range's script value, or 0.
  TScriptValue GetScript(int64_t aCharMapping) const;

 private:
  void ParseScripts(const std::vector<TText>& aLines);
  void AddScriptTag(TScriptValue aScript);

  std::vector<std::unique_ptr<TUnicodeScript>> fItems;
  std::vector<std::unique_ptr<TUnicodeScriptItem>> fScripts;
};

// The process-wide script list, none while the font data are not created.
const TUnicodeScripts* UnicodeScripts();

}  // namespace glyphtide
