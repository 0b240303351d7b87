// The expression parser of linked metrics, with a callback that knows a
// few names, as UTF-8 text.
#include "foundation/expression.h"
#include "fuzz/fuzz_support.h"

namespace glyphtide::fuzz {
void WriteFuzzSeeds(TSeedWriter& aSeeds) {
  // Besides plain arithmetic, the texts cover nested calls, quoted and dotted names, a call
  // without parameters, a leading += and a division by zero.
  for (const char* text : {"10", "=7", "min(3, 8)", "max(1, min(5, 2))", "abs(-4.4)", "(1+2)*3", "-2*3", "A/4",
                           "\"B C\"+1", "lsb(\"H\")", "Min(a, b)", "rsb()", "a.sc-x_1", "+=5", "1/0", "((((1))))"}) {
    aSeeds.Add(text);
  }
}
}  // namespace glyphtide::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace glyphtide;
  // The whole input is text, with no selector byte in front.
  const TText text = FromUtf8(std::string_view(reinterpret_cast<const char*>(aData), aSize));
  fuzz::Refusable([&] {
    auto callback = [](TBasicExpression&, TExpressionDestination, const TText& aFunction,
                       const std::vector<TText>& aParams, bool& aValid, double& aValue) {
      // Accepts or refuses by length alone, so the result depends only on the input: three letters
      // without a parameter give 3 and the value 30, while one parameter more makes 4 and is
      // refused.
      aValid = aFunction.size() + aParams.size() < 4;
      aValue = double(aFunction.size()) * 10 + double(aParams.size());
    };
    TBasicExpression expression(callback, edLSB);
    expression.Process(text);
    // Runs the same text without a callback, but only if the first parser did not throw.
    TBasicExpression plain(nullptr, edAW);
    plain.Process(text);
  });
  return 0;
}
