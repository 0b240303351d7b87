/*
 * Orders two texts by walking their code points in step. Where both sides stand on a digit, the
 * two whole digit runs are compared; elsewhere single case-folded characters are. The first
 * difference decides, and texts without one go by what is left over and then by their original
 * code units.
 */
#include "foundation/natural_compare.h"

#include <cwctype>
#include <string>

namespace glyphtide {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

char32_t FoldCase(char32_t c) { return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))); }

// The digit run starting at aPos: [aPos, end) with the first significant
// digit at aSignificant.
struct TDigitRun {
  size_t Significant;
  size_t End;
};

TDigitRun ScanDigits(const std::u32string& aText, size_t aPos) {
  size_t end = aPos;
  while (end < aText.size() && IsDigit(aText[end])) ++end;
  // Stops at the last digit, so a run of zeros keeps one of them: "000" has one significant digit,
  // just like "0".
  size_t significant = aPos;
  while (significant + 1 < end && aText[significant] == U'0') ++significant;
  return {significant, end};
}

int Sign(long long aValue) { return aValue < 0 ? -1 : (aValue > 0 ? 1 : 0); }

// By value: more significant digits is larger, else the first differing
// digit decides; equal values: fewer digits first.
int CompareDigitRuns(const std::u32string& a, TDigitRun x, size_t xStart, const std::u32string& b, TDigitRun y,
                     size_t yStart) {
  const size_t xLength = x.End - x.Significant;
  const size_t yLength = y.End - y.Significant;
  if (xLength != yLength) return xLength < yLength ? -1 : 1;
  for (size_t i = 0; i < xLength; ++i) {
    const char32_t p = a[x.Significant + i];
    const char32_t q = b[y.Significant + i];
    if (p != q) return p < q ? -1 : 1;
  }
  // The counts are made signed first, since an unsigned difference would wrap. "007" against "7"
  // gives 3 - 1, so 1, and the characters after the runs are never looked at.
  return Sign(static_cast<long long>(x.End - xStart) - static_cast<long long>(y.End - yStart));
}

int CompareOrdinal(TTextView a, TTextView b) {
  const int result = a.compare(b);
  return Sign(result);
}

}  // namespace

int NaturalCompare(TTextView a, TTextView b) {
  const std::u32string x = ToCodepoints(a);
  const std::u32string y = ToCodepoints(b);
  size_t i = 0;
  size_t j = 0;
  while (i < x.size() && j < y.size()) {
    if (IsDigit(x[i]) && IsDigit(y[j])) {
      const TDigitRun xRun = ScanDigits(x, i);
      const TDigitRun yRun = ScanDigits(y, j);
      if (const int result = CompareDigitRuns(x, xRun, i, y, yRun, j); result != 0) return result;
      i = xRun.End;
      j = yRun.End;
      continue;
    }
    const char32_t p = FoldCase(x[i]);
    const char32_t q = FoldCase(y[j]);
    if (p != q) return p < q ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < x.size() || j < y.size()) return i < x.size() ? 1 : -1;
  // "File" and "file" fold alike, so only this step puts 'F' (0x46) before 'f' (0x66).
  return CompareOrdinal(a, b);
}

}  // namespace glyphtide
