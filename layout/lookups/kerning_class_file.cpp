/*
 * Reads kerning class definitions from text into a TFontKerningClasses list and writes the list
 * back in the same format. Loading runs each line through ParseLine, which splits it into columns,
 * and AddClass, which resolves the members one by one against the font and the classes listed so
 * far. Order therefore matters in both directions: a class can include only classes that precede
 * it, and SaveToText refuses a list that breaks this. The writing helpers mirror the reading ones,
 * so a change to the splitting or quoting rules has to be made on both sides.
 */
#include "layout/lookups/kerning_class_file.h"

#include <algorithm>
#include <vector>

#include "container/font_container.h"
#include "foundation/file_streams.h"
#include "foundation/string_list.h"

namespace glyphtide {

namespace {

constexpr int32_t kColumnCount = 4;
constexpr int64_t kMaxCodePoint = 0x10FFFF;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The member column split at "," and blanks: blanks around a comma belong
// to it, two commas in a row or a comma at either end leave an empty item,
// and double quotes keep commas and blanks (an unclosed quote runs to the
// end of the column).
std::vector<TText> SplitMembers(TTextView aMembers) {
  std::vector<TText> items;
  TText current;
  bool haveItem = false;     // current holds an item, maybe an empty quoted one
  bool endedByBlank = false;  // an item just ended at a blank, no comma since
  bool afterComma = false;    // the last separator was a comma with nothing behind it yet
  bool inQuote = false;
  const auto finish = [&] {
    items.push_back(std::move(current));
    // A moved-from string has an unspecified value, so it is cleared before the next item is
    // collected.
    current.clear();
    haveItem = false;
  };
  for (const char16_t c : aMembers) {
    if (inQuote) {
      if (c == u'"')
        inQuote = false;
      else
        current.push_back(c);
      continue;
    }
    if (c == u',') {
      if (haveItem)
        finish();
      else if (!endedByBlank)
        finish();  // an empty item
      endedByBlank = false;
      afterComma = true;
      continue;
    }
    if (IsBlank(c)) {
      if (haveItem) {
        finish();
        endedByBlank = true;
      }
      continue;
    }
    if (c == u'"') inQuote = true;
    else current.push_back(c);
    haveItem = true;
    endedByBlank = false;
    afterComma = false;
  }
  // A trailing comma counts as one more empty item, so "a," gives two.
  if (haveItem || afterComma) finish();
  return items;
}

// The hexadecimal code point behind "$"; false for no digits, another
// character or a value above U+10FFFF.
bool ParseHexCodePoint(TTextView aDigits, int64_t& aCodePoint) {
  if (aDigits.empty()) return false;
  int64_t value = 0;
  for (const char16_t c : aDigits) {
    int32_t digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return false;
    value = value * 16 + digit;
    // Testing after each digit keeps value at most 0x10FFFF before the next multiplication, so
    // digits of any length cannot overflow.
    if (value > kMaxCodePoint) return false;
  }
  aCodePoint = value;
  return true;
}

TFontKernDirection DirectionFromColumn(TTextView aColumn) {
  if (aColumn == u"l" || aColumn == u"L") return fkdLeft;
  if (aColumn == u"r" || aColumn == u"R") return fkdRight;
  return fkdBoth;
}

// The columns of a line; more than kColumnCount + 1 are not split off.
std::vector<TTextView> SplitColumns(TTextView aLine, int32_t& aCount) {
  aCount = 1;
  for (const char16_t c : aLine)
    if (c == u';') ++aCount;
  std::vector<TTextView> columns;
  // With any other count the result is empty, so the caller has to test aCount before indexing.
  // Quotes mean nothing here: a ";" inside them still ends a column.
  if (aCount != kColumnCount) return columns;
  size_t start = 0;
  // Running one step past the last character closes the final column: "A;l;x;" gives "A", "l", "x"
  // and "". The views point into aLine, which must outlive them.
  for (size_t i = 0; i <= aLine.size(); ++i) {
    if (i == aLine.size() || aLine[i] == u';') {
      columns.push_back(aLine.substr(start, i - start));
      start = i + 1;
    }
  }
  return columns;
}

}  // namespace

// The null font makes the sub-class list non-owning, so a class included by several others is not
// freed through them.
TFontKerningClass::TFontKerningClass() : fSubClasses(std::make_unique<TFontKerningClasses>(nullptr)) {}

TFontKerningClass::~TFontKerningClass() = default;

TFontKerningClasses::TFontKerningClasses(TFontContainer* aFontContainer)
    : TObjectList<TFontKerningClass>(aFontContainer != nullptr), fFontContainer(aFontContainer) {}

void TFontKerningClasses::Notify(TFontKerningClass* aItem, TObjectListNotification aAction) {
  if (aAction == onAdded) {
    // emplace leaves an existing entry alone, so the earlier class keeps a name that a later one
    // repeats.
    if (fNameIndexValid) fNameIndex.emplace(aItem->Name(), aItem);
    return;
  }
  // A class leaving the list could stay in the index as a dangling pointer, so the whole index is
  // dropped and rebuilt at the next lookup.
  fNameIndexValid = false;
}

TFontKerningClass* TFontKerningClasses::FindClassByName(TTextView aName) const {
  if (!fNameIndexValid) {
    fNameIndex.clear();
    for (TFontKerningClass* item : *this) fNameIndex.emplace(item->Name(), item);
    fNameIndexValid = true;
  }
  const auto found = fNameIndex.find(TText(aName));
  // The index keeps the name a class had when it was entered, so a hit counts only if the class
  // still bears that name.
  if (found == fNameIndex.end() || found->second->Name() != aName) {
    // A class renamed after it was listed: the slow way.
    for (TFontKerningClass* item : *this)
      if (item->Name() == aName) return item;
    return nullptr;
  }
  return found->second;
}

void TFontKerningClasses::ReportError(TTextView aFormat, const TFormatArgs& aArgs) const {
  if (fStrict) RaiseError(aFormat, aArgs);
}

void TFontKerningClasses::LoadFromFile(const std::filesystem::path& aFileName) {
  TMemoryStream stream;
  LoadMemoryStreamFromFile(stream, aFileName);
  // LoadFromStream reads from the current position to the end, hence the return to the start.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TFontKerningClasses::LoadFromStream(TStream& aStream) {
  const int64_t size = aStream.Size() - aStream.Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!bytes.empty()) aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  TStringList lines;
  lines.DefaultEncoding = teUTF8;  // the system's code page
  lines.LoadFromBytes(bytes);
  bytes.clear();
  bytes.shrink_to_fit();
  fLineNumber = 0;
  for (const TText& line : lines) {
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
    ++fLineNumber;
    ParseLine(line);
  }
}

