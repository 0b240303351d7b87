// Ini documents: sections of key-value texts. Section and key names are
// compared without regard to case; sections and keys keep their order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;

  virtual TText ReadString(TTextView aSection, TTextView aIdent, TTextView aDefault) const = 0;
  // Every typed writer stores through WriteString.
  virtual void WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) = 0;
  virtual bool SectionExists(TTextView aSection) const = 0;
  virtual bool ValueExists(TTextView aSection, TTextView aIdent) const = 0;
  virtual std::vector<TText> ReadSections() const = 0;
  // The keys of a section, in order.
  virtual std::vector<TText> ReadSection(TTextView aSection) const = 0;
  virtual void EraseSection(TTextView aSection) = 0;
  virtual void DeleteKey(TTextView aSection, TTextView aIdent) = 0;

  // Numbers are read in decimal or with a "$" or "0x" prefix; anything else
  // gives the default.
  int32_t ReadInteger(TTextView aSection, TTextView aIdent, int32_t aDefault) const;
  void WriteInteger(TTextView aSection, TTextView aIdent, int32_t aValue);
  int64_t ReadInt64(TTextView aSection, TTextView aIdent, int64_t aDefault) const;
  void WriteInt64(TTextView aSection, TTextView aIdent, int64_t aValue);
  // "1" and "0" when written; "0" reads false, any other number true.
  bool ReadBool(TTextView aSection, TTextView aIdent, bool aDefault) const;
  void WriteBool(TTextView aSection, TTextView aIdent, bool aValue);
};

// An ini document held in memory, with its text form.
class TMemIniFile : public TCustomIniFile {
 public:
  TText ReadString(TTextView aSection, TTextView aIdent, TTextView aDefault) const override;
  void WriteString(TTextView aSection, TTextView aIdent, TTextView aValue) override;
  bool SectionExists(TTextView aSection) const override;
  bool ValueExists(TTextView aSection, TTextView aIdent) const override;
  std::vector<TText> ReadSections() const override;
  std::vector<TText> ReadSection(TTextView aSection) const override;
  void EraseSection(TTextView aSection) override;
  void DeleteKey(TTextView aSection, TTextView aIdent) override;

  // "[section]" lines and "key=value" lines, blanks around keys and values
  // dropped; blank lines, lines starting with ";" and lines outside a
  // section are skipped.
  void SetText(TTextView aText);
  TText GetText() const;  // lines ended by CR LF

 private:
  using TKeys = std::vector<std::pair<TText, TText>>;
  struct TSection {
    TText Name;
    TKeys Keys;
  };
  const TSection* Find(TTextView aSection) const;
  TSection* Find(TTextView aSection);

  std::vector<TSection> fSections;
};

}  // namespace glyphtide
