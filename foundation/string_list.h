// A list of text lines with loading and saving in the text encodings the
// program's files use (from and to files: foundation/string_list_files.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

enum class TTextEncoding { teUTF8, teUTF16LE, teUTF16BE, teLatin1 };
using enum TTextEncoding;

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<TText> aLines) : fLines(aLines) {}

  void Add(TText aLine) { fLines.push_back(std::move(aLine)); }
  // Adds each line of a text that may hold line breaks of its own.
  void AddText(TTextView aText);
  void Clear() { fLines.clear(); }
  size_t Count() const { return fLines.size(); }
  bool IsEmpty() const { return fLines.empty(); }
  const TText& operator[](size_t aIndex) const { return fLines.at(aIndex); }
  TText& operator[](size_t aIndex) { return fLines.at(aIndex); }
  const std::vector<TText>& Lines() const { return fLines; }
  auto begin() const { return fLines.begin(); }
  auto end() const { return fLines.end(); }

  // The lines joined by LineBreak, with a break after the last line when
  // TrailingLineBreak is set.
  TText Text() const;
  // Splits at CR LF, LF and CR; a break at the very end adds no empty line.
  void SetText(TTextView aText);

  // Output options: the break between lines (CR LF by default, as the
  // program's files are shared with other systems), a break after the last
  // line, and a byte-order mark when saving.
  TText LineBreak = u"\r\n";
  bool TrailingLineBreak = true;
  bool WriteBOM = true;
  // Used when a loaded file has no byte-order mark.
  TTextEncoding DefaultEncoding = teUTF8;

  // A byte-order mark of UTF-8, UTF-16LE or UTF-16BE decides the encoding,
  // else DefaultEncoding.
  void LoadFromBytes(std::string_view aBytes);
  std::string SaveToBytes(TTextEncoding aEncoding) const;

 private:
  std::vector<TText> fLines;
};

}  // namespace glyphtide
