#include "container/glyph_definition_list.h"

#include <unordered_set>

#include "container/complex_glyph_name.h"
#include "container/glyph_definition_loops.h"
#include "fontdata/glyph_names.h"

namespace glyphtide {

namespace {

bool IsBlankOrControl(char16_t aChar) { return aChar <= u' '; }

// One token of the text: a name, a definition or the range sign.
struct TToken {
  TText Text;
  bool RangeSign = false;
};

// Reads the text's tokens in order. A quoted token runs to the closing quote
// ("" stands for one quote); an unquoted one to the next blank or "-", with
// "|" standing for "-".
class TDefinitionTokenizer {
 public:
  explicit TDefinitionTokenizer(TText aText) : fText(std::move(aText)) {}

  // The next non-empty token; false at the end of the text.
  bool Next(TToken& aToken) {
    while (SkipBlanks()) {
      aToken = {};
      if (fText[fPos] == u'"') {
        if (ReadQuoted(aToken.Text) && !aToken.Text.empty()) return true;
        continue;
      }
      if (fText[fPos] == u'-') {
        ++fPos;
        aToken.RangeSign = true;
        return true;
      }
      ReadPlain(aToken.Text);
      if (!aToken.Text.empty()) return true;
    }
    return false;
  }

 private:
  bool SkipBlanks() {
    while (fPos < fText.size() && IsBlankOrControl(fText[fPos])) ++fPos;
    return fPos < fText.size();
  }

  // Without a closing quote only the opening one is dropped.
  bool ReadQuoted(TText& aToken) {
    TText token;
    for (size_t i = fPos + 1; i < fText.size(); ++i) {
      if (fText[i] != u'"') {
        token += fText[i];
      } else if (i + 1 < fText.size() && fText[i + 1] == u'"') {
        token += u'"';
        ++i;
      } else {
        fPos = i + 1;
        aToken = Trim(token);
        return true;
      }
    }
    ++fPos;
    return false;
  }

  void ReadPlain(TText& aToken) {
    const size_t start = fPos;
    while (fPos < fText.size() && fText[fPos] != u' ' && fText[fPos] != u'-') ++fPos;
    aToken.assign(fText, start, fPos - start);
    for (char16_t& c : aToken)
      if (c == u'|') c = u'-';
  }

  TText fText;
  size_t fPos = 0;
};

// The lines joined, backspaces, line breaks and commas as blanks.
TText DefinitionText(const TStringList& aLines) {
  TText text;
  for (size_t i = 0; i < aLines.Count(); ++i) {
    if (i > 0) text += u"  ";
    text += aLines[i];
  }
  for (char16_t& c : text)
    if (c == 8 || c == u'\n' || c == u'\r' || c == u',') c = u' ';
  return text;
}

// The key a definition's glyph is known by: "A", "uni0041" and "65" all
// become the glyph list's "A"; a suffix stays.
TText CanonicalKey(TTextView aKey) {
  const TGlyphNames* names = DerivedGlyphNames();
  if (names == nullptr) return TText(aKey);
  TGlyphNameBaseSuffix name;
  name.FromGlyphName(aKey);
  const int32_t codepoint = names->GetUnicodeValue(name.GlyphNameWithoutSuffix());
  if (codepoint < 0) return TText(aKey);
  TText key = names->GetGlyphNameEx(codepoint);
  if (key.empty()) return TText(aKey);
  if (!name.Suffix.empty()) key += u"." + name.Suffix;
  return key;
}

class TDefinitionCollector {
 public:
  explicit TDefinitionCollector(TStringList& aDefinitions) : fDefinitions(aDefinitions) { fDefinitions.Clear(); }

  void Add(TTextView aDefinition) {
    TText definition = Trim(aDefinition);
    const TText key = Trim(TTextView(definition).substr(0, definition.find(u'=')));
    if (key.empty()) return;
    if (!fKeys.insert(CanonicalKey(key)).second) return;
    fDefinitions.Add(std::move(definition));
  }
  bool Full() const { return fDefinitions.Count() >= kGlyphDefinitionLimit; }

