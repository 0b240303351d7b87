/*
 * Evaluates an arithmetic expression in one pass by recursive descent, without building a tree.
 * Process prepares the text, GetToken loads one token at a time into the fields, and Expression,
 * Term and Factor handle sums, products and single values. The parsing methods expect their first
 * token to be loaded and leave the token after their part loaded. Names, quoted texts and
 * functions other than min, max and abs get their values from the callback. Errors are noted
 * through Fail and decide the result of Process at the end.
 */
#include "foundation/expression.h"

#include <cmath>

#include "foundation/rounding.h"
#include "foundation/unicode_letters.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length in UTF-16 units of the name character at aPos, 0 when there
// is none: any Unicode letter, "-", "." and "_", and digits after the first
// character.
size_t NameCharLength(const TText& aText, size_t aPos, bool aFirst) {
  const char16_t c = aText[aPos];
  if (c == u'-' || c == u'.' || c == u'_') return 1;
  if (!aFirst && IsDigit(c)) return 1;
  if (IsHighSurrogate(c)) {
    if (aPos + 1 >= aText.size() || !IsLowSurrogate(aText[aPos + 1])) return 0;
    // Ten bits come from each half: 0xD835 0xDC00 gives 0x10000 + (0x35 << 10) + 0 = 0x1D400.
    const char32_t codepoint = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (aText[aPos + 1] - 0xDC00);
    return IsUnicodeLetter(codepoint) ? 2 : 0;
  }
  return IsUnicodeLetter(c) ? 1 : 0;
}

}  // namespace

TBasicExpression::TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination)
    : fDestination(aDestination), fCallback(std::move(aCallback)) {}

bool TBasicExpression::Process(TTextView aInput) {
  fInput = TText(aInput);
  // The short forms become ordinary expressions: "+=5" turns into "self()+5", where self reaches
  // the callback as a function without parameters.
  if (StartsWith(fInput, u"+=")) {
    fInput.replace(0, 2, u"self()+");
  } else if (StartsWith(fInput, u"-=")) {
    fInput.replace(0, 2, u"self()-");
  } else if (StartsWith(fInput, u"=")) {
    fInput.erase(0, 1);
  }
  fFailed = false;
  fNextCharPos = 0;
  fDepth = 0;
  double result = 0;
  try {
    GetToken();
    result = Expression();
  } catch (...) {
    fFailed = true;
  }
  fValue = RoundToInt(result);
  // The whole text must be used up: "2 3" stops at the second number and returns false. fValue is
  // set even then, so it means something only after true.
  return !fFailed && fTokenType == etEOS;
}

void TBasicExpression::SkipBlanks() {
  while (!AtEnd() && Peek() == u' ') ++fNextCharPos;
}

// Called on a digit, so a number has neither a sign nor a leading point; signs are handled in
// FactorValue.
void TBasicExpression::ReadNumber() {
  while (!AtEnd() && IsDigit(Peek())) ++fNextCharPos;
  if (!AtEnd() && Peek() == u'.') {
    ++fNextCharPos;
    while (!AtEnd() && IsDigit(Peek())) ++fNextCharPos;
  }
  const TText text = fInput.substr(fTokenStart, fNextCharPos - fTokenStart);
  if (!TryInvariantStrToFloat(text, fNumber)) Fail();
  fTokenType = etNumber;
}

// Everything up to the next quote becomes a single parameter with an empty function name, blanks
// included, and there is no escape for a quote. A missing closing quote fails.
void TBasicExpression::ReadQuoted() {
  fCallbackParams.clear();
  fFunction.clear();
  ++fNextCharPos;  // opening quote
  const size_t start = fNextCharPos;
  while (!AtEnd() && Peek() != u'"') ++fNextCharPos;
  if (AtEnd()) {
    Fail();
  } else {
    fCallbackParams.push_back(fInput.substr(start, fNextCharPos - start));
    ++fNextCharPos;  // closing quote
  }
  fTokenType = etCallback;
}

void TBasicExpression::ReadParameter() {
  SkipBlanks();
  const bool quoted = !AtEnd() && Peek() == u'"';
  if (quoted) ++fNextCharPos;
  const size_t start = fNextCharPos;
  while (!AtEnd()) {
    // The last argument is true for the first character alone, which is what refuses a leading
    // digit.
    const size_t length = NameCharLength(fInput, fNextCharPos, fNextCharPos == start);
    if (length == 0) break;
    fNextCharPos += length;
  }
  const TText parameter = fInput.substr(start, fNextCharPos - start);
  if (quoted) {
    if (AtEnd() || Peek() != u'"') {
      Fail();
      return;
    }
    ++fNextCharPos;
  }
  SkipBlanks();
  // An empty parameter is dropped: "f()" passes none, and "f(a,,b)" passes two.
  if (!parameter.empty()) fCallbackParams.push_back(parameter);
}

// Starts behind the opening parenthesis and takes a parameter and its delimiter in each round.
// Parameters are names, not expressions, and the closing parenthesis is consumed here.
void TBasicExpression::ReadParameterList() {
  fCallbackParams.clear();
  while (!fFailed) {
    ReadParameter();
    if (fFailed) return;
    if (AtEnd()) {
      Fail();
      return;
    }
    const char16_t c = Peek();
    ++fNextCharPos;
    if (c == u')') return;
    if (c != u',') Fail();
  }
}

