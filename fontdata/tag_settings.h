// The coloured glyph tags of a font and the tag every glyph carries: a
// reference to one of the font's tags or a colour of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/alpha_color.h"
#include "fontdata/font_enums.h"
#include "fontdata/number_list.h"
#include "foundation/exceptions.h"
#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

// The version of the project form of the tag list.
inline constexpr uint32_t cTagSettingsVersion = 1;

class TTagEntry : public TObjectEx {
 public:
  TTagEntry() = default;
  TTagEntry(TAlphaColor aColor, TText aDescription) : fTagColor(aColor), fTagDescription(std::move(aDescription)) {}

  // The index (0..4) of the default tag of the same colour, -1 when none.
  int32_t DefaultIndex() const;

  TAlphaColor fTagColor = 0;
  TText fTagDescription;
  int32_t fItemIndex = -1;
};

class TTagSettings;
struct TTagTableRow;
using TOnTagSettingsChanged = std::function<void(TTagSettings& aSettings)>;

class TTagSettings : public TObjectEx {
 public:
  // The five default tags.
  TTagSettings();

  int32_t Count() const { return static_cast<int32_t>(fTags.size()); }
  // An index outside the list raises EListError.
  TTagEntry& Get(int32_t aIndex) const;
  void Clear() { fTags.clear(); }

  // Clear, then the five default tags; no change signal.
  void Reset();
  // Clear, then the twelve palette tags; no change signal.
  void InitGlyphs();
  TTagEntry& AddTag();
  // Copies colour and description of every tag, then signals OnChange.
  void Assign(const TTagSettings& aSettings);
  // The first tag of exactly that colour, else a new one named after the
  // nearest named colour, or "Tag <index>"; returns its index. No signal.
  int32_t ForceColor(TAlphaColor aColor);
  // 0 for an invalid index.
  TAlphaColor TagColor(int32_t aTagIndex) const;
  bool ValidIndex(int32_t aTagIndex) const { return aTagIndex >= 0 && aTagIndex < Count(); }
  // Every tag's fItemIndex becomes its position.
  void RebuildIds();

  // Project form: uint32 version 1, int32 count, per tag uint32 ARGB colour
  // and the description as a project string. Another version leaves the
  // list empty; a count that the stream cannot hold raises EReadError.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

  TOnTagSettingsChanged OnChange;

 private:
  void AddTags(const TTagTableRow* aRows, size_t aCount);

  std::vector<std::unique_ptr<TTagEntry>> fTags;
};

class TTagObject;
// The owner of the tag object (a glyph) captures itself in the function.
using TOnTagChanged = std::function<void(TTagObject& aTag)>;

class TTagObject : public TObjectEx {
 public:
  // aTags: the font's tags, not owned; may be none.
  explicit TTagObject(const TTagSettings* aTags) : fTags(aTags) {}

  TTagType TagType() const { return fTagType; }
  // Each setter signals OnChange only when the value changes.
  void SetTagType(TTagType aTagType);
  uint32_t TagData() const { return fTagData; }
  void SetTagData(uint32_t aTagData);

  // Custom: the data; index: the referred tag's colour; none: 0.
  TAlphaColor TagColor() const;
  // Makes the tag custom with that colour.
  void SetTagColor(TAlphaColor aColor);
  // The index for an index tag, else -1.
  int32_t TagIndex() const;
  // A negative index makes the tag none and keeps the data.
  void SetTagIndex(int32_t aIndex);
  bool Available() const { return fTagType != ttNone && TagColor() != 0; }

  // Copies type and data with one signal; nothing when they are equal.
  void Assign(const TTagObject& aSource);
  // Both none, or both index tags of the same index. Custom tags never match.
  bool EqualsEx(const TTagObject& aTagObject) const;

  // Project form: uint16 type (0 none, 1 custom, 2 index), uint32 data;
  // an unknown type reads as none.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

  const TTagSettings* Tags() const { return fTags; }
  void SetTags(const TTagSettings* aTags) { fTags = aTags; }

  TOnTagChanged OnChange;

 private:
  void Changed();

  const TTagSettings* fTags;
  TTagType fTagType = ttNone;
  uint32_t fTagData = 0;
};

}  // namespace glyphtide
