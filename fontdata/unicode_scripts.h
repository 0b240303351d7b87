// Script ranges from Scripts.txt, each with its OpenType script value from
// the tag registry (a tag, or 0 for no script, 1 for Common, 2 for
// Inherited, 4 for a Unicode script without a tag), and the distinct script
// values in order of first appearance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontdata/ot_tag.h"
#include "foundation/streams.h"

namespace glyphtide {

class TUnicodeScript {
 public:
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  TText Name;
  TOpenTypeScriptTag Script;
};

class TUnicodeScriptItem {
 public:
  TOpenTypeScriptTag Script;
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
  TOpenTypeScriptTag GetScript(int64_t aCharMapping) const;

 private:
  void ParseScripts(const std::vector<TText>& aLines);
  void AddScriptTag(TOpenTypeScriptTag aScript);

  std::vector<std::unique_ptr<TUnicodeScript>> fItems;
  std::vector<std::unique_ptr<TUnicodeScriptItem>> fScripts;
};

// The process-wide script list, none while the font data are not created.
const TUnicodeScripts* UnicodeScripts();

}  // namespace glyphtide