 private:
  TStringList& fDefinitions;
  std::unordered_set<TText> fKeys;
};

// Adds the range's names, or the ends as one definition when they form no
// range. False when the limit is reached.
bool AddRange(TDefinitionCollector& aCollector, const TText& aFirst, const TText& aLast) {
  const TLoopInfo info = GetLoopInfo(aFirst, aLast);
  if (info.vLoopType == ltNone) {
    aCollector.Add(aFirst + u"-" + aLast);
    return !aCollector.Full();
  }
  for (int32_t value = info.vFirst; value <= info.vLast; ++value) {
    aCollector.Add(info.NameOf(value));
    if (aCollector.Full()) return false;
  }
  return true;
}

const TText kPlainCharacters = u"+.0123456789=ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

TText Quoted(const TText& aItem) {
  bool plain = !aItem.empty();
  for (char16_t c : aItem) plain = plain && kPlainCharacters.find(c) != TText::npos;
  if (plain) return aItem;
  TText quoted = u"\"";
  for (char16_t c : aItem) quoted += c == u'"' ? TText(u"\"\"") : TText(1, c);
  return quoted + u"\"";
}

// Items aFrom..aTo are the names of the range starting at aStart.
bool ItemsFollowRange(const TStringList& aItems, size_t aStart, size_t aFrom, size_t aTo, const TLoopInfo& aInfo) {
  for (size_t k = aFrom; k <= aTo; ++k)
    if (aItems[k] != aInfo.NameOf(aInfo.vFirst + int32_t(k - aStart))) return false;
  return true;
}

// Two ranges from one first value that name every value alike.
bool SameSeries(const TLoopInfo& a, const TLoopInfo& b) {
  return a.vLoopType == b.vLoopType && a.vLength == b.vLength && a.vFirst == b.vFirst && a.vBefore == b.vBefore &&
         a.vAfter == b.vAfter;
}

// The last index of the longest range starting at aStart, aStart when no
// range of three or more items starts there. While the range's series stays
// the same only the new item is checked, so a long run takes linear time.
size_t FindLoopRun(const TStringList& aItems, size_t aStart) {
  size_t runEnd = aStart;
  TLoopInfo held;
  for (size_t last = aStart + 2; last < aItems.Count(); ++last) {
    const TLoopInfo info = GetLoopInfo(aItems[aStart], aItems[last]);
    if (info.vLoopType == ltNone || info.Count() != int64_t(last - aStart + 1)) break;
    const bool checked = runEnd != aStart && SameSeries(info, held);
    if (!ItemsFollowRange(aItems, aStart, checked ? runEnd + 1 : aStart, last, info)) break;
    held = info;
    runEnd = last;
  }
  return runEnd;
}

}  // namespace

bool ExpandGlyphDefinitions(const TStringList& aLines, TStringList& aDefinitions) {
  TDefinitionCollector collector(aDefinitions);
  TDefinitionTokenizer tokens(DefinitionText(aLines));
  TText pending;
  TToken token;
  while (tokens.Next(token)) {
    if (token.RangeSign) {
      TToken last;
      if (!tokens.Next(last)) last = {};
      if (!AddRange(collector, pending, last.RangeSign ? TText(u"-") : last.Text)) return false;
      pending.clear();
      continue;
    }
    if (!pending.empty()) {
      collector.Add(pending);
      if (collector.Full()) return false;
    }
    pending = std::move(token.Text);
  }
  if (!pending.empty()) collector.Add(pending);
  return true;
}

TText CompactGlyphDefinitions(const TStringList& aDefinitions) {
  TText text;
  for (size_t i = 0; i < aDefinitions.Count(); ++i) {
    if (!text.empty()) text += u' ';
    const size_t runEnd = FindLoopRun(aDefinitions, i);
    text += Quoted(aDefinitions[i]);
    if (runEnd != i) text += u"-" + Quoted(aDefinitions[runEnd]);
    i = runEnd;
  }
  return text;
}

}  // namespace glyphtide