void TBasicExpression::ReadLetters() {
  while (!AtEnd() && IsAsciiLetter(Peek())) ++fNextCharPos;
  if (!AtEnd() && Peek() == u'(') {
    fFunction = fInput.substr(fTokenStart, fNextCharPos - fTokenStart);
    ++fNextCharPos;
    SkipBlanks();
    // For the built-in functions just the parenthesis is consumed; FactorValue parses their
    // arguments as full expressions. The comparison is case-sensitive, so "Min(" goes to the
    // callback.
    if (fFunction == u"min") {
      fTokenType = etMin;
    } else if (fFunction == u"max") {
      fTokenType = etMax;
    } else if (fFunction == u"abs") {
      fTokenType = etAbs;
    } else {
      ReadParameterList();
      fTokenType = etCallback;
    }
    return;
  }
  // A plain name: read again from its first letter as one parameter.
  fNextCharPos = fTokenStart;
  fFunction.clear();
  fCallbackParams.clear();
  // A name may contain "-", so "a-b" is one name, while "a - b" is a subtraction because the blank
  // ends the name.
  ReadParameter();
  fTokenType = etCallback;
}

void TBasicExpression::NextToken() {
  fTokenStart = fNextCharPos;
  if (AtEnd()) {
    fTokenType = etEOS;
    return;
  }
  const char16_t c = Peek();
  if (c == u' ') {
    SkipBlanks();
    fTokenType = etSpace;
  } else if (IsDigit(c)) {
    ReadNumber();
  } else if (c == u'"') {
    ReadQuoted();
  } else if (IsAsciiLetter(c)) {
    ReadLetters();
  } else {
    ++fNextCharPos;
    switch (c) {
      case u'(': fTokenType = etLeftParenthesis; break;
      case u')': fTokenType = etRightParenthesis; break;
      case u'*': fTokenType = etMultiply; break;
      case u'+': fTokenType = etPlus; break;
      case u',': fTokenType = etComma; break;
      case u'-': fTokenType = etMinus; break;
      case u'/': fTokenType = etDivide; break;
      default: fTokenType = etUnknown; break;
    }
  }
}

void TBasicExpression::GetToken() {
  do {
    NextToken();
  } while (fTokenType == etSpace);
}

double TBasicExpression::Expression() {
  double value = Term();
  // Looping instead of recursing groups from the left: "10-4-3" is (10-4)-3 = 3.
  while ((fTokenType == etPlus || fTokenType == etMinus) && !fFailed) {
    const bool add = fTokenType == etPlus;
    GetToken();
    const double right = Term();
    value = add ? value + right : value - right;
  }
  return value;
}

double TBasicExpression::Term() {
  double value = Factor();
  while (fTokenType == etMultiply || fTokenType == etDivide) {
    const bool multiply = fTokenType == etMultiply;
    GetToken();
    const double right = Factor();
    if (multiply) {
      value *= right;
    } else if (right == 0) {
      Fail();
    } else {
      value /= right;
    }
  }
  return value;
}

bool TBasicExpression::Expect(TExpressionTokenType aType) {
  const bool ok = fTokenType == aType;
  if (!ok) Fail();
  // Moves on after a mismatch as well; at the end of the text this yields etEOS again.
  GetToken();
  return ok;
}

double TBasicExpression::CallbackValue() {
  bool valid = false;
  double value = 0;
  // The callback must run before GetToken, because reading the next token can overwrite fFunction
  // and fCallbackParams. valid starts as false, so an absent callback or a name it does not accept
  // fails.
  if (fCallback) fCallback(*this, fDestination, fFunction, fCallbackParams, valid, value);
  GetToken();
  if (!valid) {
    Fail();
    return 0;
  }
  return value;
}

double TBasicExpression::Factor() {
  // Nesting deeper than any metric expression needs fails instead of
  // exhausting the stack on damaged input.
  constexpr int kMaxDepth = 256;
  if (fDepth >= kMaxDepth) {
    Fail();
    return 0;
  }
  // Parentheses, signs and function arguments all recurse through here, so one counter covers
  // them. An exception skips the decrement, which is why Process resets the depth.
  ++fDepth;
  const double value = FactorValue();
  --fDepth;
  return value;
}

double TBasicExpression::FactorValue() {
  switch (fTokenType) {
    case etNumber: {
      // Copied first, since GetToken overwrites fNumber when another number follows.
      const double value = fNumber;
      GetToken();
      return value;
    }
    case etCallback:
      return CallbackValue();
    case etPlus:
      GetToken();
      return Factor();
    case etMinus:
      GetToken();
      // The sign binds to the factor: "-2*3" is (-2)*3, and "2*-3" is accepted.
      return -Factor();
    case etMin:
    case etMax: {
      // Remembered before GetToken replaces the token type. Exactly two arguments are taken:
      // "min(3, 5)" gives 3, while a third one meets Expect with a comma and fails.
      const bool isMin = fTokenType == etMin;
      GetToken();
      const double first = Expression();
      Expect(etComma);
      const double second = Expression();
      Expect(etRightParenthesis);
      if (isMin) return first > second ? second : first;
      return second > first ? second : first;
    }
    case etAbs: {
      GetToken();
      const double value = Expression();
      Expect(etRightParenthesis);
      return std::fabs(value);
    }
    case etLeftParenthesis: {
      GetToken();
      const double value = Expression();
      Expect(etRightParenthesis);
      return value;
    }
    // The end of the text arrives here too, so an empty input or a lone "=" fails.
    default:
      Fail();
      return 0;
  }
}

}  // namespace glyphtide