void TFontKerningClasses::ParseLine(TTextView aLine) {
  const TText line = Trim(aLine);
  if (line.empty() || line[0] == u'#') return;
  int32_t count = 0;
  const std::vector<TTextView> columns = SplitColumns(line, count);
  if (count != kColumnCount) {
    ReportError(u"Line %u does not contain the right amount of columns (%d found %d expected)",
                {fLineNumber, count, kColumnCount});
    return;
  }
  AddClass(columns[0], DirectionFromColumn(columns[1]), columns[2]);
}

void TFontKerningClasses::AddClass(TTextView aName, TFontKernDirection aDirection, TTextView aMembers) {
  auto made = std::make_unique<TFontKerningClass>();
  made->SetName(TText(aName));
  made->SetDirection(aDirection);
  const std::vector<TText> items = SplitMembers(aMembers);
  TMemberSets seen;
  // AddMember returns false only for a first member that does not resolve; the remaining members
  // are then not read, and the class, still empty, is dropped below.
  for (size_t p = 0; p < items.size(); ++p)
    if (!AddMember(*made, seen, items[p], static_cast<int32_t>(p))) break;
  // A class with a single glyph and no sub-class is not kept, while one with an empty member
  // column is. The class joins the list only now, so its own members cannot refer to it.
  if (made->Glyphs().Count() >= 2 || made->SubClasses().Count() >= 1 || items.empty()) Add(std::move(made));
}

bool TFontKerningClasses::AddMember(TFontKerningClass& aClass, TMemberSets& aSeen, TTextView aItem,
                                    int32_t aPosition) {
  if (aItem.empty()) {
    ReportError(u"Invalid fileformat! Empty item in members on line %d", {fLineNumber});
    return true;
  }
  const std::u32string codePoints = ToCodepoints(aItem);
  // Single characters come before the prefix tests, so "$" or "@" alone means that character.
  // Counting code points rather than UTF-16 units lets a surrogate pair pass as one character.
  if (codePoints.size() == 1) return AddCodePoint(aClass, aSeen, codePoints[0]) || aPosition > 0;
  if (aItem[0] == u'$') {
    int64_t codePoint = 0;
    if (!ParseHexCodePoint(aItem.substr(1), codePoint)) {
      ReportError(u"Invalid unicode value \"%s\" on line %d", {TText(aItem), fLineNumber});
      return true;
    }
    return AddCodePoint(aClass, aSeen, codePoint) || aPosition > 0;
  }
  if (aItem[0] == u'@') {
    TFontKerningClass* sub = FindClassByName(aItem.substr(1));
    if (sub == nullptr) return aPosition > 0;
    if (aSeen.SubClasses.insert(sub).second) aClass.SubClasses().AddRef(sub);
    return true;
  }
  // Several characters without a prefix, such as "ab", are passed over without a report, even in
  // strict mode.
  return true;
}

bool TFontKerningClasses::AddCodePoint(TFontKerningClass& aClass, TMemberSets& aSeen, int64_t aCodePoint) {
  TGlyphContainer* glyph = nullptr;
  if (fFontContainer == nullptr || !fFontContainer->GlyphByCodepoint(aCodePoint, glyph) || glyph == nullptr)
    return false;
  // A repeated glyph is not added again but still counts as resolved.
  if (aSeen.Glyphs.insert(glyph).second) aClass.Glyphs().AddRef(glyph);
  return true;
}

}  // namespace glyphtide

