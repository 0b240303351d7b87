// A named location as tag and design-space value pairs, the form in which
// glyph layers and anchors store their location in interchange streams.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/tag.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TAxisValue : public TObjectEx {
 public:
  TAxisValue(const TTag& aTag, double aValue) : Tag(aTag), Value(aValue) {}
  TTag Tag;
  double Value = 0;  // design space
};

class TDSLocation : public TObjectEx {
 public:
  const TText& Name() const { return fName; }
  void SetName(TTextView aName) { fName = TText(aName); }
  int32_t Count() const { return static_cast<int32_t>(fValues.size()); }
  // An index outside the list raises Exception.
  TAxisValue& Items(int32_t aIndex) const;
  void Clear() { fValues.clear(); }

  TAxisValue& AddAxisValue(const TTag& aTag, double aValue);
  // First value of exactly that tag; none when absent.
  TAxisValue* FindAxis(const TTag& aTag) const;

  // Name (project string), int32 count, then pairs of tag and double.
  // Loading appends the values read; a damaged stream raises EReadError and
  // leaves the location unchanged.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

 private:
  TText fName;
  std::vector<std::unique_ptr<TAxisValue>> fValues;
};

}  // namespace glyphtide
