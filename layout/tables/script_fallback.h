// The language systems of the script a GSUB or GPOS table falls back to
// for the scripts it does not list: DFLT, else dflt, else latn, as shapers
// choose. Scripts one table lists and the other does not take the other
// table's fallback features on import, so that the merged model says what
// text of that script gets from both tables.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace glyphtide {

class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

class TScriptFallback {
 public:
  // Notes the script's features when its tag is a fallback tag.
  void Consider(const TOpenTypeFeatureScript& aScript);
  // The fallback's default features join the script's default language
  // system (made when missing); its language of the same tag, else its
  // default, join each other language system. Nothing without a fallback.
  void AppendTo(TOpenTypeFeatureScript& aScript) const;

 private:
  using TFeatures = std::vector<TOpenTypeFeature*>;
  struct TLanguages {
    bool Present = false;
    TFeatures Default;
    std::unordered_map<uint32_t, TFeatures> ByTag;
  };
  const TLanguages* Chosen() const;
  static void Append(TOpenTypeFeatureLanguage& aLanguage, const TFeatures& aFeatures);

  std::array<TLanguages, 3> fCandidates;  // DFLT, dflt, latn
};

}  // namespace glyphtide
