// Evaluator of the short arithmetic expressions of linked metrics: numbers,
// + - * /, parentheses, min, max, abs, and names or functions that a
// callback resolves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TExpressionDestination { edLSB, edRSB, edAW, edTSB, edBSB, edAH };
using enum TExpressionDestination;

enum class TExpressionTokenType {
  etUnknown, etEOS, etSpace, etComma, etNumber, etCallback, etPlus, etMinus,
  etMultiply, etDivide, etMin, etMax, etAbs, etLeftParenthesis, etRightParenthesis
};
using enum TExpressionTokenType;

class TBasicExpression;

// Resolves a name (aFunction empty, one parameter) or a function call;
// sets aValid and aValue when it knows the answer.
using TBasicExpressionCallback =
    std::function<void(TBasicExpression& Sender, TExpressionDestination aDestination, const TText& aFunction,
                       const std::vector<TText>& aParams, bool& aValid, double& aValue)>;

class TBasicExpression : public TObjectEx {
 public:
  TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination);

  // True when the whole text is a valid expression whose every reference
  // was resolved; the rounded result is then in Value().
  bool Process(TTextView aInput);
  int32_t Value() const { return fValue; }
  TExpressionDestination Destination() const { return fDestination; }

 private:
  void NextToken();
  void GetToken();
  void Fail() { fFailed = true; }
  bool AtEnd() const { return fNextCharPos >= fInput.size(); }
  char16_t Peek() const { return fInput[fNextCharPos]; }
  void SkipBlanks();
  void ReadParameter();
  void ReadParameterList();
  void ReadLetters();
  void ReadNumber();
  void ReadQuoted();

  double Expression();
  double Term();
  double Factor();
  double FactorValue();
  double CallbackValue();
  bool Expect(TExpressionTokenType aType);

  TExpressionDestination fDestination;
  TBasicExpressionCallback fCallback;
  TText fInput;
  bool fFailed = false;
  int32_t fValue = 0;
  TText fFunction;
  std::vector<TText> fCallbackParams;
  TExpressionTokenType fTokenType = etUnknown;
  size_t fNextCharPos = 0;  // 0-based
  size_t fTokenStart = 0;
  double fNumber = 0;
  int fDepth = 0;
};

}  // namespace glyphtide
