// An in-memory ini document: sections of key-value texts, names compared
// without regard to case, loaded from and saved to a text file.
//
// File form: "[Section]" lines open a section, "key=value" lines fill it;
// blank lines and lines starting with ";" are skipped, as are lines outside
// any section and lines without "=". Files are read as UTF-8 or, after a
// byte-order mark, UTF-16; they are written as UTF-8.
#pragma once

#include <filesystem>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

class TMemIniFile : public TObjectEx {
 public:
  // Loads aFileName when it names an existing file.
  explicit TMemIniFile(std::filesystem::path aFileName = {});

  const std::filesystem::path& FileName() const { return fFileName; }
  // Writes the document to FileName; raises EFOpenError or EWriteError.
  void UpdateFile() const;

  void SetText(TTextView aText);
  TText Text() const;
  void Clear() { fSections.clear(); }

  TText ReadString(TTextView aSection, TTextView aIdent, TTextView aDefault) const;
  // Every typed writer stores through WriteString.
  virtual void WriteString(TTextView aSection, TTextView aIdent, TTextView aValue);

  // Decimal, "$" or "0x" hexadecimal; aDefault when absent or not a 32-bit number.
  int32_t ReadInteger(TTextView aSection, TTextView aIdent, int32_t aDefault) const;
  void WriteInteger(TTextView aSection, TTextView aIdent, int32_t aValue);
  // A number other than 0 is true.
  bool ReadBool(TTextView aSection, TTextView aIdent, bool aDefault) const;
  void WriteBool(TTextView aSection, TTextView aIdent, bool aValue);
  // "." as decimal separator.
  double ReadFloat(TTextView aSection, TTextView aIdent, double aDefault) const;
  void WriteFloat(TTextView aSection, TTextView aIdent, double aValue);

  bool SectionExists(TTextView aSection) const;
  bool ValueExists(TTextView aSection, TTextView aIdent) const;
  std::vector<TText> ReadSections() const;
  std::vector<TText> ReadSection(TTextView aSection) const;
  void DeleteKey(TTextView aSection, TTextView aIdent);
  void EraseSection(TTextView aSection);

 private:
  struct TEntry {
    TText fName;
    TText fValue;
  };
  struct TSection {
    TText fName;
    std::vector<TEntry> fEntries;
  };

  const TSection* FindSection(TTextView aSection) const;
  TSection* FindSection(TTextView aSection);
  static const TEntry* FindEntry(const TSection& aSection, TTextView aIdent);

  std::filesystem::path fFileName;
  std::vector<TSection> fSections;
};

// Parses the integer forms that ReadInteger accepts.
bool TryIniTextToInt(TTextView aText, int32_t& aValue);

}  // namespace glyphtide