// Writing.

namespace glyphtide {

namespace {

// A character the reader takes as itself inside the member column.
bool WritesAsCharacter(int32_t aCodePoint) {
  // Characters refused here are written by HexMember instead, because blanks, separators and
  // quotes would be taken as syntax when read back.
  if (aCodePoint <= 0x20 || (aCodePoint >= 0x7F && aCodePoint <= 0xA0)) return false;
  if (aCodePoint >= 0xD800 && aCodePoint <= 0xDFFF) return false;
  if (aCodePoint == 0xFEFF || aCodePoint > kMaxCodePoint) return false;
  return aCodePoint != u',' && aCodePoint != u';' && aCodePoint != u'"';
}

TText HexMember(int32_t aCodePoint) {
  return SafeFormat(u"$%.4x", {static_cast<int64_t>(aCodePoint)});
}

bool NameFitsColumn(TTextView aName) {
  for (const char16_t c : aName)
    if (c == u';' || c == u'\r' || c == u'\n') return false;
  // ParseLine trims the line and skips it when it starts with "#", so neither a leading blank nor
  // a leading "#" in a name would survive. An empty name is fine, as the line then starts with
  // ";".
  return aName.empty() || (aName[0] > 0x20 && aName[0] != u'#');
}

// "@name", quoted when the name holds a separator.
bool SubClassMember(TTextView aName, TText& aMember) {
  bool quote = false;
  for (const char16_t c : aName) {
    // Quotes cannot protect these: columns and lines are split before quotes are looked at, and a
    // quote inside a name has no escape.
    if (c == u'"' || c == u';' || c == u'\r' || c == u'\n') return false;
    if (c == u',' || c <= 0x20) quote = true;
  }
  // A bare "@" would be read back as the character itself.
  if (aName.empty()) return false;
  aMember = quote ? u"\"@" : u"@";
  aMember += aName;
  if (quote) aMember += u'"';
  return true;
}

}  // namespace

TText TFontKerningClasses::SaveToText() const {
  TStringList lines;
  for (int32_t i = 0; i < Count(); ++i) {
    const TFontKerningClass& item = *Items(i);
    if (!NameFitsColumn(item.Name()))
      RaiseError(u"The kerning class \"%s\" cannot be written: its name does not fit a column", {item.Name()});
    std::vector<TText> members;
    for (const TFontKerningClass* sub : item.SubClasses()) {
      TText member;
      const int32_t at = IndexOf(sub);
      // Reading back looks the name up among the lines above, so the sub-class must stand before
      // this class and be the one its name finds.
      if (at < 0 || at >= i || FindClassByName(sub->Name()) != sub || !SubClassMember(sub->Name(), member))
        RaiseError(u"The kerning class \"%s\" cannot be written: its sub-class \"%s\" is not an earlier class",
                   {item.Name(), sub->Name()});
      members.push_back(std::move(member));
    }
    for (TGlyphContainer* glyph : item.Glyphs()) {
      const int32_t codePoint = glyph->FirstCodePoint();
      TGlyphContainer* mapped = nullptr;
      // A code point that the font maps to another glyph would bring in that other glyph on
      // reading, so such a glyph is left out.
      if (codePoint < 0 || fFontContainer == nullptr || !fFontContainer->GlyphByCodepoint(codePoint, mapped) ||
          mapped != glyph)
        continue;
      members.push_back(WritesAsCharacter(codePoint) ? FromCodepoint(static_cast<char32_t>(codePoint))
                                                     : HexMember(codePoint));
    }
    // Glyphs before sub-classes: a first member that resolves keeps the line.
    std::rotate(members.begin(), members.begin() + item.SubClasses().Count(), members.end());
    TText line = item.Name() + u";";
    if (item.Direction() == fkdLeft) line += u"l";
    if (item.Direction() == fkdRight) line += u"r";
    line += u";";
    for (size_t m = 0; m < members.size(); ++m) line += (m == 0 ? u"" : u",") + members[m];
    // The third ";" opens the empty fourth column that ParseLine expects: a left class Caps of A
    // and B becomes "Caps;l;A,B;".
    line += u";";
    lines.Add(std::move(line));
  }
  lines.LineBreak = u"\r\n";
  return lines.Text();
}

void TFontKerningClasses::SaveToStream(TStream& aStream) const {
  // The whole text is built before the first write, so an error raised by SaveToText leaves the
  // stream untouched. The three leading bytes are the UTF-8 byte order mark.
  const std::string bytes = "\xEF\xBB\xBF" + ToUtf8(SaveToText());
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TFontKerningClasses::SaveToFile(const std::filesystem::path& aFileName) const {
  TMemoryStream stream;
  SaveToStream(stream);
  SaveMemoryStreamToFile(stream, aFileName);
}

}  // namespace glyphtide
